"""The public-domain texts that Debian packages, read as Unicode text.

  - kjv(): the King James Version of the Bible (package bible-kjv-text, read
    with the bible command of bible-kjv; public domain);
  - austen(): the six novels of Jane Austen (package r-cran-janeaustenr, read
    from its R data file; the texts are public domain, the package is
    MIT-licensed);
  - devil(): The Devil's Dictionary by Ambrose Bierce (package dict-devil;
    public domain);
  - jargon(): the Jargon File, 4.4.7 (package dict-jargon; public domain);
  - wordnet(): the glosses and examples of WordNet 3.0 (package
    wordnet-base; the WordNet licence, data/LICENSE-WordNet.txt);
  - python_docs(): the prose of Python's documentation, 3.11 (package
    python3.11-doc, its reStructuredText sources; the PSF licence,
    data/LICENSE-Python-docs.txt);
  - postgresql_docs(): the prose of PostgreSQL's documentation, 15 (package
    postgresql-doc-15, its HTML pages; the PostgreSQL licence,
    data/LICENSE-PostgreSQL-docs.txt);
  - sqlite_docs(): the prose of SQLite's documentation (package sqlite3-doc,
    its HTML pages; public domain);
  - moby_dick(): Herman Melville's Moby Dick (package r-cran-tokenizers, read
    from its R data file; the text is public domain, the package MIT);
  - harvard_sentences(): the 720 Harvard sentences (package r-cran-stringr,
    read from its R data file; public domain, the package MIT).

bench/make_corpus.py makes the benchmark corpus of the first three and
tools/make_word_frequencies.py counts their words; tools/make_word_pairs.py
counts the word pairs of the first eight, and bench/make_context_set.py makes
sentences to guess in from the last two, which the pairs never saw.
"""
import glob
import gzip
import html.parser
import os
import re
import struct
import subprocess
import zlib

PACKAGES = ("bible-kjv", "r-cran-janeaustenr", "dict-devil")
PAIR_PACKAGES = PACKAGES + ("dict-jargon", "wordnet-base", "python3.11-doc", "postgresql-doc-15", "sqlite3-doc")
HELD_OUT_PACKAGES = ("r-cran-tokenizers", "r-cran-stringr")
AUSTEN = "/usr/lib/R/site-library/janeaustenr/data/Rdata.rdb"
DEVIL = "/usr/share/dictd/devil.dict.dz"
JARGON = "/usr/share/dictd/jargon.dict.dz"
WORDNET = "/usr/share/wordnet"
PYTHON_DOCS = "/usr/share/doc/python3.11/html/_sources"
POSTGRESQL_DOCS = "/usr/share/doc/postgresql-doc-15/html"
SQLITE_DOCS = "/usr/share/doc/sqlite3"
MOBY_DICK = "/usr/lib/R/site-library/tokenizers/data/Rdata.rdb"
HARVARD = "/usr/lib/R/site-library/stringr/data/Rdata.rdb"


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


def r_vectors(path):
    """The character vectors of an R package's data file, in the file's order."""
    data = open(path, "rb").read()
    pos, vectors = 0, []
    while pos < len(data):
        stream = zlib.decompressobj()
        blob = stream.decompress(data[pos + 4:])
        vectors.append(r_strings(blob))
        pos = len(data) - len(stream.unused_data)
    return vectors


def austen():
    return "".join("\n".join(lines) + "\n" for lines in r_vectors(AUSTEN) if len(lines) > 1000)


def devil():
    return gzip.open(DEVIL).read().decode("utf-8", "replace")


def jargon():
    return gzip.open(JARGON).read().decode("utf-8", "replace")


def wordnet():
    """Each synset's gloss, a line each: its definitions and its examples."""
    lines = []
    for part in ("noun", "verb", "adj", "adv"):
        with open(os.path.join(WORDNET, "data." + part), encoding="utf-8", errors="replace") as f:
            for line in f:
                if not line.startswith("  ") and " | " in line:
                    lines.append(line.split(" | ", 1)[1].strip())
    return "\n".join(lines) + "\n"


