#!/usr/bin/env python3
"""Checks that `orvex info` reports, for every file of the shared corpus, the page count and
encryption that the corpus's files.json gives. Exits 77 (skipped) when the corpus is absent."""
import json
import os
import subprocess
import sys

PASSWORDS = {"libreoffice-writer-password.pdf": "openpassword"}


def main():
    orvex, corpus = sys.argv[1], sys.argv[2]
    listing = os.path.join(corpus, "files.json")
    if not os.path.exists(listing):
        print("corpus absent")
        return 77
    failures = 0
    for entry in json.load(open(listing))["data"]:
        name = os.path.basename(entry["path"])
        path = os.path.join(corpus, name)
        if not os.path.exists(path):
            continue
        command = [orvex, "info", "--pages", "1"]
        if name in PASSWORDS:
            command += ["--password", PASSWORDS[name]]
        result = subprocess.run(command + [path], capture_output=True, timeout=60)
        # pdfinfo's layout: "Label:" padded, then the value; encryption details follow the
        # yes in parentheses.
        lines = dict((key, value.strip()) for key, value in (
            line.split(":", 1) for line in result.stdout.decode("utf-8", "replace").splitlines()
            if ":" in line))
        want_pages = str(entry["pages"])
        want_encrypted = "yes" if entry["encrypted"] else "no"
        encrypted = lines.get("Encrypted", "").split(" ")[0]
        got = (result.returncode, lines.get("Pages"), encrypted)
        if got != (0, want_pages, want_encrypted):
            failures += 1
            print(f"{name}: expected pages {want_pages}, encrypted {want_encrypted}; got exit "
                  f"{got[0]}, pages {got[1]}, encrypted {got[2]}; "
                  f"{result.stderr.decode('utf-8', 'replace').strip()}")
    print(f"{failures} file(s) differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
