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
for list in computing c-cpp python shell yaml LICENSES; do
    [ -f "$top/prefix/share/lextron/words/$list.txt" ] || fail "the install has no share/lextron/words/$list.txt"
done
grep -q "Street Side Software" "$top/prefix/share/doc/lextron/copyright" ||
    fail "the copyright file does not carry the word lists' notices"
for variant in en_GB en_GB-ize en_CA en_AU; do
    for f in master.dic suggest-index.dat master-words.dat; do
        [ -f "$top/prefix/share/lextron/$variant/$f" ] || fail "the install has no share/lextron/$variant/$f"
    done
done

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

# Each variant's master.dic answers with its own spellings, and with its
# own image and index beside it the report guesses from its words.
printf 'colour color organise organize centre center travelled traveled aluminium aluminum\n' >variants.txt
check_variant() { # the variant, the words it does not know
    out=$(LEXTRON="$top/moved/share/lextron/$1" "$top/moved/bin/lextron" --list variants.txt 2>err.txt | tr '\n' ' ')
    [ "$out" = "$2 " ] || fail "$1: --list printed '$out' ($(cat err.txt))"
}
check_variant en_GB "aluminum center color organize traveled"
check_variant en_GB-ize "aluminum center color organise traveled"
check_variant en_CA "aluminium center color organise traveled"
check_variant en_AU "aluminum center color organize traveled"
printf 'colr\n' >colr.txt
out=$(LEXTRON="$top/moved/share/lextron/en_GB" "$top/moved/bin/lextron" --report --guesses 1 colr.txt 2>/dev/null || true)
[ "$out" = "colr.txt:1:1: colr -> colour" ] || fail "en_GB guesses: $out"
rm -f variants.txt colr.txt err.txt

rm "$top/moved/share/lextron/master.dic"
status=0
"$top/moved/bin/lextron" --list letter.txt >/dev/null 2>err.txt || status=$?
[ "$status" = 2 ] || fail "without master.dic --list ended with $status"
grep -q "master.dic was not found in $top/moved/share/lextron (LEXTRON may name" err.txt ||
    fail "the message does not say where it looked: $(cat err.txt)"
echo "installed tree: ok"
