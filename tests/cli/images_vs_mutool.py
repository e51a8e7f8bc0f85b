#!/usr/bin/env python3
"""Puts the JPEG 2000 and JBIG2 test images on one-page PDFs, each image pixel as a square
of CELL x CELL points, renders the pages at 72 dpi with `orvex render` and `mutool draw`,
and checks that the two agree at the centre of every square, where neither renderer's
smoothing reaches. Exits 77 (skipped) without mutool.

Left out on purpose: JPEG 2000 files whose colour the file leaves open (a bare codestream of
subsampled components, which orvex reads as YCbCr, and four components with SMaskInData but
no channel definition, which orvex reads as RGB and opacity), and CMYK images, whose
conversion to RGB is the engine's own rather than mutool's plain complement."""
import os
import shutil
import sys
import tempfile

from pdf_file import assemble_pdf
from peer_render import read_ppm, render_pair

CELL = 21  # odd, so that a device pixel sits on the centre of each square
TOLERANCE = 3  # per channel, 0-255

JPX = [
    ("gray8.jp2", b""),
    ("gray16.jp2", b""),
    ("rgb8.jp2", b""),
    ("rgb8.jp2", b"/ColorSpace /DeviceRGB"),
]
JBIG2 = [
    ("generic", b""),
    ("generic", b"/Decode [1 0]"),
    ("text", b"/DecodeParms << /JBIG2Globals 6 0 R >>"),
]


def pbm_size(path):
    fields = open(path, "rb").read(64).split()
    return int(fields[1]), int(fields[2])


def jp2_size(path):
    data = open(path, "rb").read()
    at = data.index(b"ihdr") + 4  # height, then width, as 32-bit big-endian numbers
    return int.from_bytes(data[at + 4:at + 8], "big"), int.from_bytes(data[at:at + 4], "big")


def build_pdf(width, height, image_dict, data, globals_data=None):
    """A page of width x height squares showing one image XObject."""
    stream = b"<< /Length %d >>\nstream\n%s\nendstream"
    content = b"q %d 0 0 %d 0 0 cm /Im Do Q" % (width * CELL, height * CELL)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents 4 0 R "
        b"/Resources << /XObject << /Im 5 0 R >> >> >>" % (width * CELL, height * CELL),
        stream % (len(content), content),
        b"<< /Type /XObject /Subtype /Image /Width %d /Height %d %s /Length %d >>\n"
        b"stream\n%s\nendstream" % (width, height, image_dict, len(data), data),
    ]
    if globals_data is not None:
        objects.append(stream % (len(globals_data), globals_data))
    return assemble_pdf(objects)


def cases(data_dir):
    for name, extra in JPX:
        path = os.path.join(data_dir, "jpx", name)
        width, height = jp2_size(path)
        yield (f"{name} {extra.decode()}", width, height,
               b"/Filter /JPXDecode " + extra, open(path, "rb").read(), None)
    for name, extra in JBIG2:
        base = os.path.join(data_dir, "jbig2", name)
        width, height = pbm_size(base + ".pbm")
        globals_data = None
        if b"JBIG2Globals" in extra:
            globals_data = open(base + "_globals.jb2", "rb").read()
        yield (f"{name}.jb2 {extra.decode()}", width, height,
               b"/Filter /JBIG2Decode /ColorSpace /DeviceGray /BitsPerComponent 1 " + extra,
               open(base + ".jb2", "rb").read(), globals_data)


def compare(first, second):
    """The largest channel difference over the square centres, or a text on a size mismatch."""
    width, height, a = read_ppm(first)
    other_width, other_height, b = read_ppm(second)
    if (width, height) != (other_width, other_height):
        return f"sizes {width}x{height} and {other_width}x{other_height}"
    worst = 0
    for y in range(CELL // 2, height, CELL):
        for x in range(CELL // 2, width, CELL):
            at = (y * width + x) * 3
            worst = max(worst, *(abs(a[at + i] - b[at + i]) for i in range(3)))
    return worst


def main():
    orvex, data_dir = sys.argv[1], sys.argv[2]
    mutool = shutil.which("mutool")
    if not mutool:
        print("mutool absent")
        return 77
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for index, (label, width, height, image_dict, data, globals_data) in enumerate(
                cases(data_dir)):
            pdf = os.path.join(tmp, f"{index}.pdf")
            with open(pdf, "wb") as f:
                f.write(build_pdf(width, height, image_dict, data, globals_data))
            ours, theirs = os.path.join(tmp, f"{index}-o.ppm"), os.path.join(tmp, f"{index}-m.ppm")
            failure = render_pair(orvex, mutool, pdf, ours, theirs)
            if failure:
                print(f"{label}: {failure}")
                failures += 1
            else:
                worst = compare(ours, theirs)
                ok = isinstance(worst, int) and worst <= TOLERANCE
                print(f"{label}: {'ok' if ok else 'differs'} ({worst})")
                failures += not ok
    print(f"{failures} image(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
