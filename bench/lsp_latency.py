#!/usr/bin/env python3
"""Times what an editor waits for from lextron --lsp, and what the same work
costs done by restarting lextron --report on the whole buffer.

    bench/lsp_latency.py LEXTRON [TEXT] [RUNS]

TEXT is the benchmark's corpus (bench/make_corpus.py writes 1mb.txt; a
built-in paragraph repeated to 1 MB without one), cut at a line end at 1 MB,
with one word in 500 misspelled by two letters swapped, as a text that needs
checking has them; then the same with one word in 50, a text of thousands of
diagnostics. Each figure is the median of RUNS (default 21):

  start-up      from the start of the process to the answer of initialize
  open 1 MB     from sending didOpen to receiving its publishDiagnostics
  change        one character typed in the middle of the 1 MB document:
                the server's processor time (user + system, from /proc) a
                change, and the time from sending the didChange to
                receiving its publishDiagnostics (every diagnostic of the
                document, as the protocol sends them)
  code action   from sending textDocument/codeAction to its answer
  10 MB         the server's peak memory (VmHWM) with a 10 MB document
                open, less its memory before, against the document's size
  report        lextron --report on the same 1 MB written to a file, as a
                server that checks the whole buffer again on each change
                would do for each keystroke
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

PARAGRAPH = (
    "It is a truth universally acknowledged, that a single man in possession of a good fortune, "
    "must be in want of a wife. However little known the feelings or views of such a man may be "
    "on his first entering a neighbourhood, this truth is so well fixed in the minds of the "
    "surrounding families, that he is considered the rightful property of some one or other of "
    "their daughters.\n"
)

TARGETS = {  # milliseconds, or a ratio for memory
    "start-up": 10.0, "open 1 MB": 20.0, "change, processor": 2.0, "change, published": 5.0,
    "code action": 2.0, "10 MB memory": 3.0,
}


def misspelled(word):
    for i in range(1, len(word) - 1):
        if word[i] != word[i + 1]:
            return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    return word + "q"


def document(path, size, every):
    text = open(path, encoding="utf-8", errors="replace").read() if path else PARAGRAPH * (size // len(PARAGRAPH) + 1)
    while len(text.encode()) < size:
        text += text
    text = text[:size]
    text = text[:text.rfind("\n") + 1]
    count = [0]

    def swap(m):
        count[0] += 1
        return misspelled(m.group(0)) if count[0] % every == 0 else m.group(0)
    return re.sub(r"[A-Za-z]{4,}", swap, text)


class Server:
    def __init__(self, binary):
        self.p = subprocess.Popen([binary, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL)
        self.next_id = 1

    def send(self, obj):
        data = json.dumps(obj).encode()
        self.p.stdin.write(b"Content-Length: %d\r\n\r\n" % len(data) + data)
        self.p.stdin.flush()

    def read(self):
        length = 0
        while True:
            line = self.p.stdout.readline()
            if line in (b"\r\n", b""):
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        return json.loads(self.p.stdout.read(length))

    def request(self, method, params):
        i = self.next_id
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": i, "method": method, "params": params})
        while True:
            m = self.read()
            if m.get("id") == i and "method" not in m:
                return m

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def read_bytes(self):
        length = 0
        while True:
            line = self.p.stdout.readline()
            if line in (b"\r\n", b""):
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        return self.p.stdout.read(length)

    def published(self, uri, at=None):
        """The next diagnostics of the document; at, when given, gets the
        time its bytes had all come (the client's parsing of them is its own)."""
        marker = ('"uri":' + json.dumps(uri)).encode()
        while True:
            body = self.read_bytes()
            if b'"textDocument/publishDiagnostics"' in body[:120] and marker in body[:400]:
                if at is not None:
                    at.append(time.perf_counter())
                m = json.loads(body)
                if m["params"]["uri"] == uri:
                    return m["params"]

    def processor_seconds(self):
        fields = open("/proc/%d/stat" % self.p.pid).read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def memory_kb(self, field):
        for line in open("/proc/%d/status" % self.p.pid):
            if line.startswith(field + ":"):
                return int(line.split()[1])
        return 0

    def stop(self):
        self.request("shutdown", None)
        self.notify("exit", None)
        self.p.wait(10)


def initialized(binary):
    s = Server(binary)
    s.request("initialize", {"processId": os.getpid(), "capabilities": {}})
    s.notify("initialized", {})
    return s


def ms(seconds):
    return seconds * 1000.0


def measure(binary, corpus, runs, every):
    text = document(corpus, 1_000_000, every)
    lines = text.split("\n")
    middle = len(lines) // 2
    figures = {}

    starts = []
    for _ in range(runs):
        t0 = time.perf_counter()
        s = Server(binary)
        s.request("initialize", {"processId": os.getpid(), "capabilities": {}})
        starts.append(time.perf_counter() - t0)
        s.notify("exit", None)
        s.p.wait(10)
    figures["start-up"] = ms(statistics.median(starts))

    s = initialized(binary)
    opens, diagnostics = [], []
    for run in range(runs):
        uri = "file:///bench/open%d.txt" % run
        message = {"textDocument": {"uri": uri, "languageId": "plaintext", "version": 1, "text": text}}
        data = json.dumps({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": message}).encode()
        frame = b"Content-Length: %d\r\n\r\n" % len(data) + data
        t0 = time.perf_counter()
        s.p.stdin.write(frame)
        s.p.stdin.flush()
        came = []
        diagnostics = s.published(uri, came)["diagnostics"]
        opens.append(came[0] - t0)
        s.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
        s.published(uri)
    figures["open 1 MB"] = ms(statistics.median(opens))

    uri = "file:///bench/doc.txt"
    s.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "plaintext", "version": 1, "text": text}})
    s.published(uri)
    changes, cpu = [], []
    column = len(lines[middle]) // 2
    for version in range(2, 2 + runs):
        typed = "x" if version % 2 == 0 else ""
        removed = 0 if version % 2 == 0 else 1
        change = {"textDocument": {"uri": uri, "version": version},
                  "contentChanges": [{"range": {"start": {"line": middle, "character": column},
                                                "end": {"line": middle, "character": column + removed}},
                                      "text": typed}]}
        before = s.processor_seconds()
        t0 = time.perf_counter()
        s.notify("textDocument/didChange", change)
        came = []
        s.published(uri, came)
        changes.append(came[0] - t0)
        time.sleep(0.02)
        cpu.append(s.processor_seconds() - before)
    figures["change, published"] = ms(statistics.median(changes))
    # The clock ticks of /proc are 10 ms: the processor time of many changes
    # in a row, each waited for, over their number.
    before = s.processor_seconds()
    many = 300
    for version in range(2 + runs, 2 + runs + many):
        typed = "x" if version % 2 == 0 else ""
        removed = 0 if version % 2 == 0 else 1
        s.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": version},
                                            "contentChanges": [{"range": {"start": {"line": middle, "character": column},
                                                                          "end": {"line": middle, "character": column + removed}},
                                                                "text": typed}]})
        s.published(uri)
    figures["change, processor"] = ms((s.processor_seconds() - before) / many)
    del cpu

    # The quick fixes of a misspelling in the middle of the document.
    actions = []
    near = [d for d in diagnostics if d["range"]["start"]["line"] >= middle] or diagnostics
    position = near[0]["range"]["start"] if near else {"line": 0, "character": 0}
    for _ in range(runs):
        t0 = time.perf_counter()
        s.request("textDocument/codeAction", {"textDocument": {"uri": uri},
                                              "range": {"start": position, "end": position},
                                              "context": {"diagnostics": []}})
        actions.append(time.perf_counter() - t0)
    figures["code action"] = ms(statistics.median(actions))
    s.stop()

    big = document(corpus, 10_000_000, every)
    s = initialized(binary)
    s.notify("textDocument/didOpen", {"textDocument": {"uri": "file:///bench/small.txt", "languageId": "plaintext",
                                                       "version": 1, "text": "warm teh up\n"}})
    s.published("file:///bench/small.txt")
    before = s.memory_kb("VmRSS")
    s.notify("textDocument/didOpen", {"textDocument": {"uri": uri, "languageId": "plaintext", "version": 1, "text": big}})
    big_diagnostics = len(s.published(uri)["diagnostics"])
    peak = s.memory_kb("VmHWM")
    held = s.memory_kb("VmRSS")
    s.stop()
    size_kb = len(big.encode()) / 1024
    figures["10 MB memory"] = (peak - before) / size_kb

    reports = []
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
    for _ in range(runs):
        t0 = time.perf_counter()
        subprocess.run([binary, "--report", f.name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        reports.append(time.perf_counter() - t0)
    os.unlink(f.name)
    report = ms(statistics.median(reports))

    print("1 MB of %s, one word in %d misspelled: %d diagnostics (10 MB: %d); %d runs each"
          % (corpus or "a repeated paragraph", every, len(diagnostics), big_diagnostics, runs))
    for name, target in TARGETS.items():
        value = figures[name]
        if name == "10 MB memory":
            print("  %-20s %6.2fx its size (peak %d MB over %d MB before; %d MB held after)   target %.0fx: %s"
                  % (name, value, (peak - before) // 1024, before // 1024, (held - before) // 1024, target,
                     "held" if value <= target else "MISSED"))
        else:
            print("  %-20s %8.2f ms   target %4.0f ms: %s" % (name, value, target, "held" if value <= target else "MISSED"))
    print("  side by side: a one-character change %.2f ms to its diagnostics; lextron --report restarted on the "
          "whole buffer %.2f ms (%.0fx)" % (figures["change, published"], report, report / figures["change, published"]))


def main():
    binary = sys.argv[1]
    corpus = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else None
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    # A text that needs checking, and one that is mostly misspellings (the
    # targets are for the first).
    for every in (500, 50):
        measure(binary, corpus, runs, every)

if __name__ == "__main__":
    main()
