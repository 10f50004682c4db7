"""The report's SARIF log, validated against the published SARIF 2.1.0
schema, on documents whose names hold spaces, UTF-8, control bytes, bytes
that are no UTF-8 and the characters that URIs reserve, and whose lines hold
characters of one, two and four bytes: every result's URI must name its file
again once decoded, and its columns must be the UTF-16 units that the
document's own text gives before and after the word (the JSON form's byte
columns, converted here on their own). A log of no result and a log of a run
that could not read a file must validate too.

    sarif_log.py LEXTRON SCHEMA
"""
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse

import jsonschema

lextron, schema_path = os.path.abspath(sys.argv[1]), sys.argv[2]
schema = json.load(open(schema_path))
validator = jsonschema.Draft4Validator(schema)
failures = []


def fail(what):
    failures.append(what)


def run(args, cwd):
    env = dict(os.environ)
    env.pop("LEXTRON", None)
    return subprocess.run([lextron] + args, cwd=cwd, env=env, capture_output=True)


def check_valid(log, what):
    errors = sorted(validator.iter_errors(log), key=lambda e: list(e.path))
    for error in errors[:5]:
        fail(f"{what}: {'/'.join(map(str, error.path))}: {error.message}")
    if log.get("version") != "2.1.0":
        fail(f"{what}: version {log.get('version')!r}")


def utf16_units(data):
    return len(data.decode("utf-8").encode("utf-16-le")) // 2


with tempfile.TemporaryDirectory() as top:
    os.mkdir(os.path.join(top, ".git"))
    names = [b"plain.txt", "caf\u00e9 notes.txt".encode(), b"ctl\x1b[31m\x07.txt", b"bad\xff\xfe.txt",
             b"odd:#?%&name.md", b"sub dir/deep.txt"]
    text = ("Teh line.\ncaf\u00e9 \u00e9t\u00e9 wrold and \U0001F600 teh.\n"
            "A joined zorb-\nlax word and na\u00efve qzxfrob.\n\tTabbed teh\n").encode()
    os.mkdir(os.path.join(top.encode(), b"sub dir"))
    for name in names:
        with open(os.path.join(top.encode(), name), "wb") as f:
            f.write(text)
    args = [os.fsdecode(name) for name in names]
    sarif = run(["--report", "--format", "sarif", "--guesses", "2"] + args, top)
    if sarif.returncode != 1:
        fail(f"--format sarif: status {sarif.returncode}: {sarif.stderr[:300]!r}")
    log = json.loads(sarif.stdout)
    check_valid(log, "the report's log")
    results = log["runs"][0]["results"]
    json_lines = run(["--report", "--format", "json", "--guesses", "2"] + args, top).stdout.splitlines()
    places = [json.loads(line) for line in json_lines if line.strip()]
    places = [p for p in places if p["type"] == "word"]
    if len(results) != len(places) or not results:
        fail(f"{len(results)} results, {len(places)} words in the JSON form")
    lines = text.split(b"\n")
    for result, place in zip(results, places):
        location = result["locations"][0]["physicalLocation"]
        uri = location["artifactLocation"]["uri"]
        named = urllib.parse.unquote_to_bytes(uri)
        if named not in names:
            fail(f"the URI {uri!r} names {named!r}, no file of the report")
        region = location["region"]
        start = lines[place["line"] - 1][:place["column"] - 1]
        end_line = lines[place["end_line"] - 1][:place["end_column"] - 1]
        want = (place["line"], utf16_units(start) + 1, place["end_line"], utf16_units(end_line) + 1)
        got = (region["startLine"], region["startColumn"], region.get("endLine", region["startLine"]),
               region["endColumn"])
        if got != want:
            fail(f"{uri} {place['word']}: region {got}, want {want} from the bytes")
        if place["word"] not in result["message"]["text"]:
            fail(f"{uri}: message {result['message']['text']!r} does not name {place['word']!r}")
        if result["ruleId"] != "unknown-word":
            fail(f"{uri}: rule {result['ruleId']!r}")
    joined = [p for p in places if p["word"] == "zorblax"]
    if not joined or joined[0]["end_line"] != joined[0]["line"] + 1:
        fail(f"the joined word zorb-/lax: {joined[:1]}")

    clean = os.path.join(top, "clean.txt")
    with open(clean, "w") as f:
        f.write("The cat sat on the mat.\n")
    none = run(["--report", "--format", "sarif", "clean.txt"], top)
    log = json.loads(none.stdout)
    check_valid(log, "a log of no result")
    if none.returncode != 0 or log["runs"][0]["results"] != []:
        fail(f"a clean file: status {none.returncode}, results {log['runs'][0]['results']}")

    missing = run(["--report", "--format", "sarif", "clean.txt", "missing.txt"], top)
    log = json.loads(missing.stdout)
    check_valid(log, "a log of a run that failed")
    if missing.returncode != 2 or log["runs"][0]["invocations"][0]["executionSuccessful"] is not False:
        fail(f"a missing file: status {missing.returncode}, invocations {log['runs'][0]['invocations']}")

for failure in failures:
    print("FAIL:", failure)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
