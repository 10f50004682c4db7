#!/usr/bin/env python3
"""Builds data/word-pairs.dat, the suggester's model of the words around a
word, from public texts and word lists that Debian packages.

    tools/make_word_pairs.py SCOWL_DIR EXTRA_WORDS OUT

EXTRA_WORDS is data/extra-words.txt: with SCOWL's lists of sizes up to 60
it makes master.dic's words. The file holds:

  - the words of six public texts (tools/public_texts.py: the King James
    Bible, Jane Austen's novels, The Devil's Dictionary, the Jargon File,
    WordNet's glosses and examples, the prose of Python's documentation),
    each keyed as the scanner keys a word, with how often the texts write
    it, for every word written at least twice;
  - the pairs of those words that the texts write side by side, with only
    blanks between them (no punctuation, no line left empty), at least
    twice, with how often, and for each word how many distinct words the
    texts write right after it and right before it (every pair counted,
    even one seen once);
  - the words of SCOWL's larger lists (sizes 70 and 80, English and
    American, every category) that master.dic lacks: real words, names and
    abbreviations that a document may mean as written.

The same packages always give the same bytes. The format, little-endian
throughout, is what src/suggest/word_pairs.hpp reads: a header of 256 bytes
(its fingerprint, the mark, the file's size, the count of words in the
texts, the counts of each table and where each lies), then the tables, each
starting at a multiple of 8.
"""
import collections
import glob
import math
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_word_frequencies import key_of, sizes_of_words  # noqa: E402
from public_texts import austen, devil, jargon, kjv, python_docs, wordnet  # noqa: E402

MAGIC = b"LEXTRON pairs 1\0"
HEADER_BYTES = 256
LEAST_COUNT = 2
RARE_SIZES = (70, 80)
RARE_BLOCK = 16
LIST_NAME = re.compile(r"(english|american)-[a-z-]+\.(\d+)")
# A word, or a run of what lies between two words.
TOKEN = re.compile(r"[A-Za-z\u00c0-\u024f'\u2019\u02bc]+|[^A-Za-z\u00c0-\u024f'\u2019\u02bc]+")
BLANKS = re.compile(r"[ \t]*(\r?\n)?[ \t]*")

MASK = (1 << 64) - 1
SECRET = (0xa0761d6478bd642f, 0xe7037ed1a0b428db, 0x8ebc6af09c88c6e3, 0x589965cc75374cc3)


def folded_product(a, b):
    p = (a & MASK) * (b & MASK)
    return (p & MASK) ^ (p >> 64)


def fingerprint_of(data):
    """base/fingerprint.cpp's fingerprint of the bytes."""
    def load(b, at):
        return int.from_bytes(b[at:at + 8], "little")
    n = len(data)
    lanes = [SECRET[k] ^ folded_product(n ^ SECRET[(k + 1) % 4], SECRET[k]) for k in range(4)]
    at = 0
    while n - at >= 64:
        for k in range(4):
            lanes[k] = folded_product(load(data, at + 16 * k) ^ SECRET[k], load(data, at + 16 * k + 8) ^ lanes[k])
        at += 64
    tail = data[at:] + bytes(64 - (n - at))
    for k in range(4):
        lanes[k] = folded_product(load(tail, 16 * k) ^ SECRET[k], load(tail, 16 * k + 8) ^ lanes[k])
    state = folded_product(lanes[0] ^ SECRET[1], lanes[1] ^ SECRET[2]) ^ \
        folded_product(lanes[2] ^ SECRET[3], lanes[3] ^ SECRET[0])
    f = folded_product(state ^ SECRET[3], n ^ SECRET[0])
    return f or 1


def count_texts(texts):
    """How often each word is written, and each pair of words side by side."""
    words, pairs = collections.Counter(), collections.Counter()
    for text in texts:
        before = None
        for token in TOKEN.findall(text):
            first = token[0]
            if first.isalpha() or first in "'\u2019\u02bc":
                key = key_of(token)
                if key is None:
                    before = None
                    continue
                words[key] += 1
                if before is not None:
                    pairs[(before, key)] += 1
                before = key
            elif not BLANKS.fullmatch(token):
                before = None
    return words, pairs


def rare_words(scowl_dir, master):
    """The words of SCOWL's larger lists that master.dic lacks."""
    found = set()
    for path in sorted(glob.glob(os.path.join(scowl_dir, "*"))):
        match = LIST_NAME.fullmatch(os.path.basename(path))
        if not match or int(match.group(2)) not in RARE_SIZES:
            continue
        with open(path, encoding="latin-1") as lines:
            for line in lines:
                key = key_of(line.strip())
                if key and key not in master and len(key) < 256:
                    found.add(key)
    return sorted(found, key=lambda w: w.encode("ascii"))


