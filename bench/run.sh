#!/bin/sh
# Builds LEXTRON for speed, makes the corpus, installs the peers and prints
# the side-by-side figures and the targets: bench/run.sh [RUNS] (JOBS=N
# builds with N jobs, not one a processor)
set -e
cd "$(dirname "$0")/.."
tools/need-packages.sh python3 time bible-kjv r-cran-janeaustenr dict-devil \
    ispell iamerican aspell aspell-en hunspell hunspell-en-us libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLEXTRON_TESTS=OFF -DLEXTRON_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j"${JOBS:-$(nproc)}"
[ -f build-bench/corpus/25mb.txt ] || bench/make_corpus.py build-bench/corpus
bench/bench.py build-bench/lextron build-bench/corpus "${1:-5}"
# What an editor waits for from lextron -a, against aspell -a.
bench/pipe_latency.py build-bench/lextron build-bench/corpus/1mb.txt "${1:-21}"
# What an editor waits for from lextron --lsp, against restarting the report.
bench/lsp_latency.py build-bench/lextron build-bench/corpus/1mb.txt "${1:-21}"
# Each target with its measured ratio, held or missed.
bench/targets.py build-bench/lextron build-bench/corpus "${1:-5}"
