#!/bin/sh
# Builds the program (not its tests) and runs it on a fresh copy of the sample
# letter, so that correcting it never changes the repository.
set -e
cd "$(dirname "$0")/.."
tools/need-packages.sh
echo "Configuring the build in build/ ..."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
echo "Building lextron ..."
cmake --build build --target lextron -j"$(nproc)"
mkdir -p try
cp examples/letter.txt try/letter.txt
echo "Checking try/letter.txt (a copy of examples/letter.txt)"
exec build/lextron try/letter.txt
