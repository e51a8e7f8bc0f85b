#!/usr/bin/env python3
"""Crafted hostile files, each aimed at one way a reader can be made to crash, hang or
exhaust the machine. Every one must end with a clear error or a correct result, without a
crash, within MEMORY_MB of heap (the run's data limit) and SECONDS of processor time (the
machine may be shared, so the clock is only a far safety net).

usage: hostile_files.py ORVEX [--sanitized]
With --sanitized (a sanitizer build) the memory limit is left out (the sanitizers reserve
their own) and the time allowed is ten times longer."""
import os
import re
import resource
import subprocess
import sys
import tempfile
import zlib

MEMORY_MB = 100
SECONDS = 1.0
FONT_PROGRAM = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


class Pdf:
    """A file assembled from numbered object bodies with a classic cross-reference table;
    sections and bodies beyond that are appended as raw bytes."""

    def __init__(self):
        self.objects = {}

    def add(self, number, body):
        self.objects[number] = body
        return self

    def stream(self, number, dictionary, data):
        return self.add(number, b"<< %s /Length %d >>\nstream\n%s\nendstream" % (
            dictionary, len(data), data))

    def body(self):
        """The header and the objects; returns (bytes, offsets by number)."""
        out = bytearray(b"%PDF-1.7\n")
        offsets = {}
        for number in sorted(self.objects):
            offsets[number] = len(out)
            out += b"%d 0 obj\n%s\nendobj\n" % (number, self.objects[number])
        return out, offsets

    def build(self, trailer=b"/Root 1 0 R"):
        out, offsets = self.body()
        size = max(offsets) + 1
        xref = len(out)
        out += b"xref\n0 %d\n" % size
        for number in range(size):
            out += (b"%010d 00000 n \n" % offsets[number]) if number in offsets else (
                b"0000000000 65535 f \n")
        out += b"trailer\n<< /Size %d %s >>\nstartxref\n%d\n%%%%EOF\n" % (size, trailer, xref)
        return bytes(out)


def one_page(pdf=None, count=1, kids=b"[3 0 R]"):
    pdf = pdf or Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids %s /Count %d >>" % (kids, count))
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
    return pdf


def xref_stream_tail(out, number, dictionary, data):
    """Appends a cross-reference stream object and the file's end to out."""
    offset = len(out)
    out += b"%d 0 obj\n<< /Type /XRef /Root 1 0 R %s /Length %d >>\nstream\n%s\nendstream\n" \
           b"endobj\nstartxref\n%d\n%%%%EOF\n" % (number, dictionary, len(data), data, offset)
    return bytes(out)


def entries(rows, widths=(1, 4, 2)):
    """Packs (type, field 2, field 3) rows big-endian with the given /W."""
    return b"".join(b"".join(v.to_bytes(w, "big") for v, w in zip(row, widths) if w)
                    for row in rows)


def bomb(size):
    """Flate data that inflates to size zero bytes."""
    compressor = zlib.compressobj(9)
    chunk = bytes(1 << 20)
    parts = [compressor.compress(chunk) for _ in range(size >> 20)]
    return b"".join(parts) + compressor.flush()


# The fixtures ------------------------------------------------------------------------------

def xrefstm_chain():
    """A table whose /XRefStm names another table, and so on 50000 times."""
    out, offsets = one_page().body()
    sections = 50000
    start = len(out)
    section = b"xref\n0 0\ntrailer\n<< /XRefStm %010d >>\n"
    length = len(section % 0)
    for k in range(sections):
        out += section % (start + (k + 1) * length if k + 1 < sections else 0)
    newest = len(out)
    out += b"xref\n0 4\n0000000000 65535 f \n"
    out += b"".join(b"%010d 00000 n \n" % offsets[n] for n in (1, 2, 3))
    out += b"trailer\n<< /Size 4 /Root 1 0 R /XRefStm %d >>\nstartxref\n%d\n%%%%EOF\n" % (
        start, newest)
    return bytes(out), rb"Pages:\s+1\n"


def length_chain():
    """The page tree is a stream whose /Length is a stream whose /Length is ... 20000 deep."""
    pdf = one_page()
    depth = 20000
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 /Length 10 0 R >>\nstream\nx\nendstream")
    for k in range(depth):
        pdf.stream(10 + k, b"/Length %d 0 R" % (11 + k), b"x")
    pdf.add(10 + depth, b"1")
    return pdf.build(), None


