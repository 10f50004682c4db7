#!/bin/sh
# A timed run of one fuzz target, or of every target in turn, from its
# committed corpus. New inputs go to a scratch corpus in the build tree, so
# the committed seeds are only read; an input that fails is left in the build
# tree's artifacts folder. Each run ends with libFuzzer's figures (executions,
# executions per second, peak memory).
# Usage: tools/fuzz.sh TARGET|all SECONDS [BUILD_DIR]
#        tools/fuzz.sh --merge TARGET [BUILD_DIR]
#   TARGET is a name under tests/fuzz (NAME_fuzz.cpp), for example
#   word_scanner. --merge adds to the committed corpus the scratch inputs
#   that reach code it does not yet reach.
set -e
cd "$(dirname "$0")/.."
usage() {
    echo "usage: tools/fuzz.sh TARGET|all SECONDS [BUILD_DIR]" >&2
    echo "       tools/fuzz.sh --merge TARGET [BUILD_DIR]" >&2
    exit 2
}
targets() {
    for source in tests/fuzz/*_fuzz.cpp; do
        basename "$source" _fuzz.cpp
    done
}
binary_of() {
    binary="$build/tests/fuzz/$1_fuzz"
    if [ ! -x "$binary" ]; then
        echo "tools/fuzz.sh: $binary is not built (it needs clang++ and libFuzzer)" >&2
        exit 1
    fi
}

if [ "$1" = --merge ]; then
    [ $# -ge 2 ] || usage
    target=$2
    build=${3:-build}
    binary_of "$target"
    exec "$binary" -merge=1 "tests/fuzz/${target}_corpus" "$build/tests/fuzz/${target}_scratch"
fi

[ $# -ge 2 ] || usage
target=$1
seconds=$2
build=${3:-build}
if [ "$target" = all ]; then
    for name in $(targets); do
        echo "== $name: $seconds seconds"
        "$0" "$name" "$seconds" "$build"
    done
    exit 0
fi
corpus="tests/fuzz/${target}_corpus"
if [ ! -d "$corpus" ]; then
    echo "tools/fuzz.sh: no corpus $corpus" >&2
    exit 2
fi
binary_of "$target"
scratch="$build/tests/fuzz/${target}_scratch"
artifacts="$build/tests/fuzz/${target}_artifacts"
mkdir -p "$scratch" "$artifacts"
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$scratch" "$corpus"
