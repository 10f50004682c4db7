#!/usr/bin/env python3
"""lextron --lsp as a process, fed bytes that a client should never send:
each case says what the server must do (answer, go on, end with a status
and a line on standard error) and none may crash it, hang it or grow it
without bound.

    stream_test.py LEXTRON_BINARY
"""
import json
import os
import select
import subprocess
import sys
import tempfile
import time

BIN = sys.argv[1]
failures = []
cases = [0]


def framed(obj):
    data = obj if isinstance(obj, bytes) else json.dumps(obj).encode()
    return b"Content-Length: %d\r\n\r\n" % len(data) + data


def request(i, method, params=None):
    return framed({"jsonrpc": "2.0", "id": i, "method": method, "params": params})


def notify(method, params=None):
    return framed({"jsonrpc": "2.0", "method": method, "params": params})


INIT = request(1, "initialize", {"capabilities": {}}) + notify("initialized", {})
# The server publishes once no message is waiting: waiting for the
# diagnostics after the opening lets it.
PUBLISHED = object()
OPEN = notify("textDocument/didOpen", {"textDocument": {"uri": "file:///t.txt", "languageId": "plaintext",
                                                         "version": 1, "text": "teh wrold\n"}})
SHUTDOWN_EXIT = request(99, "shutdown") + notify("exit")


def messages(out):
    found = []
    while out:
        head, sep, rest = out.partition(b"\r\n\r\n")
        if not sep:
            break
        n = int(head.split(b":")[1])
        found.append(json.loads(rest[:n]))
        out = rest[n:]
    return found


def peak_memory_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    return 0


