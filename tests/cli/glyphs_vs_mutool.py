#!/usr/bin/env python3
"""Draws text from the small fonts of tests/data/fonts, one generated PDF per way of finding a
glyph (TrueType maps by glyph name, Mac code, symbol range and post name; CID-keyed CFF, bare
and in OpenType; CID TrueType with and without a CIDToGIDMap; a CFF built-in encoding; Type 3
font matrices and word spacing), renders each page at 72 dpi with `orvex render` and
`mutool draw`, and checks that the two agree pixel for pixel up to the antialiased edges.
Every glyph of those fonts is a distinct pattern of bars, so a wrong glyph, a missing one or a
misplaced one shows. Exits 77 (skipped) without mutool."""
import os
import shutil
import sys
import tempfile

from pdf_file import assemble_pdf
from peer_render import read_ppm, render_pair

SIZE = 100  # points: one font unit of 1000 per em is 0.1 pixel at 72 dpi
MARGIN = 20
DIFFERENT = 96  # a pixel differs when a channel is further apart than this, 0-255
ALLOWED = 0.01  # share of inked pixels that may differ (antialiased edges)

WIN_ANSI_QUOTES = b"ABC\x93\x95\xe9"  # quotedblleft, bullet, eacute in WinAnsiEncoding


def stream(dictionary, data):
    return b"<< %s /Length %d >>\nstream\n%s\nendstream" % (dictionary, len(data), data)


def hexstring(values):
    return b"<" + b"".join(b"%04X" % v for v in values) + b">"


def literal(data):
    escaped = data.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")
    return b"(" + escaped + b")"


def page_pdf(content, glyphs, font_objects):
    """A page wide enough for glyphs glyphs at SIZE, showing content with font objects from
    number 5 on (object 5 is the font /F1, and may refer to the later ones)."""
    width = 2 * MARGIN + glyphs * SIZE * 3 // 2
    height = 2 * MARGIN + SIZE
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>" % (width, height),
        stream(b"", content),
    ] + font_objects
    return assemble_pdf(objects)


def show(shown, glyphs, before=b""):
    """Content showing shown (a PDF string) at SIZE."""
    return b"BT /F1 %d Tf %s %d %d Td %s Tj ET" % (SIZE, before, MARGIN, MARGIN + 10, shown), glyphs


def simple_truetype(program, flags, encoding=None, subtype=b"TrueType", font_file=b"FontFile2",
                    file_dict=b""):
    """Objects 5.. of a simple font over program with every width 1000."""
    entries = b"/Encoding %s" % encoding if encoding else b""
    return [
        b"<< /Type /Font /Subtype /%s /BaseFont /ABCDEF+Bars /FirstChar 0 /LastChar 255 "
        b"/Widths [%s] %s /FontDescriptor 6 0 R >>" % (subtype, b" ".join([b"1000"] * 256),
                                                       entries),
        b"<< /Type /FontDescriptor /FontName /ABCDEF+Bars /Flags %d /FontBBox [0 0 1000 1000] "
        b"/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /%s 7 0 R >>"
        % (flags, font_file),
        stream(file_dict, program),
    ]


def cid_font(program, subtype, font_file, file_dict=b"", cid_to_gid=None):
    """Objects 5.. of an Identity-H Type0 font over program, without ToUnicode."""
    map_entry = b"/CIDToGIDMap 9 0 R" if cid_to_gid is not None else b""
    objects = [
        b"<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Bars /Encoding /Identity-H "
        b"/DescendantFonts [6 0 R] >>",
        b"<< /Type /Font /Subtype /%s /BaseFont /ABCDEF+Bars /CIDSystemInfo << /Registry (Adobe) "
        b"/Ordering (Japan1) /Supplement 6 >> /DW 1000 /FontDescriptor 7 0 R %s >>"
        % (subtype, map_entry),
        b"<< /Type /FontDescriptor /FontName /ABCDEF+Bars /Flags 4 /FontBBox [0 0 1000 1000] "
        b"/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /%s 8 0 R >>"
        % font_file,
        stream(file_dict, program),
    ]
    if cid_to_gid is not None:
        objects.append(stream(b"", b"".join(gid.to_bytes(2, "big") for gid in cid_to_gid)))
    return objects


