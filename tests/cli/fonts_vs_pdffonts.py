#!/usr/bin/env python3
"""Checks `orvex info --fonts` against pdffonts over a folder of PDF files.

For every file both tools can open, the set of (font name, embedded) pairs must be the same.
Files orvex cannot open are listed and skipped (or fail the run with --strict); files pdffonts
cannot read are skipped, and so are files whose page tree is lost (orvex gathers their pages
one by one; what pdffonts recovers of them is its own). Exits 77 (CTest's skip code) when pdffonts or the folder is missing.

usage: fonts_vs_pdffonts.py ORVEX CORPUS_DIR [--strict]
"""
import os
import shutil
import subprocess
import sys

SKIP = 77

# Files of the corpus that need a user password to open (from the corpus README).
PASSWORDS = {"libreoffice-writer-password.pdf": "openpassword"}


def run(command):
    result = subprocess.run(command, capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode("latin-1")


def pdffonts_pairs(path, password):
    command = ["pdffonts"]
    if password:
        command += ["-upw", password]
    code, out = run(command + [path])
    lines = out.splitlines()
    if code != 0 or len(lines) < 2 or not lines[1].startswith("---"):
        return None
    # The dashes under the header give the columns: name, type, encoding, emb, ...
    widths = [len(dashes) for dashes in lines[1].split(" ")]
    starts = [sum(widths[:i]) + i for i in range(len(widths))]
    pairs = set()
    for line in lines[2:]:
        name = line[: widths[0]].strip()
        emb = line[starts[3] : starts[3] + widths[3]].strip()
        pairs.add((name, emb == "yes"))
    return pairs


def page_tree_lost(orvex, path, password):
    command = [orvex, "info"] + (["--password", password] if password else [])
    return "Page tree:" in run(command + [path])[1]


def orvex_pairs(orvex, path, password):
    command = [orvex, "info", "--fonts"]
    if password:
        command += ["--password", password]
    code, out = run(command + [path])
    if code != 0:
        return None
    pairs = set()
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) == 7 and fields[0] == "Font":
            pairs.add((fields[1], fields[2] == "yes"))
    return pairs


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    strict = "--strict" in argv
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    orvex, corpus = args
    if shutil.which("pdffonts") is None:
        print("pdffonts is not installed: skipped")
        return SKIP
    if not os.path.isdir(corpus):
        print(f"no corpus at {corpus}: skipped")
        return SKIP

    checked, unopened, mismatched = [], [], []
    for name in sorted(os.listdir(corpus)):
        if not name.lower().endswith(".pdf"):
            continue
        path = os.path.join(corpus, name)
        password = PASSWORDS.get(name)
        expected = pdffonts_pairs(path, password)
        if expected is None:
            print(f"SKIP {name}: pdffonts cannot read it")
            continue
        if page_tree_lost(orvex, path, password):
            print(f"SKIP {name}: its page tree is lost")
            continue
        actual = orvex_pairs(orvex, path, password)
        if actual is None:
            unopened.append(name)
            print(f"SKIP {name}: orvex cannot open it")
            continue
        checked.append(name)
        if actual == expected:
            print(f"OK   {name}: {len(expected)} fonts")
            continue
        mismatched.append(name)
        print(f"FAIL {name}")
        for pair in sorted(expected - actual):
            print(f"       only pdffonts: {pair}")
        for pair in sorted(actual - expected):
            print(f"       only orvex:    {pair}")

    print(f"{len(checked)} files compared, {len(mismatched)} differ, "
          f"{len(unopened)} not opened by orvex")
    if mismatched or (strict and unopened):
        return 1
    return 0 if checked else SKIP


if __name__ == "__main__":
    sys.exit(main(sys.argv))
