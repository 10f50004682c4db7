#!/bin/sh
# Runs Emacs with eglot in batch mode as a client of lextron --lsp, in a
# scratch directory that is also HOME, with the user's LEXTRON directory out
# of reach.
# Usage: eglot_client.sh EMACS LEXTRON_BINARY
set -e
emacs=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lextron-eglot-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" LEXTRON_BINARY="$binary" LEXTRON_TEST_DIR="$scratch"
unset LEXTRON
cd "$scratch"
# Debian's elpa packages (eglot and the newer project and xref it wants),
# which -Q leaves out of the load path.
set --
for dir in /usr/share/emacs/site-lisp/elpa/*/; do set -- "$@" -L "$dir"; done
timeout 120 "$emacs" --batch -Q "$@" -l "$here/lextron-eglot-test.el" -f ert-run-tests-batch-and-exit
