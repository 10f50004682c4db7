#!/bin/sh
# Runs the report, built with ThreadSanitizer, where its threads meet: many
# files of one run, a document long enough to be read in stretches on
# several processors, and enough unknown words for the guesses to be made
# side by side, with and without a personal dictionary. Fails on any race.
# Usage: tests/threads/report_threads.sh BUILD_DIR
set -eu
bin=$(cd "$1" && pwd)/lextron
data=$(cd "$(dirname "$0")/../../data" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/lextron-threads-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import random, sys
random.seed(21)
work = sys.argv[1]
known = "the cat sat on a mat and then it ran to the door of the house".split()
def text(n, unknown):
    words = []
    for i in range(n):
        if i % 7 == 0:
            words.append("".join(random.choice("qwxzjkv") + random.choice("aeiou") for _ in range(3)))
        else:
            words.append(random.choice(known))
        words.append("-\n" if i % 97 == 0 else ("\n" if i % 13 == 0 else " "))
    return "".join(words)
open(f"{work}/long.txt", "w").write(text(600000, True))
for k in range(5):
    open(f"{work}/short{k}.txt", "w").write(text(2000, True))
open(f"{work}/mine.asc", "w").write("cat\ndoor\n")
open(f"{work}/mine.dic", "w").write("0cat0door")
PY
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 report_signal_unsafe=0"
cd "$work"
for args in "long.txt" "short0.txt short1.txt short2.txt short3.txt short4.txt long.txt" \
    "--dictionary mine long.txt short0.txt" ; do
    status=0
    # shellcheck disable=SC2086
    LEXTRON=$data "$bin" --report $args >/dev/null 2>err || status=$?
    if [ "$status" -ne 1 ]; then
        echo "FAIL: lextron --report $args: status $status" >&2
        cat err >&2
        exit 1
    fi
done
echo "report threads: no race"
