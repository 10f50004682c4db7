#!/bin/sh
# An install into a prefix chosen at install time, outside the build tree,
# run as a new user runs it: no LEXTRON, no source tree, a current directory
# without master.dic. The prefix then moves, and the program still finds its
# data; without its master.dic it says where it looked.
# Usage: installed_tree.sh BUILD_DIR
set -eu
build=$1
top=$(mktemp -d "${TMPDIR:-/tmp}/lextron-install-XXXXXX")
trap 'rm -rf "$top"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$top/prefix" >/dev/null
for f in bin/lextron share/lextron/master.dic share/lextron/word-frequencies.dat share/lextron/word-pairs.dat share/lextron/known-words.dat share/lextron/suggest-index.dat \
         share/lextron/master-words.dat share/lextron/lextron.doc \
         share/man/man1/lextron.1.gz share/doc/lextron/copyright share/doc/lextron/changelog.gz; do
    [ -f "$top/prefix/$f" ] || fail "the install has no $f"
done
[ -x "$top/prefix/bin/lextron" ] || fail "bin/lextron is not executable"

mkdir "$top/work"
cd "$top/work"
printf 'Teh cat sat on the mat.\n' >letter.txt
unset LEXTRON

check_list() { # the program, the place it stands for
    status=0
    out=$("$1" --list letter.txt 2>err.txt) || status=$?
    [ "$status" = 1 ] || fail "$2: --list ended with $status: $(cat err.txt)"
    [ "$out" = teh ] || fail "$2: --list printed '$out'"
    [ ! -s err.txt ] || fail "$2: --list complained: $(cat err.txt)"
}
check_list "$top/prefix/bin/lextron" "the installed tree"
mv "$top/prefix" "$top/moved"
check_list "$top/moved/bin/lextron" "the moved tree"
[ "$(ls)" = "err.txt
letter.txt" ] || fail "files beside the document: $(ls)"

# The suggester's index beside master.dic is mapped, not made at the start:
# the report guesses the same without it, only more slowly.
printf 'Teh recieve leter wich adn\n' >guesses.txt
fastest_report() { # the program; prints its report, and its best time of three in microseconds to best.txt
    best=
    for run in 1 2 3; do
        start=$(date +%s%N)
        "$1" --report --guesses 3 guesses.txt >report.txt 2>/dev/null || true
        took=$((($(date +%s%N) - start) / 1000))
        [ -z "$best" ] || [ "$took" -lt "$best" ] && best=$took
    done
    echo "$best" >best.txt
    cat report.txt
}
with=$(fastest_report "$top/moved/bin/lextron")
with_time=$(cat best.txt)
[ "$(echo "$with" | head -n 1)" = "guesses.txt:1:1: Teh -> The, Teeth, Thee" ] || fail "the guesses: $with"
mv "$top/moved/share/lextron/suggest-index.dat" "$top/index.dat"
without=$(fastest_report "$top/moved/bin/lextron")
without_time=$(cat best.txt)
[ "$with" = "$without" ] || fail "the guesses without the index differ: $without"
[ $((with_time * 2)) -lt "$without_time" ] ||
    fail "the report took ${with_time} us with the installed index and ${without_time} us without"
mv "$top/index.dat" "$top/moved/share/lextron/suggest-index.dat"
rm -f guesses.txt report.txt best.txt

# master.dic's decoded words beside it are copied, not decoded; without
# them, or with a cut image, the list is the same.
mv "$top/moved/share/lextron/master-words.dat" "$top/words.dat"
check_list "$top/moved/bin/lextron" "the moved tree without the image of master.dic's words"
head -c 1000 "$top/words.dat" >"$top/moved/share/lextron/master-words.dat"
check_list "$top/moved/bin/lextron" "the moved tree with a cut image of master.dic's words"
mv "$top/words.dat" "$top/moved/share/lextron/master-words.dat"

rm "$top/moved/share/lextron/master.dic"
status=0
"$top/moved/bin/lextron" --list letter.txt >/dev/null 2>err.txt || status=$?
[ "$status" = 2 ] || fail "without master.dic --list ended with $status"
grep -q "master.dic was not found in the current directory or $top/moved/share/lextron" err.txt ||
    fail "the message does not say where it looked: $(cat err.txt)"
echo "installed tree: ok"
