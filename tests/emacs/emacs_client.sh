#!/bin/sh
# Runs Emacs's own spelling commands against lextron in batch mode, in a
# scratch directory that is also HOME, with the user's LEXTRON directory
# out of reach.
# Usage: emacs_client.sh EMACS LEXTRON_BINARY
set -e
emacs=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lextron-emacs-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" LEXTRON_BINARY="$binary" LEXTRON_TEST_DIR="$scratch"
unset LEXTRON
cd "$scratch"
"$emacs" --batch -Q -l "$here/lextron-client-test.el" -f ert-run-tests-batch-and-exit
