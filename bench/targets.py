#!/usr/bin/env python3
"""Measures LEXTRON against the speed and memory targets and prints each with
its ratio and whether it is held or missed.

    bench/targets.py LEXTRON CORPUS_DIR [RUNS]

Times are medians of RUNS runs (default 5) after a warm-up, each command
interleaved with the one it is measured against. Before any timing the
outputs of one processor and of all of them are compared: the work shared
among readers must give what one reader gives.

The interactive run is driven in a pseudo-terminal of 80x25: the time is
from the start to the first drawing of the results menu, less the time this
script took to answer each "Press any key" page before it (it answers a page
once the screen has been still for a few milliseconds).

The 1 GB file is the 25 MB file repeated, written in the temporary directory
and deleted after its runs.
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

from bench import run_once

MIB = 1024 * 1024


def one_processor():
    return ["taskset", "-c", str(min(os.sched_getaffinity(0)))]


def shell(command, path):
    quoted = "'" + path.replace("'", "'\\''") + "'"
    return ["sh", "-c", command.replace("FILE", quoted)]


def medians(table, runs):
    """The median wall time of each command of the table, interleaved."""
    times = {name: [] for name, _ in table}
    for round_number in range(runs + 1):
        for name, argv in table:
            seconds = argv() if callable(argv) else run_once(argv)[0]
            if round_number:
                times[name].append(seconds)
    return {name: statistics.median(times[name]) for name in times}


def output_of(argv):
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, done.stdout, done.stderr


def takes_guesses(lextron, path):
    status, _, err = output_of([lextron, "--report", "--guesses", "5", path])
    return status in (0, 1) and b"sage" not in err


def to_the_results_menu(lextron, path):
    """Seconds from the start of an interactive run on path to its results menu."""
    with tempfile.TemporaryDirectory() as work:
        doc = os.path.join(work, os.path.basename(path))
        shutil.copyfile(path, doc)
        started = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(work)
            os.environ["TERM"] = "xterm"
            os.environ.pop("LEXTRON", None)
            os.execv(lextron, [lextron, os.path.basename(doc)])
        seen, paging, waited, last = b"", False, 0.0, started
        try:
            while b"Which action would you prefer?" not in seen:
                ready, _, _ = select.select([fd], [], [], 0.003 if paging else 60)
                if not ready:
                    if not paging:
                        raise RuntimeError("no results menu: " + repr(seen[-500:]))
                    now = time.perf_counter()
                    waited += now - last
                    last = now
                    os.write(fd, b" ")
                    continue
                seen += os.read(fd, 65536)
                last = time.perf_counter()
                paging = paging or b"Press any key to continue" in seen
            return time.perf_counter() - started - waited
        finally:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(fd)


def peak_mib(argv):
    return run_once(argv)[1] / 1024


def first_kilobyte(corpus):
    path = os.path.join(corpus, "1kb.txt")
    if not os.path.exists(path):
        text = open(os.path.join(corpus, "1mb.txt"), "rb").read(1024)
        open(path, "wb").write(text[:text.rfind(b"\n") + 1])
    return path


def large_copy(path, size):
    out = tempfile.NamedTemporaryFile(prefix="lextron-1gb-", suffix=".txt", delete=False)
    text = open(path, "rb").read()
    with out:
        for _ in range(size // len(text)):
            out.write(text)
    return out.name


RESULTS = []


def verdict(name, measured, ratio, limit):
    held = ratio <= limit
    RESULTS.append(held)
    print(f"{name:58} {measured:>22} {ratio:7.2f}x  <= {limit:<5} {'held' if held else 'missed'}")


def settings_repositories(work, small):
    """Repositories holding the small document and a settings file of 10,000
    project words and 50 ignore patterns: none at all, the words in the file
    itself, and the words in a word file that it names."""
    import random
    rng = random.Random(1)
    words = set()
    while len(words) < 10000:
        words.add("".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(5, 12))))
    words = sorted(words)
    shapes = [r"\bpat{}[a-z]+\b", r"\{{\{{[^}}]*\}}\}}{}", r"(?i)todo{}\(\w+\)", r"https?://ex{}\.\S+",
              r"<!-- nospell{} -->"]
    patterns = "ignore = [\n" + "".join(f"  '{shapes[i % 5].format(i)}',\n" for i in range(50)) + "]\n"
    repositories = {}
    for name, settings in [("none", None),
                           ("words in lextron.toml", "words = [\n" + "".join(f"  '{w}',\n" for w in words) + "]\n"
                            + patterns),
                           ("words in a word file", "word-files = ['words.txt']\n" + patterns)]:
        top = os.path.join(work, name.replace(" ", "-"))
        os.makedirs(os.path.join(top, ".git"))
        shutil.copyfile(small, os.path.join(top, "small.txt"))
        if settings is not None:
            open(os.path.join(top, "lextron.toml"), "w").write(settings)
        open(os.path.join(top, "words.txt"), "w").write("\n".join(words) + "\n")
        repositories[name] = os.path.join(top, "small.txt")
    return repositories


def same_outputs(lextron, path):
    for mode in (["--list"], ["--report"]):
        everyone = output_of([lextron] + mode + [path])
        alone = output_of(one_processor() + [lextron] + mode + [path])
        if everyone != alone:
            sys.exit(f"{' '.join(mode)} on {path}: one processor and all of them disagree")


def main():
    lextron = os.path.abspath(sys.argv[1])
    corpus = sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    big = os.path.join(corpus, "25mb.txt")
    small = first_kilobyte(corpus)
    same_outputs(lextron, big)
    print(f"\nTargets (medians of {runs} runs; {len(os.sched_getaffinity(0))} processors)")
    print(f"{'target':58} {'measured':>22} {'ratio':>8}  {'limit':8} verdict")

    wc = shell("LC_ALL=C exec wc -w FILE", big)
    t = medians([("list", [lextron, "--list", big]), ("wc", wc)], runs)
    verdict("--list 25 MB / wc -w, all processors", f"{t['list']:.3f} / {t['wc']:.3f} s", t["list"] / t["wc"], 0.25)
    t = medians([("list", one_processor() + [lextron, "--list", big]), ("wc", one_processor() + wc)], runs)
    verdict("--list 25 MB / wc -w, one processor (taskset)", f"{t['list']:.3f} / {t['wc']:.3f} s",
            t["list"] / t["wc"], 0.25)
    t = medians([("report", [lextron, "--report", big]), ("wc", wc)], runs)
    verdict("--report 25 MB / wc -w", f"{t['report']:.3f} / {t['wc']:.3f} s", t["report"] / t["wc"], 0.5)
    if takes_guesses(lextron, small):
        t = medians([("report", [lextron, "--report", "--guesses", "5", big]), ("wc", wc)], runs)
        verdict("--report --guesses 5 25 MB / wc -w", f"{t['report']:.3f} / {t['wc']:.3f} s",
                t["report"] / t["wc"], 1.0)
    else:
        print(f"{'--report --guesses 5 25 MB / wc -w':58} {'(no --guesses option)':>22}")

    for form in ("json", "sarif"):
        t = medians([("text", [lextron, "--report", big]), (form, [lextron, "--report", "--format", form, big])],
                    runs)
        verdict(f"--report --format {form} 25 MB / --format text", f"{t[form]:.3f} / {t['text']:.3f} s",
                t[form] / t["text"], 1.2)
    with tempfile.TemporaryDirectory() as work:
        repositories = settings_repositories(work, small)
        table = [(name, [lextron, "--report", "--guesses", "0", path]) for name, path in repositories.items()]
        t = medians(table, max(runs, 21))
        for name in repositories:
            if name != "none":
                cost = (t[name] - t["none"]) * 1000
                verdict(f"start-up of 10,000 words ({name}) and 50 patterns / 2 ms", f"{cost:.2f} ms", cost / 2, 1.0)

    aspell = shell("exec aspell list < FILE", small)
    small_modes = [("--list", [lextron, "--list", small]), ("--report", [lextron, "--report", small]),
                   ("-l", shell(f"exec '{lextron}' -l < FILE", small)),
                   ("-a", shell(f"exec '{lextron}' -a < FILE", small))]
    t = medians(small_modes + [("aspell", aspell)], max(runs, 11))
    for name, _ in small_modes:
        verdict(f"{name} 1 KB / aspell list", f"{t[name] * 1000:.1f} / {t['aspell'] * 1000:.1f} ms",
                t[name] / t["aspell"], 1.0)

    t = medians([("menu", lambda: to_the_results_menu(lextron, big)), ("list", [lextron, "--list", big])], runs)
    verdict("interactive start to results menu 25 MB / --list", f"{t['menu']:.3f} / {t['list']:.3f} s",
            t["menu"] / t["list"], 1.5)

    peaks = [("--list 25 MB", [lextron, "--list", big]), ("--report 25 MB", [lextron, "--report", big]),
             ("--report - 25 MB on standard input", shell(f"exec '{lextron}' --report - < FILE", big))]
    for name, argv in peaks:
        mib = peak_mib(argv)
        verdict(f"peak memory {name} / 16 MiB", f"{mib:.1f} MiB", mib / 16, 1.0)
    gigabyte = large_copy(big, 1 << 30)
    try:
        for name, argv in [("--list 1 GB", [lextron, "--list", gigabyte]),
                           ("--report 1 GB", [lextron, "--report", gigabyte]),
                           ("--report - 1 GB on standard input",
                            shell(f"exec '{lextron}' --report - < FILE", gigabyte))]:
            mib = peak_mib(argv)
            verdict(f"peak memory {name} / 16 MiB", f"{mib:.1f} MiB", mib / 16, 1.0)
    finally:
        os.unlink(gigabyte)
    print(f"\n{RESULTS.count(True)} held, {RESULTS.count(False)} missed")


if __name__ == "__main__":
    main()
