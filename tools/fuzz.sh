#!/bin/sh
# A timed run of one fuzz target from its committed corpus. New inputs go to
# a scratch corpus in the build tree, so the committed seeds are only read;
# an input that fails is left in the build tree's artifacts folder.
# Usage: tools/fuzz.sh TARGET SECONDS [BUILD_DIR]
#   TARGET is a name under tests/fuzz: master_decoder or personal_reader.
set -e
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
    echo "usage: tools/fuzz.sh TARGET SECONDS [BUILD_DIR]" >&2
    exit 2
fi
target=$1
seconds=$2
build=${3:-build}
binary="$build/tests/fuzz/${target}_fuzz"
corpus="tests/fuzz/${target}_corpus"
if [ ! -d "$corpus" ]; then
    echo "tools/fuzz.sh: no corpus $corpus" >&2
    exit 2
fi
if [ ! -x "$binary" ]; then
    echo "tools/fuzz.sh: $binary is not built (it needs clang++ and libFuzzer)" >&2
    exit 1
fi
scratch="$build/tests/fuzz/${target}_scratch"
artifacts="$build/tests/fuzz/${target}_artifacts"
mkdir -p "$scratch" "$artifacts"
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" \
    "$scratch" "$corpus"
