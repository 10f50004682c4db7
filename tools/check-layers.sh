#!/bin/sh
# Fails when a source folder includes a header of a folder it may not use.
# The checking engine and the layers under it stand at the bottom, each on
# those below it; the front ends stand side by side on the engine and none
# uses another; the program on top chooses one (docs/architecture.md draws
# it). Each line: a folder, then the folders whose headers it may include
# besides its own.
set -e
cd "$(dirname "$0")/.."
below_engine="base files scan dict suggest"
engine="$below_engine engine"
rules="
base:
files: base
scan: base files
dict: base files scan
suggest: base files scan dict
engine: $below_engine
cli: $engine
console: base
correct: $engine console
maint: $engine console
interactive: $engine cli console correct maint
batch: $engine cli
pipe: $engine cli
lsp: $engine cli
program: $engine cli interactive batch pipe lsp
"
may_use() { # may_use FOLDER USED: whether FOLDER may include a header of USED
    [ "$1" = "$2" ] && return 0
    line=$(printf '%s\n' "$rules" | grep "^$1:") || return 1
    for allowed in ${line#*:}; do [ "$allowed" = "$2" ] && return 0; done
    return 1
}
status=0
for dir in src/*/; do
    folder=$(basename "$dir")
    if ! printf '%s\n' "$rules" | grep -q "^$folder:"; then
        echo "src/$folder is a folder that the layers do not name"
        status=1
        continue
    fi
    for file in $(find "src/$folder" -name '*.cpp' -o -name '*.hpp'); do
        for used in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
            if ! may_use "$folder" "$used"; then
                echo "$file includes a header of src/$used, which src/$folder may not use"
                status=1
            fi
        done
    done
done
exit $status