def objstm_length_chain():
    """Each object stream's /Length is an object inside the next object stream, 10000 deep;
    the page's /Rotate lives in the last of them."""
    depth = 10000
    pdf = one_page()
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Rotate 4 0 R >>")
    body, offsets = pdf.body()
    rows = {n: (1, offsets[n], 0) for n in (1, 2, 3)}
    # Stream k (object 1000 + k) holds object 5001 + k, and its own /Length is object
    # 5000 + k, held by stream k - 1: reading stream k needs stream k - 1 first, and so on.
    for k in range(depth):
        number, length = 1000 + k, 5000 + k
        header = b"%d 0 " % (length + 1)
        offsets[number] = len(body)
        body += b"%d 0 obj\n<< /Type /ObjStm /N 1 /First %d /Length %d 0 R >>\nstream\n%s4\n" \
                b"endstream\nendobj\n" % (number, len(header), length, header)
        rows[number] = (1, offsets[number], 0)
        rows[length + 1] = (2, number, 0)
    rows[4] = (2, 1000 + depth - 1, 0)
    size = 5000 + depth + 2
    table = entries(rows.get(n, (0, 0, 0)) for n in range(size))
    return xref_stream_tail(body, size, b"/Size %d /W [1 4 2]" % size, table), rb"Pages:\s+1\n"


def xref_zero_widths():
    """A cross-reference stream with /W [0 0 0] and a huge /Size."""
    out, _ = one_page().body()
    return xref_stream_tail(out, 9, b"/Size 2000000000 /W [0 0 0]", b""), rb"Pages:\s+1\n"


def xref_index_beyond_data():
    """/Index ranges far larger than the data that follows them."""
    out, offsets = one_page().body()
    rows = [(1, offsets[n], 0) for n in (1, 2, 3)]
    index = b"/Index [1 3 4 2000000000 100 2000000]"
    return xref_stream_tail(out, 9, b"/Size 2000000000 /W [1 4 2] " + index,
                            entries(rows)), rb"Pages:\s+1\n"


def xref_sparse_then_dense():
    """Entries at high numbers first, then many low ones: the table must not rescan its
    side map on every entry."""
    out, offsets = one_page().body()
    count = 30000
    rows = [(0, 0, 0)] * count + [(1, offsets[n], 0) for n in (1, 2, 3)] + [(0, 0, 0)] * count
    data = zlib.compress(entries(rows, (1, 4, 1)))
    index = b"/Index [4000000 %d 1 %d]" % (count, count + 3)
    return xref_stream_tail(out, 9, b"/Size 4000000 /W [1 4 1] /Filter /FlateDecode " + index,
                            data), rb"Pages:\s+1\n"


def xref_stream_bomb():
    """A cross-reference stream that inflates to 512 MB."""
    out, _ = one_page().body()
    return xref_stream_tail(out, 9, b"/Size 100 /W [1 0 0] /Filter /FlateDecode",
                            bomb(512 << 20)), rb"Pages:\s+1\n"


def objstm_alternation():
    """Page-tree kids spread over thirteen object streams, asked for in turn: twelve of 2 MB
    and one that inflates to 48 MB. Streams are not decoded again and again, and the one
    that cannot be read is not inflated again."""
    streams, kids = 13, 600
    out = bytearray(b"%PDF-1.7\n")
    offsets = {1: len(out)}
    out += b"1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    offsets[2] = len(out)
    refs = b" ".join(b"%d 0 R" % (100 + k) for k in range(kids))
    out += b"2 0 obj\n<< /Type /Pages /Kids [%s] /Count %d >>\nendobj\n" % (refs, kids)
    page = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"
    for s in range(streams):
        members = [100 + k for k in range(s, kids, streams)]
        header = b"".join(b"%d %d " % (m, i * len(page)) for i, m in enumerate(members))
        content = header + page * len(members) + b" " * (2 << 20)
        data = bomb(48 << 20) if s == 0 else zlib.compress(content)
        offsets[10 + s] = len(out)
        out += b"%d 0 obj\n<< /Type /ObjStm /N %d /First %d /Filter /FlateDecode /Length %d >>\n" \
               b"stream\n%s\nendstream\nendobj\n" % (10 + s, len(members), len(header), len(data),
                                                    data)
    rows = {1: (1, offsets[1], 0), 2: (1, offsets[2], 0)}
    for s in range(streams):
        rows[10 + s] = (1, offsets[10 + s], 0)
    for k in range(kids):
        rows[100 + k] = (2, 10 + k % streams, k // streams)
    size = 100 + kids
    table = entries(rows.get(n, (0, 0, 0)) for n in range(size))
    return xref_stream_tail(out, size, b"/Size %d /W [1 4 2]" % size, table), rb"Pages:\s+600\n"


# Pages: the files below are rendered, not only opened.

def page(content, resources=b"<< >>", extra=None, count=1):
    """A one-page file whose content stream is content (Flate-compressed) and whose
    resources are given; extra: further numbered object bodies; count: what the page tree
    claims."""
    pdf = one_page(count=count)
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
               b"/Resources %s >>" % resources)
    pdf.stream(4, b"/Filter /FlateDecode", zlib.compress(content))
    for number, body in (extra or {}).items():
        pdf.add(number, body)
    return pdf.build()


