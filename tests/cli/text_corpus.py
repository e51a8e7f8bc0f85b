#!/usr/bin/env python3
"""Runs `orvex text` and `orvex search` over every file of the shared corpus and checks that
each run ends by itself, in time, without a crash (a signal or a sanitizer report). A file the
engine refuses may end with its error status (text 1, search 2). Exits 77 (skipped) without the
corpus."""
import os
import subprocess
import sys

PASSWORDS = {"libreoffice-writer-password.pdf": "openpassword"}


def run(command, allowed, timeout):
    try:
        result = subprocess.run(command, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return f"no end after {timeout} s"
    stderr = result.stderr.decode("utf-8", "replace")
    if result.returncode not in allowed or "Sanitizer" in stderr or "runtime error" in stderr:
        return f"exit {result.returncode}\n{stderr[-2000:]}"
    return None


def main():
    orvex, corpus = sys.argv[1], sys.argv[2]
    timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 300
    if not os.path.isdir(corpus):
        print("corpus absent")
        return 77
    failures = 0
    for name in sorted(os.listdir(corpus)):
        if not name.endswith(".pdf"):
            continue
        password = ["--password", PASSWORDS[name]] if name in PASSWORDS else []
        path = os.path.join(corpus, name)
        for command, allowed in (([orvex, "text"] + password + [path], (0, 1)),
                                 ([orvex, "search", "--json", "e"] + password + [path], (0, 1, 2)),
                                 ([orvex, "search", "--whole-words", "Die"] + password + [path],
                                  (0, 1, 2))):
            problem = run(command, allowed, timeout)
            if problem:
                failures += 1
                print(f"{name}: {' '.join(command[1:3])}: {problem}")
    print(f"{failures} run(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
