#!/usr/bin/env python3
"""`orvex save` when things go wrong: an output place that cannot take the file, a source with
damaged stream data, options that do not fit, a wrong password, a file that is no PDF, and a
save onto the very file being read. Every failure is a clear message and exit code 1, with
nothing created and nothing replaced.

usage: save_bad_input.py ORVEX"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdf_file import assemble_pdf  # noqa: E402

FAILURES = []


def expect(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what)


def save(orvex, *args, user=None):
    command = [orvex, "save", *args]
    if user is not None:
        # The permission checks of a folder do not apply to the superuser: run as another user.
        command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + command
    return subprocess.run(command, capture_output=True, timeout=60)


def one_page(content, extra=b""):
    return assemble_pdf([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
        b"<< /Length %d %s >>\nstream\n%s\nendstream" % (len(content), extra, content),
    ])


def fails_cleanly(result, folder, names_before, what, message=None):
    text = result.stderr.decode("utf-8", "replace")
    expect(result.returncode == 1, f"{what}: exit {result.returncode}")
    expect(text.startswith("orvex save: "), f"{what}: no message ({text!r})")
    if message:
        expect(message in text, f"{what}: message {text!r} lacks {message!r}")
    expect(sorted(os.listdir(folder)) == names_before, f"{what}: files left {os.listdir(folder)}")


def main():
    orvex = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o755)
        source = os.path.join(work, "in.pdf")
        with open(source, "wb") as f:
            f.write(one_page(b"0 0 m 50 50 l S"))
        os.chmod(source, 0o644)
        names = ["in.pdf"]

        result = save(orvex, source, os.path.join(work, "missing", "out.pdf"))
        fails_cleanly(result, work, names, "missing folder", "Could not create file")

        locked = os.path.join(work, "locked")
        os.mkdir(locked, 0o555)
        if os.geteuid() == 0 and not shutil.which("setpriv"):
            print("no setpriv: the unwritable folder is not checked as root")
        else:
            user = "65534" if os.geteuid() == 0 else None
            result = save(orvex, source, os.path.join(locked, "out.pdf"), user=user)
            fails_cleanly(result, locked, [], "unwritable folder", "Could not create file")

        # Options that do not fit, a wrong password, no PDF: nothing is made, and a file that
        # is already there stays as it is.
        existing = os.path.join(work, "existing.pdf")
        with open(existing, "wb") as f:
            f.write(b"keep me")
        names = sorted(names + ["existing.pdf", "locked"])
        encrypted = os.path.join(work, "secret.pdf")
        subprocess.run([orvex, "save", "--encrypt", "128", "--user-password", "u", source,
                        encrypted], capture_output=True, check=True)
        names = sorted(names + ["secret.pdf"])
        not_pdf = os.path.join(work, "notes.txt")
        with open(not_pdf, "w") as f:
            f.write("just text\n")
        names = sorted(names + ["notes.txt"])
        for what, args, message in [
            ("incremental with new encryption", ["--incremental", "--encrypt", "40", source],
             "full save"),
            ("wrong password", ["--password", "nope", encrypted], "Password required"),
            ("not a PDF", [not_pdf], None),
            ("unknown permission", ["--encrypt", "40", "--allow", "everything", source], None),
        ]:
            result = save(orvex, *args, existing)
            fails_cleanly(result, work, names, what, message)
            expect(open(existing, "rb").read() == b"keep me", f"{what}: existing file replaced")

        # Damaged Flate data is copied as it is stored, never cut short by the decoder.
        damaged = zlib.compress(b"0 0 m 50 50 l S " * 40)[:30] + b"\x00garbage\xff"
        broken = os.path.join(work, "broken.pdf")
        with open(broken, "wb") as f:
            f.write(one_page(damaged, b"/Filter /FlateDecode"))
        copy = os.path.join(work, "broken-copy.pdf")
        result = save(orvex, broken, copy)
        expect(result.returncode == 0, f"damaged stream: exit {result.returncode}")
        copied = open(copy, "rb").read() if os.path.exists(copy) else b""
        expect(b"stream\r\n" + damaged + b"\r\nendstream" in copied,
               "damaged stream: bytes not copied unchanged")

        # Saving onto the file being read, in full and incrementally.
        for options in ([], ["--incremental"]):
            before = open(source, "rb").read()
            result = save(orvex, *options, source, source)
            expect(result.returncode == 0, f"onto itself {options}: exit {result.returncode}")
            after = open(source, "rb").read()
            expect(after.startswith(b"%PDF-1."), f"onto itself {options}: no PDF")
            if options:
                expect(after.startswith(before), "onto itself incrementally: original changed")
            if shutil.which("qpdf"):
                check = subprocess.run(["qpdf", "--check", source], capture_output=True)
                expect(check.returncode == 0, f"onto itself {options}: qpdf --check fails")
            expect(stat.S_IMODE(os.stat(source).st_mode) == 0o644,
                   f"onto itself {options}: mode changed")
    print(f"{len(FAILURES)} failure(s)")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