def run(name, chunks, want_status, check, timeout=30, most_memory_mb=None):
    """Writes the chunks (bytes, or a number of seconds to wait), closes the
    input and waits for the end."""
    cases[0] += 1
    home = tempfile.mkdtemp()
    env = dict(os.environ, HOME=home)
    p = subprocess.Popen([BIN, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=env)
    out = bytearray()
    err = bytearray()
    start = time.time()
    try:
        for chunk in chunks:
            if chunk is PUBLISHED or isinstance(chunk, (int, float)):
                end = time.time() + (10 if chunk is PUBLISHED else chunk)
                while time.time() < end and not (chunk is PUBLISHED and b"publishDiagnostics" in out):
                    ready, _, _ = select.select([p.stdout, p.stderr], [], [], max(0.0, end - time.time()))
                    for f in ready:
                        data = os.read(f.fileno(), 1 << 20)
                        (out if f is p.stdout else err).extend(data)
                continue
            view = memoryview(chunk)
            while view:
                ready_r, ready_w, _ = select.select([p.stdout, p.stderr], [p.stdin], [], 10)
                for f in ready_r:
                    data = os.read(f.fileno(), 1 << 20)
                    (out if f is p.stdout else err).extend(data)
                if ready_w:
                    n = os.write(p.stdin.fileno(), view[:1 << 16])
                    view = view[n:]
        if most_memory_mb is not None:
            time.sleep(0.5)
            peak = peak_memory_mb(p.pid)
            if peak > most_memory_mb:
                failures.append("%s: the server took %d MB (at most %d)" % (name, peak, most_memory_mb))
        p.stdin.close()
        while time.time() - start < timeout:
            ready, _, _ = select.select([p.stdout, p.stderr], [], [], 1)
            done = False
            for f in ready:
                data = os.read(f.fileno(), 1 << 20)
                if not data:
                    done = f is p.stdout
                (out if f is p.stdout else err).extend(data)
            if done or p.poll() is not None:
                break
        status = p.wait(timeout=max(1, timeout - (time.time() - start)))
    except (subprocess.TimeoutExpired, BrokenPipeError) as e:
        p.kill()
        failures.append("%s: %r" % (name, e))
        return
    out.extend(p.stdout.read())
    err.extend(p.stderr.read())
    if status != want_status:
        failures.append("%s: status %r (want %r); stderr %r" % (name, status, want_status, bytes(err[-300:])))
    try:
        problem = check(messages(bytes(out)), err.decode("utf-8", "replace"))
    except Exception as e:  # noqa: BLE001 - any fault of the check is a failure to report
        problem = "the check failed: %r" % e
    if problem:
        failures.append("%s: %s" % (name, problem))


def answered(msgs, i):
    return [m for m in msgs if m.get("id") == i and "method" not in m]


def ok_shutdown(msgs, err):
    if not answered(msgs, 99) or "error" in answered(msgs, 99)[0]:
        return "no answer to shutdown after the bad input"
    if not any(m.get("method") == "textDocument/publishDiagnostics" for m in msgs):
        return "no diagnostics"
    return None


def with_error(code):
    def check(msgs, err):
        if not any(m.get("id") is None and m.get("error", {}).get("code") == code for m in msgs):
            return "no error %d with an id of null: %r" % (code, msgs[-3:])
        return ok_shutdown(msgs, err)
    return check


def said(text):
    def check(msgs, err):
        if text not in err:
            return "standard error does not say %r: %r" % (text, err[-300:])
        return None
    return check


def both(*checks):
    def check(msgs, err):
        for c in checks:
            problem = c(msgs, err)
            if problem:
                return problem
        return None
    return check


NEXT = request(2, "textDocument/diagnostic", {"textDocument": {"uri": "file:///t.txt"}})

run("a body that is no JSON", [INIT, OPEN, PUBLISHED, b"Content-Length: 9\r\n\r\n{not json", SHUTDOWN_EXIT], 0,
    with_error(-32700))
run("a Content-Length too short", [INIT, OPEN, PUBLISHED, b'Content-Length: 4\r\n\r\n{"jsonrpc":"2.0","method":"x"}',
                                   SHUTDOWN_EXIT], 0, with_error(-32700))
run("a Content-Length too long, with a message after it",
    [INIT, OPEN, PUBLISHED, b'Content-Length: 400\r\n\r\n{"jsonrpc":"2.0","method":"x"}', SHUTDOWN_EXIT], 0,
    with_error(-32700))
run("a Content-Length too long, the client waiting", [INIT, OPEN, PUBLISHED, b'Content-Length: 400\r\n\r\n{"a":1}', 3.0,
                                                      SHUTDOWN_EXIT], 0,
    both(with_error(-32700), said("stopped before its Content-Length")))
run("junk between messages", [INIT, OPEN, PUBLISHED, b"hello there\r\n\r\n", b"\x00\xff\xfe garbage", SHUTDOWN_EXIT], 0,
    both(ok_shutdown, said("no message")))
run("a header without a length", [INIT, OPEN, PUBLISHED, b"Content-Type: x\r\n\r\n", SHUTDOWN_EXIT], 0, ok_shutdown)
run("bytes that are no UTF-8 in a text",
    [INIT, b'Content-Length: 119\r\n\r\n{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":'
           b'{"uri":"file:///t.txt","text":"caf\xe9 teh\\n"}}}', PUBLISHED, SHUTDOWN_EXIT], 0,
    both(ok_shutdown, said("no UTF-8")))


def big_message_check(msgs, err):
    if "larger than" not in err:
        return "standard error does not name the message too large: %r" % err[-300:]
    return ok_shutdown(msgs, err)


big = b'{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"x":"' + b"a" * (100 << 20) + b'"}}'
run("a message of 100 MB", [INIT, OPEN, PUBLISHED, b"Content-Length: %d\r\n\r\n" % len(big), big, SHUTDOWN_EXIT], 0,
    both(with_error(-32700), big_message_check), timeout=120, most_memory_mb=60)
del big

run("the input ends inside a header", [INIT, OPEN, PUBLISHED, b"Content-Length: 50\r\n"], 1,
    both(said("after a message's header"), said("without exit")))
run("the input ends inside a body", [INIT, OPEN, PUBLISHED, b'Content-Length: 50\r\n\r\n{"jsonrpc"'], 1,
    said("inside a message"))
run("the input ends without exit", [INIT, OPEN], 1, said("without exit"))
run("exit without shutdown", [INIT, OPEN, PUBLISHED, notify("exit")], 1, lambda m, e: None)
run("shutdown and exit", [INIT, OPEN, PUBLISHED, SHUTDOWN_EXIT], 0, ok_shutdown)
run("messages before initialize", [NEXT, INIT, OPEN, PUBLISHED, SHUTDOWN_EXIT], 0,
    lambda m, e: None if answered(m, 2) and answered(m, 2)[0]["error"]["code"] == -32002 else "no -32002: %r" % m[:2])


def cancelled(msgs, err):
    a = answered(msgs, 2)
    if not a or a[0].get("error", {}).get("code") != -32800:
        return "the cancelled request was answered %r" % a
    return ok_shutdown(msgs, err)


run("a request cancelled at once", [INIT, OPEN, PUBLISHED, NEXT + notify("$/cancelRequest", {"id": 2}), SHUTDOWN_EXIT], 0,
    cancelled)

# --stdio, which some clients add, and the answer to initialize soon after the start.
start = time.time()
p = subprocess.Popen([BIN, "--lsp", "--stdio"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                     stderr=subprocess.DEVNULL)
p.stdin.write(INIT)
p.stdin.flush()
head = p.stdout.readline()
if not head.startswith(b"Content-Length:"):
    failures.append("--lsp --stdio: no answer to initialize: %r" % head)
p.stdin.write(SHUTDOWN_EXIT)
p.stdin.close()
if p.wait(10) != 0:
    failures.append("--lsp --stdio: status %r after shutdown and exit" % p.returncode)

# A client that stops reading and goes away: the server ends, told, without a signal.
p = subprocess.Popen([BIN, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
p.stdout.close()
try:
    p.stdin.write(INIT + OPEN)
    p.stdin.close()
except BrokenPipeError:
    pass
status = p.wait(10)
err = p.stderr.read().decode()
if status != 1 or "cannot be written" not in err:
    failures.append("a client gone: status %r, stderr %r (want 1 and a line)" % (status, err))

for f in failures:
    print(f)
cases[0] += 2  # --stdio, a client gone
print("%d passed, %d failed" % (max(0, cases[0] - len(failures)), len(failures)))
sys.exit(1 if failures else 0)
