"""The public-domain texts that Debian packages, read as Unicode text.

  - kjv(): the King James Version of the Bible (package bible-kjv-text, read
    with the bible command of bible-kjv; public domain);
  - austen(): the six novels of Jane Austen (package r-cran-janeaustenr, read
    from its R data file; the texts are public domain, the package is
    MIT-licensed);
  - devil(): The Devil's Dictionary by Ambrose Bierce (package dict-devil;
    public domain).

bench/make_corpus.py makes the benchmark corpus of them and
tools/make_word_frequencies.py counts their words.
"""
import gzip
import struct
import subprocess
import zlib

PACKAGES = ("bible-kjv", "r-cran-janeaustenr", "dict-devil")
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
