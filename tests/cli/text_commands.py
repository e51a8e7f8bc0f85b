#!/usr/bin/env python3
"""`orvex text`, `orvex search` and `orvex info` as a user runs them, on PDFs written here:
the text of pages with form feeds, hits as lines and as JSON, the exit statuses (0 found,
1 nothing found, 2 error), --help on every subcommand, pdfinfo's layout for info, and that
none of text, search and info loads Qt."""
import json
import os
import subprocess
import sys
import tempfile

from pdf_file import assemble_pdf

HELVETICA = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"


def text_pdf(pages, info=b""):
    """Pages of 612 x 792 points, each a list of (x, y, text) shown in Helvetica 12."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None, HELVETICA]
    kids = []
    for lines in pages:
        content = b"".join(b"BT /F1 12 Tf 1 0 0 1 %d %d Tm (%s) Tj ET\n" % (x, y, text)
                           for x, y, text in lines)
        objects.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
        objects.append(b"<< /Type /Page /Parent 2 0 R /Contents %d 0 R >>" % len(objects))
        kids.append(b"%d 0 R" % len(objects))
    objects[1] = (b"<< /Type /Pages /Kids [%s] /Count %d /MediaBox [0 0 612 792] "
                  b"/Resources << /Font << /F1 3 0 R >> >> >>" % (b" ".join(kids), len(kids)))
    pdf = assemble_pdf(objects)
    if info:
        objects.append(info)
        pdf = assemble_pdf(objects).replace(b"/Root 1 0 R", b"/Root 1 0 R /Info %d 0 R"
                                            % len(objects))
    return pdf


class Checks:
    def __init__(self, orvex):
        self.orvex = orvex
        self.failures = []

    def run(self, *args, env=None):
        return subprocess.run([self.orvex] + list(args), capture_output=True, timeout=120,
                              env=env)

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)


def check_text(c, pdf):
    result = c.run("text", pdf)
    want = "Hello World\nthe other line\n\fPage two\n\f"
    c.expect(result.returncode == 0 and result.stdout.decode() == want,
             "text: exit %d, %r" % (result.returncode, result.stdout))
    result = c.run("text", "--pages", "2", pdf)
    c.expect(result.stdout.decode() == "Page two\n\f", "text --pages 2: %r" % result.stdout)


def check_search(c, pdf):
    result = c.run("search", "the", pdf)
    lines = result.stdout.decode().splitlines()
    c.expect(result.returncode == 0 and len(lines) == 2, "search the: %r" % result.stdout)
    c.expect(lines and lines[0].startswith("1:1:") and lines[0].endswith(":the other line"),
             "search hit line: %r" % lines)
    result = c.run("search", "--whole-words", "--case-sensitive", "--json", "World", pdf)
    hits = json.loads(result.stdout) if result.returncode == 0 else []
    c.expect(len(hits) == 1 and hits[0]["page"] == 1 and hits[0]["position"] == 7
             and hits[0]["line"] == "Hello World" and len(hits[0]["rect"]) == 4,
             "search --json: %r" % result.stdout)
    for args, status in ((["zebra"], 1), (["--json", "zebra"], 1), (["--case-sensitive", "HELLO"], 1),
                         (["", ], 1), (["--pages", "2", "Page"], 0)):
        result = c.run("search", *args, pdf)
        c.expect(result.returncode == status, "search %s: exit %d" % (args, result.returncode))
    c.expect(c.run("search", "--json", "zebra", pdf).stdout.strip() == b"[]", "empty JSON array")
    for args in (["Hello", "/nonexistent.pdf"], ["--pages", "x", "Hello", pdf], ["Hello"],
                 ["--bogus", "Hello", pdf], [b"\xff", pdf]):
        result = c.run("search", *args)
        c.expect(result.returncode == 2, "search %s: exit %d, want 2" % (args, result.returncode))


def check_info(c, pdf):
    result = c.run("info", pdf)
    out = result.stdout.decode()
    for line in ("Producer:        Orvex Tests", "CreationDate:    2022-04-03T18:05:42+02:00",
                 "Pages:           2", "Page size:       612 x 792 pts (letter)",
                 "Encrypted:       no"):
        c.expect(line in out, "info lacks %r: %r" % (line, out))
    c.expect("MediaBox" not in out, "info without --pages shows no boxes")
    out = c.run("info", "--pages", "2", pdf).stdout.decode()
    c.expect("Page    2 size:  612 x 792 pts (letter)" in out and "Page    2 MediaBox:" in out
             and "Page    1" not in out, "info --pages 2: %r" % out)


def check_help(c):
    for command in ("info", "text", "search", "render"):
        for flag in ("--help", "-h"):
            result = c.run(command, flag)
            c.expect(result.returncode == 0 and b"Usage: orvex " + command.encode() in result.stdout,
                     "%s %s: exit %d, %r" % (command, flag, result.returncode, result.stdout))


def check_no_qt(c, pdf):
    env = dict(os.environ, LD_DEBUG="libs")
    for args in (["info", pdf], ["text", pdf], ["search", "Hello", pdf]):
        result = c.run(*args, env=env)
        c.expect(b"libQt6" not in result.stderr, "%s loads Qt" % args[0])


def main():
    c = Checks(sys.argv[1])
    info = (b"<< /Producer (Orvex Tests) /CreationDate (D:20220403180542+02'00') "
            b"/Title (Tests) >>")
    with tempfile.TemporaryDirectory() as folder:
        pdf = os.path.join(folder, "text.pdf")
        with open(pdf, "wb") as file:
            file.write(text_pdf([[(72, 700, b"Hello World"), (72, 680, b"the other line")],
                                 [(72, 700, b"Page two")]], info))
        check_text(c, pdf)
        check_search(c, pdf)
        check_info(c, pdf)
        check_help(c)
        check_no_qt(c, pdf)
    for failure in c.failures:
        print(failure)
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
