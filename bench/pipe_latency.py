#!/usr/bin/env python3
"""Times what an editor waits for from lextron -a against aspell -a, side by
side: the first answer after start-up, and the answers to one line of 1,000
words.

    bench/pipe_latency.py LEXTRON [TEXT] [RUNS]

The first answer: the program is started, "^hello" is written at once, and
the clock stops when its answer's blank line arrives, the banner and the
loading of the dictionaries included; the same for a misspelling, `^wrold`,
whose answer needs the guesses. The line: a process that has answered a
misspelling is sent one line of 1,000 words, and the clock stops at the
blank line that ends its answers. Two lines are timed: 1,000 words of TEXT (the
benchmark's corpus; a built-in paragraph without one) with every twentieth
word misspelled by two letters swapped, as a text that needs checking has
them, and 1,000 misspellings, the most a line can ask. Each figure is the
median of RUNS (default 21), the programs interleaved, after one warm-up.
"""
import os
import re
import select
import statistics
import subprocess
import sys
import time

PARAGRAPH = (
    "It is a truth universally acknowledged, that a single man in possession of a good fortune, "
    "must be in want of a wife. However little known the feelings or views of such a man may be "
    "on his first entering a neighbourhood, this truth is so well fixed in the minds of the "
    "surrounding families, that he is considered the rightful property of some one or other of "
    "their daughters. "
)


def text_words(path):
    text = PARAGRAPH * 40
    if path:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read(2_000_000)
    return re.findall(r"[A-Za-z]{2,}", text)


def misspelled(word):
    """Two neighbouring letters swapped, where they differ."""
    for i in range(1, len(word) - 1):
        if word[i] != word[i + 1]:
            return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    return word + "q"


def lines(words):
    plain = [w if i % 20 != 19 else misspelled(w) for i, w in enumerate(words[:1000])]
    wrong = [misspelled(w) for w in words[:1000]]
    return {"text": "^" + " ".join(plain) + "\n", "misspellings": "^" + " ".join(wrong) + "\n"}


def read_until_blank_line(proc, deadline=60.0):
    out = b""
    fd = proc.stdout.fileno()
    started = time.perf_counter()
    while not out.endswith(b"\n\n"):
        if time.perf_counter() - started > deadline:
            raise RuntimeError("no answer from " + " ".join(proc.args))
        ready, _, _ = select.select([fd], [], [], deadline)
        if ready:
            chunk = os.read(fd, 1 << 20)
            if not chunk:
                raise RuntimeError("the program ended: " + " ".join(proc.args))
            out += chunk
    return out


def start(argv):
    return subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)


def first_answer(argv, word=b"hello"):
    started = time.perf_counter()
    proc = start(argv)
    proc.stdin.write(b"^" + word + b"\n")
    read_until_blank_line(proc)
    seconds = time.perf_counter() - started
    proc.stdin.close()
    proc.wait()
    return seconds


def line_answer(argv, line):
    proc = start(argv)
    proc.stdin.write(b"^hello wrold\n")
    read_until_blank_line(proc)
    started = time.perf_counter()
    proc.stdin.write(line.encode())
    answers = read_until_blank_line(proc)
    seconds = time.perf_counter() - started
    proc.stdin.close()
    proc.wait()
    return seconds, answers.count(b"\n") - 1


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    lextron = sys.argv[1]
    text = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else None
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    os.environ["LC_ALL"] = "C.UTF-8"
    programs = [("lextron -a", [lextron, "-a", "--no-config"]), ("aspell -a", ["aspell", "-a"])]
    test_lines = lines(text_words(text))
    times = {(name, what): [] for name, _ in programs for what in ["first", "first miss"] + list(test_lines)}
    counts = {}
    for round_number in range(runs + 1):
        for name, argv in programs:
            first = first_answer(argv)
            first_miss = first_answer(argv, b"wrold")
            if round_number:
                times[(name, "first")].append(first)
                times[(name, "first miss")].append(first_miss)
            for what, line in test_lines.items():
                seconds, answered = line_answer(argv, line)
                counts[(name, what)] = answered
                if round_number:
                    times[(name, what)].append(seconds)
    print(f"median of {runs} runs each, interleaved; milliseconds")
    print(f"{'':24} {'lextron -a':>12} {'aspell -a':>12} {'ratio':>7}")
    labels = {
        "first": "first answer",
        "first miss": "first misspelling",
        "text": "1,000 words, 1 in 20 wrong",
        "misspellings": "1,000 misspellings",
    }
    for what, label in labels.items():
        ours = statistics.median(times[("lextron -a", what)]) * 1000
        theirs = statistics.median(times[("aspell -a", what)]) * 1000
        print(f"{label:24} {ours:12.2f} {theirs:12.2f} {ours / theirs:7.2f}")
    for what in test_lines:
        print(f"answer lines for '{what}': lextron {counts[('lextron -a', what)]}, aspell {counts[('aspell -a', what)]}")


if __name__ == "__main__":
    main()
