#!/bin/sh
# Fails when a source folder includes a header of a folder above it. The
# folders from the bottom up; each may include its own headers and those of
# the folders below it (docs/architecture.md says why this order).
set -e
cd "$(dirname "$0")/.."
order="base console files scan dict suggest engine lsp correct maint run"
# The language server draws nothing and reads no keys: it uses no screen,
# though the screen lies below it.
screenless="lsp"
# Until the dictionary writer that draws no screen moves below the engine,
# the language server includes it from maint.
allowed="src/lsp/code_actions.cpp:maint/dictionary_writers.hpp"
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
        for header in $(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file" | sort -u); do
            used=${header%%/*}
            case " $allowed " in *" $file:$header "*) continue ;; esac
            if [ "$(rank "$used")" -gt "$mine" ]; then
                echo "$file includes a header of src/$used, which lies above src/$folder"
                status=1
            fi
            for quiet in $screenless; do
                if [ "$folder" = "$quiet" ] && [ "$used" = console ]; then
                    echo "$file includes a header of src/console, which src/$folder must not use"
                    status=1
                fi
            done
        done
    done
done
exit $status
