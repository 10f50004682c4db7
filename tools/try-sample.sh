#!/bin/sh
# Builds LEXTRON and runs it on a fresh copy of the sample letter, so that
# correcting it never changes the repository.
set -e
cd "$(dirname "$0")/.."
tools/need-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
mkdir -p try
cp examples/letter.txt try/letter.txt
echo "Checking try/letter.txt (a copy of examples/letter.txt)"
exec build/lextron try/letter.txt
