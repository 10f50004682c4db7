#!/usr/bin/env python3
"""Builds the benchmark corpus from public-domain texts that Debian packages.

    bench/make_corpus.py OUT_DIR

writes OUT_DIR/books.txt (the texts once each, about 9.8 MB), OUT_DIR/1mb.txt
and OUT_DIR/25mb.txt (the books repeated and cut at a line end), all ASCII or
UTF-8 prose with LF line ends. The texts:
  - the King James Version of the Bible (package bible-kjv-text, read with
    the bible command of bible-kjv; public domain);
  - the six novels of Jane Austen (package r-cran-janeaustenr, read from its
    R data file; the texts are public domain, the package is MIT-licensed);
  - The Devil's Dictionary by Ambrose Bierce (package dict-devil; public
    domain).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from public_texts import austen, devil, kjv  # noqa: E402


def repeated_to(text, size):
    whole = text * (size // len(text) + 1)
    cut = whole.rfind("\n", 0, size)
    return whole[:cut + 1]


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    books = kjv() + austen() + devil()
    raw = books.encode("utf-8")
    open(os.path.join(out_dir, "books.txt"), "wb").write(raw)
    for name, size in (("1mb.txt", 1_000_000), ("25mb.txt", 25_000_000)):
        open(os.path.join(out_dir, name), "wb").write(repeated_to(books, size).encode("utf-8"))
    print(f"{out_dir}/books.txt: {len(raw)} bytes")


if __name__ == "__main__":
    main()