def bar_proc(bars):
    """A Type 3 glyph procedure filling rectangles (x, y, w, h) in glyph space."""
    body = b" ".join(b"%d %d %d %d re" % bar for bar in bars)
    return stream(b"", b"1000 0 d0 " + body + b" f")


def type3_font(matrix, widths_scale):
    """Objects 5.. of a Type 3 font with glyphs /a /b and /space at codes 97, 98 and 32,
    drawn in a glyph space of 1 / widths_scale units per em."""
    unit = round(1 / widths_scale)
    w = unit  # every glyph is one em wide
    a = [(unit // 10, 0, unit // 5, unit * 6 // 10)]
    b = [(unit // 10, 0, unit * 7 // 10, unit // 5), (unit // 2, 0, unit // 5, unit * 7 // 10)]
    return [
        b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 %d %d] /FontMatrix [%s] "
        b"/CharProcs << /a 6 0 R /b 7 0 R /space 8 0 R >> "
        b"/Encoding << /Type /Encoding /Differences [32 /space 97 /a /b] >> "
        b"/FirstChar 32 /LastChar 98 /Widths [%s] >>"
        % (unit, unit, b" ".join(b"%g" % v for v in matrix),
           b" ".join(b"%d" % (w if code in (32, 97, 98) else 0) for code in range(32, 99))),
        bar_proc(a),
        bar_proc(b),
        stream(b"", b"%d 0 d0" % w),
    ]


def fixture(data_dir, name):
    with open(os.path.join(data_dir, "fonts", name), "rb") as f:
        return f.read()


def cases(data_dir):
    """(label, content and glyph count, font objects) of every case."""
    ttf = {name: fixture(data_dir, f"tt_{name}.ttf")
           for name in ("unicode", "mac", "symbol", "nocmap")}
    cid_ttf = fixture(data_dir, "cid.ttf")
    cid_cff = fixture(data_dir, "cid_keyed.cff")
    cid_otf = fixture(data_dir, "cid_keyed.otf")
    type1c = fixture(data_dir, "type1c.cff")
    win_ansi = b"/WinAnsiEncoding"
    differences = b"<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [1 /C /A /B " \
                  b"/bullet /eacute] >>"
    cids = [17, 843, 7887, 5]  # the last is not in the font: nothing drawn, one advance
    yield ("TrueType (3,1) map, WinAnsiEncoding", show(literal(WIN_ANSI_QUOTES), 6),
           simple_truetype(ttf["unicode"], 32, win_ansi))
    yield ("TrueType (3,1) map, Differences", show(literal(b"\x01\x02\x03\x04\x05"), 5),
           simple_truetype(ttf["unicode"], 32, differences))
    yield ("TrueType (3,1) map, symbolic flag, WinAnsiEncoding", show(literal(b"ABC\x95"), 4),
           simple_truetype(ttf["unicode"], 4, win_ansi))
    yield ("TrueType (1,0) map, WinAnsiEncoding", show(literal(WIN_ANSI_QUOTES), 6),
           simple_truetype(ttf["mac"], 32, win_ansi))
    yield ("TrueType (1,0) map, Differences", show(literal(b"\x01\x02\x03\x04\x05"), 5),
           simple_truetype(ttf["mac"], 32, differences))
    yield ("TrueType (3,0) map, symbolic, no encoding", show(literal(b"ABCa"), 4),
           simple_truetype(ttf["symbol"], 4))
    yield ("TrueType (3,0) map, nonsymbolic, WinAnsiEncoding", show(literal(b"ABC"), 3),
           simple_truetype(ttf["symbol"], 32, win_ansi))
    yield ("TrueType without cmap, post names", show(literal(WIN_ANSI_QUOTES), 6),
           simple_truetype(ttf["nocmap"], 32, win_ansi))
    yield ("CFF built-in encoding, symbolic, no encoding", show(literal(b"!\"#"), 3),
           simple_truetype(type1c, 4, None, b"Type1", b"FontFile3", b"/Subtype /Type1C"))
    yield ("CFF by glyph name, Differences", show(literal(b"\x01\x02\x03"), 3),
           simple_truetype(type1c, 32, b"<< /Differences [1 /C /A /B] >>", b"Type1",
                           b"FontFile3", b"/Subtype /Type1C"))
    yield ("CIDFontType0C, CID-keyed CFF, Identity-H", show(hexstring(cids), 4),
           cid_font(cid_cff, b"CIDFontType0", b"FontFile3", b"/Subtype /CIDFontType0C"))
    yield ("CIDFontType0, CID-keyed CFF in OpenType", show(hexstring(cids), 4),
           cid_font(cid_otf, b"CIDFontType0", b"FontFile3", b"/Subtype /OpenType"))
    yield ("CIDFontType2, identity, glyphs without Unicode", show(hexstring([1, 4, 5, 6, 2]), 5),
           cid_font(cid_ttf, b"CIDFontType2", b"FontFile2"))
    yield ("CIDFontType2, CIDToGIDMap stream", show(hexstring([0, 1, 2, 3, 9]), 5),
           cid_font(cid_ttf, b"CIDFontType2", b"FontFile2", cid_to_gid=[6, 5, 4, 1]))
    yield ("CIDFontType0C, word spacing skips two-byte codes",
           show(hexstring([17, 32, 843]), 4, b"60 Tw"),
           cid_font(cid_cff, b"CIDFontType0", b"FontFile3", b"/Subtype /CIDFontType0C"))
    yield ("Type 3, FontMatrix 0.01, word spacing", show(literal(b"ab a"), 5, b"30 Tw"),
           type3_font([0.01, 0, 0, 0.01, 0, 0], 0.01))
    yield ("Type 3, skewed FontMatrix", show(literal(b"abba"), 4),
           type3_font([0.001, 0, 0.0004, 0.001, 0, 0], 0.001))


def compare(ours, theirs):
    """(differing pixels, inked pixels of the larger ink), or a text on a size mismatch."""
    width, height, a = read_ppm(ours)
    other_width, other_height, b = read_ppm(theirs)
    if (width, height) != (other_width, other_height):
        return f"sizes {width}x{height} and {other_width}x{other_height}"
    differing = ink_a = ink_b = 0
    for at in range(0, width * height * 3, 3):
        pa, pb = a[at:at + 3], b[at:at + 3]
        ink_a += min(pa) < 128
        ink_b += min(pb) < 128
        differing += max(abs(pa[i] - pb[i]) for i in range(3)) > DIFFERENT
    return differing, ink_a, ink_b


def main():
    orvex, data_dir = sys.argv[1], sys.argv[2]
    mutool = shutil.which("mutool")
    if not mutool:
        print("mutool absent")
        return 77
    keep = os.environ.get("GLYPHS_KEEP")  # a folder to keep the PDFs and renders in
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        out = keep or tmp
        os.makedirs(out, exist_ok=True)
        for index, (label, (content, glyphs), font_objects) in enumerate(cases(data_dir)):
            pdf = os.path.join(out, f"{index}.pdf")
            with open(pdf, "wb") as f:
                f.write(page_pdf(content, glyphs, font_objects))
            ours, theirs = os.path.join(out, f"{index}-o.ppm"), os.path.join(out, f"{index}-m.ppm")
            failure = render_pair(orvex, mutool, pdf, ours, theirs)
            if failure:
                print(f"{index} {label}: {failure}")
                failures += 1
            else:
                outcome = compare(ours, theirs)
                if isinstance(outcome, str):
                    ok, detail = False, outcome
                else:
                    differing, ink_ours, ink_theirs = outcome
                    # mutool must have drawn something, or the case shows nothing.
                    ok = ink_theirs > 0 and differing <= ALLOWED * max(ink_ours, ink_theirs)
                    detail = f"{differing} differing of {ink_ours}/{ink_theirs} inked"
                print(f"{index} {label}: {'ok' if ok else 'differs'} ({detail})")
                failures += not ok
    print(f"{failures} case(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