RST_MARKUP = re.compile(r"``.*?``|:[a-z:]+:`[^`]*`|`[^`]*`_*|\*\*|\|[^|]*\|")


def rst_prose(text):
    """The paragraphs of reStructuredText that are prose: no directive, code
    block, table or title, inline code and roles made breaks."""
    out, paragraph, skipping = [], [], False
    for line in text.split("\n") + [""]:
        if not line.strip():
            if paragraph:
                out.append(" ".join(paragraph))
                paragraph = []
            continue
        indented = line[0].isspace()
        if skipping and indented:
            continue
        skipping = False
        if line.startswith("..") or indented or re.fullmatch(r"[=*~^#+`'-]+\s*", line) or line.startswith(("+", "|", ">>>")):
            if paragraph and paragraph[-1].endswith("::"):
                paragraph[-1] = paragraph[-1][:-1]
            if paragraph:
                out.append(" ".join(paragraph))
                paragraph = []
            skipping = True
            continue
        paragraph.append(line.strip())
        if line.rstrip().endswith("::"):
            out.append(" ".join(paragraph)[:-1])
            paragraph, skipping = [], True
    return "\n".join(RST_MARKUP.sub(" | ", p) for p in out) + "\n"


def python_docs():
    paths = sorted(glob.glob(os.path.join(PYTHON_DOCS, "**", "*.rst.txt"), recursive=True))
    return "".join(rst_prose(open(p, encoding="utf-8", errors="replace").read()) for p in paths)


class HtmlProse(html.parser.HTMLParser):
    """The text of an HTML page's paragraphs, list items, definitions and
    headings, a line each; code, preformatted text, scripts and styles are
    breaks, as are the tags that end a block."""
    BLOCKS = {"p", "li", "dd", "dt", "h1", "h2", "h3", "h4", "h5", "h6", "td", "th", "div", "br", "tr", "table",
              "blockquote", "title"}
    BREAKS = {"code", "pre", "tt", "kbd", "samp", "var", "script", "style", "a"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.lines, self.line, self.hidden = [], [], 0

    def end_line(self):
        text = " ".join("".join(self.line).split())
        if text:
            self.lines.append(text)
        self.line = []

    def handle_starttag(self, tag, attrs):
        if tag in self.BLOCKS:
            self.end_line()
        elif tag in self.BREAKS:
            self.line.append(" | ")
            if tag in ("pre", "script", "style"):
                self.hidden += 1

    def handle_endtag(self, tag):
        if tag in self.BLOCKS:
            self.end_line()
        elif tag in self.BREAKS:
            self.line.append(" | ")
            if tag in ("pre", "script", "style") and self.hidden:
                self.hidden -= 1

    def handle_data(self, data):
        if not self.hidden:
            self.line.append(data)


def html_prose(paths):
    out = []
    for path in paths:
        reader = HtmlProse()
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rt", encoding="utf-8", errors="replace") as f:
            reader.feed(f.read())
        reader.end_line()
        out.append("\n\n".join(reader.lines) + "\n\n")
    return "".join(out)


def postgresql_docs():
    return html_prose(sorted(glob.glob(os.path.join(POSTGRESQL_DOCS, "*.html"))))


def sqlite_docs():
    return html_prose(sorted(p for p in glob.glob(os.path.join(SQLITE_DOCS, "**", "*.html"), recursive=True)))


def moby_dick():
    text = next(lines[0] for lines in r_vectors(MOBY_DICK) if len(lines) == 1 and len(lines[0]) > 100000)
    start, end = text.find("CHAPTER 1. Loomings."), text.find("End of Project Gutenberg")
    return text[start if start >= 0 else 0:end if end >= 0 else len(text)]


def harvard_sentences():
    sentences = next(lines for lines in r_vectors(HARVARD) if len(lines) == 720)
    return "\n".join(sentences) + "\n"
