#!/usr/bin/env python3
"""Builds data/word-frequencies.dat, how often each word of the master
dictionary is written, from public sources that Debian packages.

    tools/make_word_frequencies.py [--from sizes|books|both] SCOWL_DIR OUT

The words are those of the master dictionary's lists: every SCOWL list of
English and American words, every subcategory, sizes up to 60 (package
scowl), each keyed as the scanner keys a word; and those of the other
English variants' lists (British, British with -ize, Canadian, Australian,
the same sizes) that the American ones lack, so that one table ranks the
guesses of every variant. A word of the variants is priced as an American
word of its size would be, against the American words' total: the
American words' costs are the same with the variants' words as without. A word's count comes from
three public-domain books (tools/public_texts.py: the King James Bible, Jane
Austen's six novels, The Devil's Dictionary): the middle one of its three
rates, one per book, times the books' length, so that a word only one book
is fond of (thee, unto, Elizabeth) counts as often as English in general
uses it. Its estimate is that count plus the mean count of the words of its
SCOWL size: the size stands for one observation, so a word the books never
use still ranks by how common SCOWL judges it, and a word they use often
ranks by its count. docs/suggestions.md says why.
--from sizes or --from books makes the table of one source alone (every word
of a size then counts alike, or a word the books lack counts one half), to
measure what each gains; the file shipped is --from both, the default.

The file: the line "LEXTRON word frequencies 1\\n", then one entry per word
in ascending byte order: the count of characters shared with the word before,
the count of the characters that follow, those characters (a-z and '), and
the word's cost, -log2 of its probability in quarter bits (0 to 255). The
same packages always give the same bytes.
"""
import collections
import glob
import math
import os
import re
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from public_texts import austen, devil, kjv  # noqa: E402

MAGIC = b"LEXTRON word frequencies 1\n"
LARGEST_SIZE = 60
LIST_NAME = re.compile(r"(english|american|special)-[a-z-]+\.(\d+)")
VARIANT_LIST_NAME = re.compile(r"(british|british_z|canadian|australian)-[a-z-]+\.(\d+)")
WORD_TEXT = re.compile(r"[A-Za-z\u00c0-\u024f'\u2019\u02bc]+")
SPELT_APART = {"æ": "ae", "Æ": "AE", "œ": "oe", "Œ": "OE", "ß": "ss", "ø": "o", "Ø": "O", "đ": "d", "Đ": "D",
               "ł": "l", "Ł": "L", "þ": "th", "Þ": "TH", "ð": "d", "Ð": "D"}


def key_of(text):
    """The word as the scanner looks it up, or None when no document word can be it."""
    text = text.replace("\u2019", "'").replace("\u02bc", "'")
    text = "".join(SPELT_APART.get(c, c) for c in text)
    text = "".join(c for c in unicodedata.normalize("NFKD", text) if not unicodedata.combining(c))
    if not re.fullmatch(r"[A-Za-z']+", text):
        return None
    text = text.lower()
    if text.endswith("'s"):
        text = text[:-2]
    if text.endswith("'"):
        text = text[:-1]
    if text.startswith("'"):
        text = text[1:]
    return text or None


def sizes_of_words(scowl_dir, names=LIST_NAME):
    """Each word of the lists with the smallest size that holds it."""
    size = {}
    for path in sorted(glob.glob(os.path.join(scowl_dir, "*"))):
        match = names.fullmatch(os.path.basename(path))
        if not match or int(match.group(2)) > LARGEST_SIZE:
            continue
        n = int(match.group(2))
        with open(path, encoding="utf-8") as lines:
            for line in lines:
                word = key_of(line.strip())
                if word and size.get(word, n + 1) > n:
                    size[word] = n
    return size


def counts_in_books():
    """Each word's count: the middle of its rates in the books, times their length."""
    books = [collections.Counter(w for w in map(key_of, WORD_TEXT.findall(text)) if w)
             for text in (kjv(), austen(), devil())]
    lengths = [sum(book.values()) for book in books]
    total = sum(lengths)
    counts = {}
    for word in set().union(*books):
        rates = sorted(book.get(word, 0) / length for book, length in zip(books, lengths))
        if rates[1] > 0:
            counts[word] = rates[1] * total
    return counts


def costs_of_words(size, counts, source="both", variant_size=None):
    """-log2 of each word's probability, in quarter bits: the words of size,
    and those of variant_size that size lacks, priced against size's total."""
    by_size = collections.defaultdict(list)
    for word, n in size.items():
        by_size[n].append(counts.get(word, 0))
    mean = {n: sum(c) / len(c) for n, c in by_size.items()}

    def estimates(words):
        if source == "sizes":
            return {word: mean[n] for word, n in words.items()}
        if source == "books":
            return {word: counts.get(word, 0) or 0.5 for word in words}
        return {word: counts.get(word, 0) + mean[n] for word, n in words.items()}

    estimate = estimates(size)
    total = sum(estimate.values())
    others = {word: n for word, n in (variant_size or {}).items() if word not in size}
    estimate.update(estimates(others))
    return {word: min(255, round(-4 * math.log2(e / total))) for word, e in estimate.items()}


def encoded(costs):
    out = bytearray(MAGIC)
    before = b""
    for word in sorted(w.encode("ascii") for w in costs):
        shared = 0
        while shared < min(len(before), len(word)) and before[shared] == word[shared]:
            shared += 1
        rest = word[shared:]
        out += bytes([shared, len(rest)]) + rest + bytes([costs[word.decode("ascii")]])
        before = word
    return bytes(out)


def main():
    args = sys.argv[1:]
    source = "both"
    if len(args) == 4 and args[0] == "--from" and args[1] in ("sizes", "books", "both"):
        source, args = args[1], args[2:]
    if len(args) != 2:
        sys.exit("Usage: make_word_frequencies.py [--from sizes|books|both] SCOWL_DIR OUT")
    size = sizes_of_words(args[0])
    variant_size = sizes_of_words(args[0], VARIANT_LIST_NAME)
    costs = costs_of_words(size, counts_in_books(), source, variant_size)
    data = encoded(costs)
    with open(args[1], "wb") as out:
        out.write(data)
    print(f"{args[1]}: {len(costs)} words ({len(costs) - len(size)} of the other variants), {len(data)} bytes")


if __name__ == "__main__":
    main()
