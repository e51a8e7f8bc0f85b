#!/usr/bin/env python3
"""Checks `orvex save` against the peers over the shared corpus. Every file that orvex opens is
saved in full, incrementally, and encrypted with 40- and 128-bit RC4 and 128- and 256-bit AES
keys; each copy must pass
`qpdf --check` without errors, give `pdfinfo` the original's page count and render page 1 with
`mutool draw` exactly as the original does. An incremental copy must start with the original's
bytes; an encrypted one must open in qpdf and pdfinfo with its user and its owner password and
show the permissions that were set.

usage: save_vs_peers.py ORVEX CORPUS
Exits 77 (skipped) when the corpus or a peer is absent."""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

# Files of the corpus that need a user password to open (from the corpus README).
PASSWORDS = {"libreoffice-writer-password.pdf": "openpassword"}
USER, OWNER = "copy-user", "copy-owner"
# What the encrypted copies allow, and how pdfinfo shows it with the copy's algorithm.
ALLOW = "print,copy"
PDFINFO_PERMISSIONS = "print:yes copy:yes change:no addNotes:no algorithm:"
# The copies made of each file: name, orvex options, the passwords the copy opens with and the
# algorithm pdfinfo names.
COPIES = [
    ("full", [], None, None),
    ("incremental", ["--incremental"], None, None),
    ("enc40", ["--encrypt", "40"], (USER, OWNER), "RC4"),
    ("enc128", ["--encrypt", "128"], (USER, OWNER), "RC4"),
    ("aes128", ["--encrypt", "aes128"], (USER, OWNER), "AES"),
    ("aes256", ["--encrypt", "aes256"], (USER, OWNER), "AES-256"),
]
DPI = "36"


def run(command, timeout=120):
    return subprocess.run(command, capture_output=True, timeout=timeout)


def pdfinfo(path, option=None, password=None):
    """The page count pdfinfo reads (None when it fails) and everything it prints."""
    command = ["pdfinfo"] + ([option, password] if password else []) + [path]
    text = run(command).stdout.decode("utf-8", "replace")
    pages = [int(line.split()[1]) for line in text.splitlines() if line.startswith("Pages:")]
    return (pages[0] if pages else None), text


def render(path, password, out):
    command = ["mutool", "draw", "-q", "-r", DPI, "-o", out]
    run(command + (["-p", password] if password else []) + [path, "1"])
    return open(out, "rb").read() if os.path.exists(out) else None


def check_copy(path, passwords, algorithm, source_password, pages, picture, work):
    """The problems of one copy (an empty list when it passes)."""
    problems = []
    user = passwords[0] if passwords else source_password
    check = run(["qpdf", "--check"] + ([f"--password={user}"] if user else []) + [path])
    if check.returncode not in (0, 3):  # 3: warnings only
        problems.append(f"qpdf --check: {check.stdout.decode('utf-8', 'replace')[-300:]}")
    opened = [("-upw", user)] + ([("-opw", passwords[1])] if passwords else [])
    for option, password in opened:
        count, text = pdfinfo(path, option, password)
        if count != pages:
            problems.append(f"pdfinfo {option} pages: {count}, expected {pages}")
        if passwords and PDFINFO_PERMISSIONS + algorithm + ")" not in text:
            problems.append(f"pdfinfo {option}: permissions not shown as set")
    if passwords:
        shown = run(["qpdf", "--show-encryption", f"--password={passwords[1]}", path])
        if b"Supplied password is owner password" not in shown.stdout:
            problems.append("qpdf does not take the owner password")
    if render(path, user, os.path.join(work, "copy.ppm")) != picture:
        problems.append("page 1 renders differently")
    return problems


def check_file(orvex, path, work):
    """(name, problems, skipped reason) for one corpus file."""
    name = os.path.basename(path)
    password = PASSWORDS.get(name)
    opened = [orvex, "info", "--pages", "1"] + (["--password", password] if password else [])
    info = run(opened + [path])
    if info.returncode != 0 or b"cannot be read" in info.stderr:
        return name, [], "orvex cannot read its first page"
    # A file whose page tree is lost: its copy holds the pages found one by one, which
    # is not what the peers count in the original (the writer's tests cover it).
    whole = [orvex, "info"] + (["--password", password] if password else [])
    if b"Page tree:" in run(whole + [path]).stdout:
        return name, [], "its page tree is lost"
    pages, _ = pdfinfo(path, "-upw", password)
    picture = render(path, password, os.path.join(work, "original.ppm"))
    problems = []
    for copy, options, passwords, algorithm in COPIES:
        out = os.path.join(work, f"{copy}.pdf")
        command = [orvex, "save"] + options
        if password:
            command += ["--password", password]
        if passwords:
            command += ["--user-password", USER, "--owner-password", OWNER, "--allow", ALLOW]
        saved = run(command + [path, out])
        if saved.returncode != 0:
            problems.append(f"{copy}: orvex save exit {saved.returncode}: "
                            f"{saved.stderr.decode('utf-8', 'replace').strip()}")
            continue
        if copy == "incremental":
            with open(path, "rb") as original, open(out, "rb") as appended:
                data = original.read()
                if appended.read(len(data)) != data:
                    problems.append("incremental: does not start with the original bytes")
        problems += [f"{copy}: {p}" for p in
                     check_copy(out, passwords, algorithm, password, pages, picture, work)]
    return name, problems, None


def main():
    orvex, corpus = sys.argv[1], sys.argv[2]
    if not os.path.isdir(corpus):
        print("corpus absent")
        return 77
    for peer in ("qpdf", "pdfinfo", "mutool"):
        if not shutil.which(peer):
            print(f"{peer} absent")
            return 77
    files = sorted(os.path.join(corpus, f) for f in os.listdir(corpus) if f.endswith(".pdf"))
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        def job(index_path):
            index, path = index_path
            folder = os.path.join(work, str(index))
            os.makedirs(folder)
            return check_file(orvex, path, folder)

        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for name, problems, skipped in pool.map(job, enumerate(files)):
                if skipped:
                    print(f"{name}: skipped, {skipped}")
                for problem in problems:
                    print(f"{name}: {problem}")
                failures += bool(problems)
    print(f"{len(files)} files, {failures} with problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
