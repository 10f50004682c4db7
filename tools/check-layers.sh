#!/bin/sh
# Fails when a source folder includes a header of a folder above it. The
# folders from the bottom up; each may include its own headers and those of
# the folders below it (docs/architecture.md says why this order).
set -e
cd "$(dirname "$0")/.."
order="base console files scan dict suggest engine correct maint run"
rank() {
    i=0
    for f in $order; do
        [ "$f" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
    echo 99
}
status=0
for folder in $order; do
    [ -d "src/$folder" ] || continue
    mine=$(rank "$folder")
    for file in $(find "src/$folder" -name '*.cpp' -o -name '*.hpp'); do
        for used in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
            if [ "$(rank "$used")" -gt "$mine" ]; then
                echo "$file includes a header of src/$used, which lies above src/$folder"
                status=1
            fi
        done
    done
done
exit $status
