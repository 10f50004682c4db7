#!/usr/bin/env python3
"""Times LEXTRON's list and report modes against counting the words and
against the peers' list modes, interleaved, with the median of several runs.

    bench/bench.py LEXTRON CORPUS_DIR [RUNS]

Each command runs RUNS times (default 5) after one warm-up, in turn with the
others, so that a drift of the machine's speed touches them all alike. Wall
time is measured around the command; the peak memory of its largest process
comes from GNU time (a process forked from this script would count the
script's own memory as its peak). Output goes to /dev/null.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def commands(lextron, path):
    quoted = "'" + path.replace("'", "'\\''") + "'"
    return [
        ("lextron --list", [lextron, "--list", "--no-config", path]),
        ("lextron --report", [lextron, "--report", "--no-config", path]),
        ("wc -w", ["sh", "-c", f"LC_ALL=C exec wc -w {quoted}"]),
        ("ispell -l | sort -u", ["sh", "-c", f"ispell -l < {quoted} | sort -u"]),
        ("aspell list | sort -u", ["sh", "-c", f"aspell list < {quoted} | sort -u"]),
        ("hunspell -l | sort -u", ["sh", "-c", f"hunspell -l {quoted} | sort -u"]),
    ]


def run_once(argv):
    with tempfile.NamedTemporaryFile("r") as peak, open(os.devnull, "wb") as sink:
        started = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + argv, stdout=sink, stderr=sink)
        seconds = time.perf_counter() - started
        return seconds, int(peak.read().split()[-1])


def measure(lextron, path, runs):
    table = commands(lextron, path)
    times = {name: [] for name, _ in table}
    peaks = {name: 0 for name, _ in table}
    for round_number in range(runs + 1):
        for name, argv in table:
            seconds, peak_kb = run_once(argv)
            if round_number == 0:
                continue  # the warm-up fills the caches
            times[name].append(seconds)
            peaks[name] = max(peaks[name], peak_kb)
    return {name: statistics.median(times[name]) for name in times}, peaks


def report(path, medians, peaks):
    size_mb = os.path.getsize(path) / 1e6
    print(f"\n{path}: {size_mb:.1f} MB")
    print(f"{'command':24} {'median s':>9} {'MB/s':>8} {'peak MiB':>9} {'/ wc -w':>8} {'lextron --list /':>17}")
    wc = medians["wc -w"]
    listing = medians["lextron --list"]
    for name, seconds in medians.items():
        mb_s = size_mb / seconds if seconds > 0 else float("inf")
        print(f"{name:24} {seconds:9.3f} {mb_s:8.1f} {peaks[name] / 1024:9.1f} {seconds / wc:8.2f} "
              f"{listing / seconds:17.3f}")


def main():
    lextron = os.path.abspath(sys.argv[1])
    corpus = sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    for name in ("1mb.txt", "25mb.txt"):
        path = os.path.join(corpus, name)
        medians, peaks = measure(lextron, path, runs)
        report(path, medians, peaks)


if __name__ == "__main__":
    main()
