#!/usr/bin/env python3
"""Renders the first pages of every file of the shared corpus with `orvex render` and checks
that each run ends by itself, in time, without a crash (a signal or a sanitizer report).
A file the engine refuses may exit 1 with a message. Exits 77 (skipped) without the corpus."""
import os
import subprocess
import sys
import tempfile

PASSWORDS = {"libreoffice-writer-password.pdf": "openpassword"}


def main():
    orvex, corpus = sys.argv[1], sys.argv[2]
    pages = sys.argv[3] if len(sys.argv) > 3 else "1-3"
    timeout = float(sys.argv[4]) if len(sys.argv) > 4 else 120
    if not os.path.isdir(corpus):
        print("corpus absent")
        return 77
    failures = 0
    with tempfile.TemporaryDirectory() as out:
        for name in sorted(os.listdir(corpus)):
            if not name.endswith(".pdf"):
                continue
            command = [orvex, "render", "--dpi", "72", "--pages", pages,
                       "--out", os.path.join(out, name + "-%d.png")]
            if name in PASSWORDS:
                command += ["--password", PASSWORDS[name]]
            try:
                result = subprocess.run(command + [os.path.join(corpus, name)],
                                        capture_output=True, timeout=timeout)
            except subprocess.TimeoutExpired:
                failures += 1
                print(f"{name}: no end after {timeout} s")
                continue
            stderr = result.stderr.decode("utf-8", "replace")
            if result.returncode not in (0, 1) or "Sanitizer" in stderr or "runtime error" in stderr:
                failures += 1
                print(f"{name}: exit {result.returncode}\n{stderr[-2000:]}")
    print(f"{failures} file(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
