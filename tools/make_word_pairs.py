#!/usr/bin/env python3
"""Builds the suggester's models of the words around a word and of the words
a document may mean as written, from public texts and word lists that Debian
packages.

    tools/make_word_pairs.py SCOWL_DIR EXTRA_WORDS PAIRS_OUT KNOWN_OUT

EXTRA_WORDS is data/extra-words.txt: with SCOWL's lists of sizes up to 60
it makes master.dic's words. The texts are eight (tools/public_texts.py: the
King James Bible, Jane Austen's novels, The Devil's Dictionary, the Jargon
File, WordNet's glosses and examples, the prose of the documentation of
Python, PostgreSQL and SQLite), each word keyed as the scanner keys a word.

PAIRS_OUT (data/word-pairs.dat) gets the words that the texts write at least
twice (the 65,535 most written when there are more), each with how often
they write it and how many distinct words they write right after it and
right before it (every pair counted, even one seen once); and the pairs of
those words that the texts write side by side, with only blanks between them
(no punctuation, no line left empty), at least twice, with how often.

KNOWN_OUT (data/known-words.dat) gets the words that master.dic lacks and
that a document may mean as written: those of SCOWL's larger lists (sizes
70 and 80, English and American, every category: rare words, names,
abbreviations) and those the texts write at least twice.

The same packages always give the same bytes. Both formats, little-endian
throughout, are what src/suggest/word_pairs.hpp reads: a header (its
fingerprint, the mark, the file's size, counts, and where each table lies),
then the tables, each at a multiple of 8. Words are found by their hash
(64-bit FNV-1a) in tables of a power of two slots, not by their letters,
which neither file holds: a lookup reads a slot or two, and a run maps few
pages.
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
from public_texts import austen, devil, jargon, kjv, postgresql_docs, python_docs, sqlite_docs, wordnet  # noqa: E402

PAIRS_MAGIC = b"LEXTRON pairs 2\0"
KNOWN_MAGIC = b"LEXTRON known 1\0"
HEADER_BYTES = 256
LEAST_COUNT = 2
MOST_WORDS = 65535
RARE_SIZES = (70, 80)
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
    return found


def fnv1a(word):
    """The 64-bit FNV-1a hash of a word's bytes, as src/suggest/word_pairs.cpp takes it."""
    h = 0xcbf29ce484222325
    for b in word.encode("ascii"):
        h = ((h ^ b) * 0x100000001b3) & MASK
    return h


def slot_count(n):
    """The slots of a table for n entries: a power of two, at most 3/4 full."""
    size = 1
    while size * 3 < n * 4:
        size *= 2
    return size


def hashed(entries, size):
    """Each entry (its hash, its value, never 0) in the first free slot from its hash on."""
    slots = [0] * size
    for h, value in entries:
        at = h & (size - 1)
        while slots[at]:
            at = (at + 1) & (size - 1)
        slots[at] = value
    return slots


def pair_entry(next_word, count):
    """A pair: the second word's number and the pair's count, in one 32-bit word."""
    return (next_word << 8) | count_code(count)


def count_code(count):
    """A count in one byte: exact below 128, then in steps of 1/16 of a doubling."""
    if count < 128:
        return count
    return min(255, 128 + round(16 * math.log2(count / 128)))


def packed(kind, values):
    return struct.pack(f"<{len(values)}{kind}", *values)


def with_header(magic, counts, tables):
    """The file: the header (fingerprint, magic, size, counts as 64-bit
    numbers, then each table's offset and length) and the tables."""
    out = bytearray(HEADER_BYTES)
    places = []
    for data in tables:
        out += bytes((-len(out)) % 8)
        places.append((len(out), len(data)))
        out += data
    out += bytes((-len(out)) % 8)
    header = bytearray(magic) + struct.pack("<Q", len(out))
    header += b"".join(struct.pack("<Q", n) for n in counts)
    header += b"".join(struct.pack("<QQ", offset, length) for offset, length in places)
    header += bytes(HEADER_BYTES - 8 - len(header))
    out[0:HEADER_BYTES] = struct.pack("<Q", fingerprint_of(bytes(8) + bytes(header))) + header
    return bytes(out)


def pairs_file(words, pairs):
    # The most written words, as many as 16 bits number.
    common = sorted((w for w, c in words.items() if c >= LEAST_COUNT), key=lambda w: (-words[w], w))
    vocabulary = sorted(common[:MOST_WORDS], key=lambda w: w.encode("ascii"))
    number = {w: k for k, w in enumerate(vocabulary)}
    follow = collections.defaultdict(list)
    for (a, b), c in pairs.items():
        if c >= LEAST_COUNT and a in number and b in number:
            follow[number[a]].append((number[b], c))
    followers = collections.Counter(a for (a, b) in pairs)
    leaders = collections.Counter(b for (a, b) in pairs)
    pair_starts, entries = [], []
    for k in range(len(vocabulary)):
        pair_starts.append(len(entries))
        entries.extend(pair_entry(b, c) for b, c in sorted(follow.get(k, [])))
    pair_starts.append(len(entries))
    # Each slot: the hash's top 16 bits and the word's number + 1 in the low
    # 16, 0 for none.
    slots = hashed([(fnv1a(w), (fnv1a(w) >> 48) << 16 | (k + 1)) for k, w in enumerate(vocabulary)],
                   slot_count(len(vocabulary)))
    tables = [packed("I", slots), packed("I", [words[w] for w in vocabulary]),
              packed("I", [followers[w] for w in vocabulary]), packed("I", [leaders[w] for w in vocabulary]),
              packed("I", pair_starts), packed("I", entries)]
    return with_header(PAIRS_MAGIC, [sum(words.values()), len(vocabulary), len(entries)], tables), \
        len(vocabulary), len(entries)


def known_file(known, words):
    """Each slot of 16 bits, found from the hash's high half on: the hash's
    low 12 bits (1 for 0) over the word's class, 0 for none. The class is 0
    for a word of the larger lists that the texts write less than twice,
    otherwise how many times the texts write it in doublings (1 to 15)."""
    def slot(w):
        h = fnv1a(w)
        count = words.get(w, 0)
        klass = min(15, int(math.log2(count))) if count >= LEAST_COUNT else 0
        return h >> 32, ((h & 0xFFF) or 1) << 4 | klass
    slots = hashed([slot(w) for w in known], slot_count(len(known)))
    return with_header(KNOWN_MAGIC, [len(known), sum(words.values())], [packed("H", slots)])


def main():
    if len(sys.argv) != 5:
        sys.exit("Usage: make_word_pairs.py SCOWL_DIR EXTRA_WORDS PAIRS_OUT KNOWN_OUT")
    scowl_dir, extra_path, pairs_path, known_path = sys.argv[1:]
    master = set(sizes_of_words(scowl_dir))
    with open(extra_path, encoding="utf-8") as f:
        master.update(k for k in map(key_of, f.read().split()) if k)
    words, pairs = count_texts([kjv(), austen(), devil(), jargon(), wordnet(), python_docs(), postgresql_docs(),
                                sqlite_docs()])
    data, vocabulary, entries = pairs_file(words, pairs)
    with open(pairs_path, "wb") as out:
        out.write(data)
    print(f"{pairs_path}: {vocabulary} words, {entries} pairs, {len(data)} bytes")
    known = set(rare_words(scowl_dir, master))
    known.update(w for w, c in words.items() if c >= LEAST_COUNT and w not in master)
    data = known_file(sorted(known), words)
    with open(known_path, "wb") as out:
        out.write(data)
    print(f"{known_path}: {len(known)} words, {len(data)} bytes")


if __name__ == "__main__":
    main()