def pair_entry(next_word, count):
    """A pair: the second word's number and the pair's count, in one 32-bit word."""
    return (next_word << 8) | count_code(count)


def count_code(count):
    """A count in one byte: exact below 128, then in steps of 1/16 of a doubling."""
    if count < 128:
        return count
    return min(255, 128 + round(16 * math.log2(count / 128)))


def aligned(out):
    out += bytes((-len(out)) % 8)
    return len(out)


def encoded(words, pairs, rare):
    vocabulary = sorted((w for w, c in words.items() if c >= LEAST_COUNT), key=lambda w: w.encode("ascii"))
    number = {w: k for k, w in enumerate(vocabulary)}
    follow = collections.defaultdict(list)
    for (a, b), c in pairs.items():
        if c >= LEAST_COUNT and a in number and b in number:
            follow[number[a]].append((number[b], c))
    total = sum(words.values())

    letters = b"".join(w.encode("ascii") for w in vocabulary)
    starts, at = [], 0
    for w in vocabulary:
        starts.append(at)
        at += len(w)
    starts.append(at)
    counts = [words[w] for w in vocabulary]
    followers = collections.Counter(a for (a, b) in pairs)
    leaders = collections.Counter(b for (a, b) in pairs)
    distinct_after = [followers[w] for w in vocabulary]
    distinct_before = [leaders[w] for w in vocabulary]
    pair_starts, entries = [], []
    for k in range(len(vocabulary)):
        pair_starts.append(len(entries))
        entries.extend(pair_entry(b, c) for b, c in sorted(follow.get(k, [])))
    pair_starts.append(len(entries))
    # The rare words in blocks: each block's first word whole, the others
    # as the count of letters shared with the word before, the count of
    # those that follow, and those letters.
    rare_bytes, block_starts, before = bytearray(), [], b""
    for k, w in enumerate(rare):
        w = w.encode("ascii")
        if k % RARE_BLOCK == 0:
            block_starts.append(len(rare_bytes))
            before = b""
        shared = 0
        while shared < min(len(before), len(w), 255) and before[shared] == w[shared]:
            shared += 1
        rare_bytes += bytes([shared, len(w) - shared]) + w[shared:]
        before = w
    block_starts.append(len(rare_bytes))

    out = bytearray(HEADER_BYTES)
    sections = []
    for data in (letters, struct.pack(f"<{len(starts)}I", *starts), struct.pack(f"<{len(counts)}I", *counts),
                 struct.pack(f"<{len(distinct_after)}I", *distinct_after),
                 struct.pack(f"<{len(distinct_before)}I", *distinct_before),
                 struct.pack(f"<{len(pair_starts)}I", *pair_starts), struct.pack(f"<{len(entries)}I", *entries),
                 struct.pack(f"<{len(block_starts)}I", *block_starts), bytes(rare_bytes)):
        offset = aligned(out)
        out += data
        sections.append((offset, len(data)))
    aligned(out)
    header = bytearray(MAGIC)
    header += struct.pack("<QQIIII", len(out), total, len(vocabulary), len(entries), len(rare), RARE_BLOCK)
    for offset, length in sections:
        header += struct.pack("<QQ", offset, length)
    header += bytes(HEADER_BYTES - 8 - len(header))
    fingerprint = fingerprint_of(bytes(8) + bytes(header))
    out[0:HEADER_BYTES] = struct.pack("<Q", fingerprint) + header
    return bytes(out), len(vocabulary), len(entries)


def main():
    if len(sys.argv) != 4:
        sys.exit("Usage: make_word_pairs.py SCOWL_DIR EXTRA_WORDS OUT")
    scowl_dir, extra_path, out_path = sys.argv[1:]
    master = set(sizes_of_words(scowl_dir))
    with open(extra_path, encoding="utf-8") as f:
        master.update(k for k in map(key_of, f.read().split()) if k)
    words, pairs = count_texts([kjv(), austen(), devil(), jargon(), wordnet(), python_docs()])
    data, vocabulary, entries = encoded(words, pairs, rare_words(scowl_dir, master))
    with open(out_path, "wb") as out:
        out.write(data)
    print(f"{out_path}: {vocabulary} words, {entries} pairs, {len(data)} bytes")


if __name__ == "__main__":
    main()
