#!/bin/sh
# Builds LEXTRON and runs every test.
set -e
cd "$(dirname "$0")/.."
# The packaging tests read the manual page with man, build the Debian
# package (dpkg-shlibdeps, file) and check it with lintian; the word
# frequencies' and the word pairs' tests make them again from the texts these
# packages hold; the editor tests run Emacs as a client of lextron -a, and
# Neovim and Emacs's eglot as clients of lextron --lsp; the SARIF log is
# checked against its schema with jsonschema, and the hook of
# .pre-commit-hooks.yaml is run by pre-commit in a scratch git repository.
tools/need-packages.sh man-db dpkg-dev file lintian python3 bible-kjv r-cran-janeaustenr dict-devil emacs-nox \
    neovim elpa-eglot dict-jargon wordnet-base python3.11-doc postgresql-doc-15 sqlite3-doc python3-jsonschema \
    pre-commit git
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build && ctest --output-on-failure -j"$(nproc)"
