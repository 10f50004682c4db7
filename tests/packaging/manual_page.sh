#!/bin/sh
# The manual page renders without a warning, and the instruction file keeps
# to 80 columns.
# Usage: manual_page.sh SOURCE_DIR
set -eu
src=$1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$src/docs/lextron.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: man -l warns:" >&2; echo "$warnings" >&2; exit 1; }
long=$(awk 'length > 80 { print FILENAME ":" FNR ": " length " columns" }' "$src/docs/lextron.doc")
[ -z "$long" ] || { echo "FAIL: $long" >&2; exit 1; }
echo "manual page: ok"
