#!/bin/sh
# Fails when a C++ source of the project is not as clang-format would write it.
set -e
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
