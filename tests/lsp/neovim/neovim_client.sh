#!/bin/sh
# Runs Neovim headless as a client of lextron --lsp, in a scratch directory
# that is also HOME (so the default personal pair is ~/.lextron.dic), with
# the user's LEXTRON directory out of reach.
# Usage: neovim_client.sh NVIM LEXTRON_BINARY
set -e
nvim=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lextron-neovim-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_STATE_HOME="$scratch/state" \
    XDG_CACHE_HOME="$scratch/cache" LEXTRON_BINARY="$binary" LEXTRON_TEST_DIR="$scratch"
unset LEXTRON
cd "$scratch"
printf 'Hello wrold, this is fine.\n\360\237\230\200 caf\303\251 teh cat sat\nA qzxlextron word and more text\nThe recieve of a re-\ncieve here\nLast line wiht words\n' >notes.txt
"$binary" --report notes.txt >report.txt || true
timeout 120 "$nvim" --headless --clean -n -i NONE -c "luafile $here/lextron_client_test.lua" </dev/null
