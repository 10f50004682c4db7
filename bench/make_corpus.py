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
import gzip
import os
import struct
import subprocess
import sys
import zlib

AUSTEN = "/usr/lib/R/site-library/janeaustenr/data/Rdata.rdb"
DEVIL = "/usr/share/dictd/devil.dict.dz"


def kjv():
    out = subprocess.run(["bible", "-f", "-l79", "gen1:1-rev22:21"], check=True, capture_output=True).stdout
    return out.decode("utf-8")


def r_strings(blob):
    """The strings of one serialized R character vector (version 3 format)."""
    pos = 2 + 3 * 4  # "X\n", then the format version, R's version and the oldest reader's
    (enc_len,) = struct.unpack(">i", blob[pos:pos + 4])
    pos += 4 + enc_len
    (flags, count) = struct.unpack(">ii", blob[pos:pos + 8])
    pos += 8
    if flags & 0xFF != 16:
        return []
    lines = []
    for _ in range(count):
        (flags, length) = struct.unpack(">ii", blob[pos:pos + 8])
        pos += 8
        if length < 0:
            lines.append("")
            continue
        lines.append(blob[pos:pos + length].decode("utf-8", "replace"))
        pos += length
    return lines


def austen():
    data = open(AUSTEN, "rb").read()
    pos, books = 0, []
    while pos < len(data):
        stream = zlib.decompressobj()
        blob = stream.decompress(data[pos + 4:])
        lines = r_strings(blob)
        if len(lines) > 1000:
            books.append("\n".join(lines) + "\n")
        pos = len(data) - len(stream.unused_data)
    return "".join(books)


def devil():
    return gzip.open(DEVIL).read().decode("utf-8", "replace")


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