def page_count_huge(command):
    """A page tree that claims 2147483647 pages and has one, with a word on it: every
    subcommand walks the page found."""
    words = page(b"BT /F1 12 Tf 10 10 Td (word) Tj ET",
                 b"<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                 count=2147483647)
    expected = {"info": rb"Page\s+1 MediaBox", "text": b"word", "search": b"word"}[command[0]]
    return words, expected, command


def page_count_huge_info():
    return page_count_huge(["info", "--pages", "1-"])


def page_count_huge_text():
    return page_count_huge(["text"])


def page_count_huge_search():
    return page_count_huge(["search", "word"])


LONG_PATH = b"0 0 m " + b"1 1 l " * 200000


def deep_saves_long_path():
    """A path of 200000 points, then saves nested as deep as allowed and 20000 save and
    restore pairs around one more segment each."""
    return page(LONG_PATH + b"q " * 1100 + b"2 2 l " + b"Q " * 1100 +
                b"q 3 3 l Q " * 20000 + b"S"), None


def path_past_the_point_bound():
    """One path of 600000 points, more than one path may hold, stroked wide."""
    return page(b"4 w 0 0 m " + b"1 1 l 2 0 l " * 300000 + b"S"), None


# Stroking the longest path allowed, wide, is about a second of work on a busy machine; an
# unbounded path would take minutes.
path_past_the_point_bound.seconds = 3.0


def forms_inherit_long_path():
    """A path of 200000 points left open while a form is drawn 5000 times: each run of the
    form starts from the path and adds to it."""
    form = b"<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 12 >>\nstream\n" \
           b"0 0 m 5 5 l\nendstream"
    return page(LONG_PATH + b"/Fm1 Do " * 5000 + b"S", b"<< /XObject << /Fm1 5 0 R >> >>",
                {5: form}), None


def operators_over_many_streams():
    """Two hundred content streams of 500000 operators each: the operator budget is the
    page's, not each stream's."""
    pdf = one_page()
    refs = b" ".join(b"5 0 R" for _ in range(200))
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [%s] >>" % refs)
    pdf.stream(5, b"/Filter /FlateDecode", zlib.compress(b"n " * 500000))
    return pdf.build(), None


# The page's whole operator budget takes most of a second on a busy machine; a budget per
# stream would run ten times as many.
operators_over_many_streams.seconds = 3.0


def one_font_many_names():
    """Twenty thousand font names, and as many forms each with resources of its own, all
    naming one font with a 700 KB program: the program is read once, not per name."""
    font_file = open(FONT_PROGRAM, "rb").read() if os.path.exists(FONT_PROGRAM) else b""
    names = b" ".join(b"/F%d 5 0 R" % k for k in range(20000))
    text = b"BT " + b"".join(b"/F%d 12 Tf (a) Tj " % k for k in range(0, 20000, 4)) + b"ET "
    forms = b" ".join(b"/X%d %d 0 R" % (k, 100 + k) for k in range(2000))
    extra = {
        5: b"<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 "
           b"/LastChar 126 /Widths 7 0 R /FontDescriptor 6 0 R >>",
        6: b"<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontFile2 8 0 R >>",
        7: b"[" + b" 600" * 95 + b"]",
        8: b"<< /Length %d /Length1 %d >>\nstream\n%s\nendstream" % (
            len(font_file), len(font_file), font_file),
    }
    for k in range(2000):
        extra[100 + k] = b"<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources " \
                         b"<< /Font << /G 5 0 R >> >> /Length 20 >>\nstream\n" \
                         b"BT /G 9 Tf (b) Tj ET\nendstream"
    draws = b"".join(b"/X%d Do " % k for k in range(2000))
    return page(text + draws, b"<< /Font << %s >> /XObject << %s >> >>" % (names, forms),
                extra), None


def one_image_many_times():
    """A 1000 by 1000 image drawn 3000 times: converted once, recorded once."""
    pixels = zlib.compress(bytes(range(256)) * (3000000 // 256) + bytes(3000000 % 256))
    image = b"<< /Type /XObject /Subtype /Image /Width 1000 /Height 1000 /ColorSpace " \
            b"/DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" \
            b"%s\nendstream" % (len(pixels), pixels)
    draws = b"".join(b"q 20 0 0 20 %d %d cm /Im1 Do Q " % (k % 180, k // 20 % 180)
                     for k in range(3000))
    return page(draws, b"<< /XObject << /Im1 5 0 R >> >>", {5: image}), None


def ccitt_rows_int_min():
    """A CCITT image whose /Rows is the smallest integer."""
    image = b"<< /Type /XObject /Subtype /Image /Width 8 /Height 1 /ImageMask true " \
            b"/Filter /CCITTFaxDecode /DecodeParms << /Columns 8 /Rows -2147483648 " \
            b"/EndOfBlock false >> /Length 4 >>\nstream\n\x00\x00\x00\x00\nendstream"
    return page(b"q 100 0 0 100 0 0 cm /Im1 Do Q", b"<< /XObject << /Im1 5 0 R >> >>",
                {5: image}), None


def image_huge_bits():
    """Inline and XObject images whose sizes and bits per component multiply past 64 bits."""
    sizes = ((1048576, 1048576, 2147483647), (2147483647, 2147483647, 2147483647),
             (65536, 65536, -8))
    inline = b"".join(b"q 50 0 0 50 0 0 cm BI /W %d /H %d /CS /RGB /BPC %d ID abc EI Q " % size
                      for size in sizes)
    images = {5 + k: b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace "
                     b"/DeviceRGB /BitsPerComponent %d /Length 3 >>\nstream\nabc\nendstream" % size
              for k, size in enumerate(sizes)}
    draws = b"".join(b"q 50 0 0 50 0 0 cm /Im%d Do Q " % k for k in range(len(sizes)))
    names = b" ".join(b"/Im%d %d 0 R" % (k, 5 + k) for k in range(len(sizes)))
    return page(inline + draws, b"<< /XObject << %s >> >>" % names, images), None


def glyph_far_outside():
    """Text placed far outside the page, where device positions overflow int."""
    return page(b"BT /F1 12 Tf 1e12 1e12 Td (far) Tj -2e12 -2e12 Td (away) Tj ET "
                b"BT /F1 1e9 Tf 0 0 Td (big) Tj ET",
                b"<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"), \
        None


FIXTURES = [xrefstm_chain, length_chain, objstm_length_chain, xref_zero_widths,
            xref_index_beyond_data, xref_sparse_then_dense, xref_stream_bomb, objstm_alternation,
            page_count_huge_info, page_count_huge_text, page_count_huge_search]
RENDERED = [deep_saves_long_path, path_past_the_point_bound, forms_inherit_long_path,
            operators_over_many_streams, one_font_many_names, one_image_many_times,
            ccitt_rows_int_min, image_huge_bits, glyph_far_outside]


def limit_memory():
    limit = MEMORY_MB << 20
    resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))


def run_fixture(orvex, fixture, sanitized, folder, rendered):
    data, expected, *arguments = fixture()
    path = f"{folder}/{fixture.__name__}.pdf"
    with open(path, "wb") as out:
        out.write(data)
    command = [orvex] + (arguments[0] if arguments else ["info"]) + [path]
    if rendered:
        command = [orvex, "render", "--dpi", "36", "--out", f"{folder}/page-%d.png", path]
    allowed = getattr(fixture, "seconds", SECONDS) * (10 if sanitized else 1)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    try:
        result = subprocess.run(command, capture_output=True, timeout=allowed * 30,
                                preexec_fn=None if sanitized else limit_memory)
    except subprocess.TimeoutExpired:
        return f"no end after {allowed * 30:.0f} s"
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    elapsed = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    stderr = result.stderr.decode("utf-8", "replace")
    # 1: the file is refused or damaged; 2: search's status for an incomplete search.
    if result.returncode not in (0, 1, 2) or "Sanitizer" in stderr or "runtime error" in stderr:
        return f"exit {result.returncode}: {stderr[-1500:]}"
    if result.returncode != 0 and not stderr.strip():
        return "failed without a message"
    if expected and not re.search(expected, result.stdout):
        return f"expected {expected!r} in: {result.stdout[-500:]!r} {stderr[-300:]}"
    if elapsed > allowed:
        return f"took {elapsed:.2f} s of processor time"
    return None


def main():
    orvex = sys.argv[1]
    sanitized = "--sanitized" in sys.argv
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for fixture in FIXTURES + RENDERED:
            problem = run_fixture(orvex, fixture, sanitized, folder, fixture in RENDERED)
            print(f"{fixture.__name__}: {problem or 'ok'}")
            failures += problem is not None
    print(f"{failures} fixture(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
