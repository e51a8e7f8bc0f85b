#!/usr/bin/env python3
"""`orvex stamp`: a stamped copy passes qpdf --check, its text variables are replaced per page
(orvex text, and pdftotext when present, read "Page 2 of 5" on page 2), and the stamp shows
where it was placed and nowhere else (the stamped page rendered against the unstamped one).
Bad input (a missing or broken image, an unknown font, a bad page range, options that do not
fit) is a clear message and exit 1, with the source untouched and nothing written.

usage: stamp_commands.py ORVEX"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdf_file import assemble_pdf  # noqa: E402
from peer_render import read_ppm  # noqa: E402

FAILURES = []
PAGES = 5
MM = 72 / 25.4


def expect(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what)


def pages_pdf():
    kids = b" ".join(b"%d 0 R" % (4 + 2 * i) for i in range(PAGES))
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, PAGES),
               b"<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"]
    for i in range(PAGES):
        content = b"BT /F1 24 Tf 72 500 Td (Body %d) Tj ET" % (i + 1)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 3 0 R"
                       b" /Contents %d 0 R >>" % (5 + 2 * i))
        objects.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
    return assemble_pdf(objects)


def run(orvex, *args):
    return subprocess.run([orvex, *args], capture_output=True, timeout=60)


class Picture:
    """An RGB picture read from a binary PPM."""

    def __init__(self, path):
        self.width, self.height, self.data = read_ppm(path)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def row(self, y):
        return self.data[y * self.width * 3:(y + 1) * self.width * 3]


def render(orvex, pdf, page, folder):
    pattern = os.path.join(folder, "page-%d.ppm")
    result = run(orvex, "render", "--pages", str(page), "--dpi", "72", "--out", pattern, pdf)
    path = pattern % page
    if result.returncode != 0 or not os.path.exists(path):
        return None
    picture = Picture(path)
    os.remove(path)
    return picture


def changed_box(before, after):
    """The bounding box (left, top, right, bottom) of the pixels that differ, or None."""
    box = None
    for y in range(min(before.height, after.height)):
        old, new = before.row(y), after.row(y)
        if old == new:
            continue
        for x in range(min(before.width, after.width)):
            if max(abs(a - b) for a, b in zip(old[3 * x:3 * x + 3], new[3 * x:3 * x + 3])) > 24:
                box = (x, y, x, y) if box is None else (
                    min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return box


def inside(box, area):
    return box is not None and area[0] <= box[0] and area[1] <= box[1] and \
        box[2] <= area[2] and box[3] <= area[3]


def is_red(rgb):
    return rgb[0] > 200 and rgb[1] < 80 and rgb[2] < 80


def page_texts(orvex, pdf):
    result = run(orvex, "text", pdf)
    return result.stdout.decode("utf-8", "replace").split("\f")


def check_text_stamp(orvex, work, source):
    out = os.path.join(work, "text.pdf")
    result = run(orvex, "stamp", "--text", "Page <%PageNo%> of <%TotPage%>", "--pages", "2-5",
                 "--at", "20,10", "--unit", "mm", "--size", "18", "--color", "red", source, out)
    expect(result.returncode == 0, f"text stamp: exit {result.returncode} {result.stderr!r}")
    if result.returncode != 0:
        return
    if shutil.which("qpdf"):
        check = subprocess.run(["qpdf", "--check", out], capture_output=True)
        expect(check.returncode == 0, f"text stamp: qpdf --check {check.stdout[-300:]!r}")
    texts = page_texts(orvex, out)
    for page in range(1, PAGES + 1):
        wanted = f"Page {page} of {PAGES}"
        expect((wanted in texts[page - 1]) == (page != 1), f"orvex text page {page}: {texts[page - 1]!r}")
        expect(f"Body {page}" in texts[page - 1], f"page {page} lost its own text")
    if shutil.which("pdftotext"):
        peer = subprocess.run(["pdftotext", "-f", "2", "-l", "2", out, "-"], capture_output=True)
        expect(b"Page 2 of 5" in peer.stdout, f"pdftotext page 2: {peer.stdout!r}")

    before = render(orvex, source, 2, work)
    after = render(orvex, out, 2, work)
    expect(before is not None and after is not None, "text stamp: render failed")
    if before is None or after is None:
        return
    # 18-point text whose top-left corner is at 20 mm, 10 mm: about 100 points wide.
    left, top = 20 * MM, 10 * MM
    box = changed_box(before, after)
    expect(inside(box, (left - 2, top - 2, left + 130, top + 25)),
           f"text stamp drawn at {box}, placed at {left:.0f},{top:.0f}")
    red = sum(1 for y in range(int(top), int(top) + 25) for x in range(int(left), int(left) + 130)
              if is_red(after.pixel(x, y)))
    expect(red > 50, f"text stamp: {red} red pixels")
    untouched = render(orvex, out, 1, work)
    first = render(orvex, source, 1, work)
    expect(untouched is not None and first is not None and changed_box(first, untouched) is None,
           "page 1 is outside the range but changed")


def check_image_stamp(orvex, work, source):
    if not shutil.which("cjpeg"):
        print("no cjpeg: the image stamp is not checked")
        return
    blue = os.path.join(work, "blue.ppm")
    with open(blue, "wb") as f:
        f.write(b"P6 40 20 255\n" + b"\x00\x00\xff" * 800)
    picture = os.path.join(work, "blue.jpg")
    subprocess.run(["cjpeg", "-quality", "95", "-outfile", picture, blue], check=True)
    out = os.path.join(work, "image.pdf")
    result = run(orvex, "stamp", "--image", picture, "--rect", "300,400,100,50", "--pages", "3",
                 source, out)
    expect(result.returncode == 0, f"image stamp: exit {result.returncode} {result.stderr!r}")
    if result.returncode != 0:
        return
    if shutil.which("qpdf"):
        check = subprocess.run(["qpdf", "--check", out], capture_output=True)
        expect(check.returncode == 0, "image stamp: qpdf --check fails")
    before = render(orvex, source, 3, work)
    after = render(orvex, out, 3, work)
    if before is None or after is None:
        expect(False, "image stamp: render failed")
        return
    box = changed_box(before, after)
    expect(inside(box, (299, 399, 401, 451)) and box[0] <= 301 and box[3] >= 448,
           f"image stamp drawn at {box}, placed at 300,400 100x50")
    r, g, b = after.pixel(350, 425)
    expect(b > 200 and r < 60 and g < 60, f"image stamp: middle pixel {r},{g},{b}")


def check_bad_input(orvex, work, source):
    original = open(source, "rb").read()
    existing = os.path.join(work, "existing.pdf")
    with open(existing, "wb") as f:
        f.write(b"keep me")
    not_jpeg = os.path.join(work, "fake.jpg")
    with open(not_jpeg, "wb") as f:
        f.write(b"GIF89a not really")
    names = sorted(os.listdir(work))
    text = ["--text", "x"]
    for what, args, message in [
        ("missing image", ["--image", os.path.join(work, "none.jpg"), "--rect", "0,0,9,9"],
         "Cannot open image file"),
        ("not a JPEG", ["--image", not_jpeg, "--rect", "0,0,9,9"], "Invalid JPEG image"),
        ("unknown font", text + ["--font", "Nope Sans"], "Unknown font (Nope Sans)"),
        ("reversed range", text + ["--pages", "4-2"], "Invalid page range (4-2)"),
        ("page past the end", text + ["--pages", "7"], "Invalid page number (7)"),
        ("range past the end", text + ["--pages", "1-9"], "Invalid page range (1-9)"),
        ("bad colour", text + ["--color", "reddish"], "--color"),
        ("bad unit", text + ["--unit", "cubits"], "--unit"),
        ("bad position", text + ["--at", "1"], "--at"),
        ("image without a box", ["--image", not_jpeg], "--rect"),
        ("nothing to stamp", [], "--text or --image"),
    ]:
        result = run(orvex, "stamp", *args, source, existing)
        error = result.stderr.decode("utf-8", "replace")
        expect(result.returncode == 1, f"{what}: exit {result.returncode}")
        expect(error.startswith("orvex stamp: ") and message in error,
               f"{what}: message {error!r} lacks {message!r}")
        expect(open(existing, "rb").read() == b"keep me", f"{what}: existing file replaced")
        expect(sorted(os.listdir(work)) == names, f"{what}: files left {os.listdir(work)}")
    expect(open(source, "rb").read() == original, "the source changed")
    usage = run(orvex, "stamp", "--help")
    expect(usage.returncode == 0 and b"Usage: orvex stamp" in usage.stdout, "stamp --help")


def main():
    orvex = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "in.pdf")
        with open(source, "wb") as f:
            f.write(pages_pdf())
        check_text_stamp(orvex, work, source)
        check_image_stamp(orvex, work, source)
        bad = os.path.join(work, "bad")
        os.mkdir(bad)
        shutil.copy(source, os.path.join(bad, "in.pdf"))
        check_bad_input(orvex, bad, os.path.join(bad, "in.pdf"))
    print(f"{len(FAILURES)} failure(s)")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
