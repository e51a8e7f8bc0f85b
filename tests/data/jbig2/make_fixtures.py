#!/usr/bin/env python3
"""Makes the JBIG2 fixtures of the image tests. Debian carries no JBIG2 encoder, so this
script is a small one written from ITU-T T.88: the MQ arithmetic coder (Annex E), the
integer and symbol-ID coding procedures (Annex A), generic regions with template 0 and
the nominal adaptive pixels (6.2), symbol dictionaries (6.5) and text regions (6.4),
arithmetic-coded only, in the embedded organisation PDF uses (no file header, no
end-of-page segment). It writes

  generic.jb2        one page with an immediate generic region
  generic.pbm        the page it holds (1 = black), for the tests
  text.jb2           one page with an immediate text region that places symbols
  text_globals.jb2   the symbol dictionary the text region refers to (segment 0)
  text.pbm           the page the two make together
  noise.jb2          a 256 x 200 page of scattered pixels, several 4096-byte pieces long
  noise.pbm          its page

and checks every file by decoding it with the jbig2dec tool (Debian package jbig2dec)
when that is installed. Run it from this folder: ./make_fixtures.py
"""
import shutil
import struct
import subprocess
import tempfile
import os

# Table E.1: Qe, NMPS, NLPS, SWITCH.
QE = [
    (0x5601, 1, 1, 1), (0x3401, 2, 6, 0), (0x1801, 3, 9, 0), (0x0AC1, 4, 12, 0),
    (0x0521, 5, 29, 0), (0x0221, 38, 33, 0), (0x5601, 7, 6, 1), (0x5401, 8, 14, 0),
    (0x4801, 9, 14, 0), (0x3801, 10, 14, 0), (0x3001, 11, 17, 0), (0x2401, 12, 18, 0),
    (0x1C01, 13, 20, 0), (0x1601, 29, 21, 0), (0x5601, 15, 14, 1), (0x5401, 16, 14, 0),
    (0x5101, 17, 15, 0), (0x4801, 18, 16, 0), (0x3801, 19, 17, 0), (0x3401, 20, 18, 0),
    (0x3001, 21, 19, 0), (0x2801, 22, 19, 0), (0x2401, 23, 20, 0), (0x2201, 24, 21, 0),
    (0x1C01, 25, 22, 0), (0x1801, 26, 23, 0), (0x1601, 27, 24, 0), (0x1401, 28, 25, 0),
    (0x1201, 29, 26, 0), (0x1101, 30, 27, 0), (0x0AC1, 31, 28, 0), (0x09C1, 32, 29, 0),
    (0x08A1, 33, 30, 0), (0x0521, 34, 31, 0), (0x0441, 35, 32, 0), (0x02A1, 36, 33, 0),
    (0x0221, 37, 34, 0), (0x0141, 38, 35, 0), (0x0111, 39, 36, 0), (0x0085, 40, 37, 0),
    (0x0049, 41, 38, 0), (0x0025, 42, 39, 0), (0x0015, 43, 40, 0), (0x0009, 44, 41, 0),
    (0x0005, 45, 42, 0), (0x0001, 45, 43, 0), (0x5601, 46, 46, 0),
]


class MQEncoder:
    """E.2: INITENC, ENCODE, FLUSH. Contexts are dictionaries of [index, mps]."""

    def __init__(self):
        self.a, self.c, self.ct = 0x8000, 0, 12
        self.out = [0]  # a byte in front of the data, dropped at the end

    def encode(self, contexts, cx, d):
        state = contexts.setdefault(cx, [0, 0])
        qe, nmps, nlps, switch = QE[state[0]]
        self.a -= qe
        if d == state[1]:  # CODEMPS
            if self.a & 0x8000:
                self.c += qe
                return
            if self.a < qe:
                self.a = qe
            else:
                self.c += qe
            state[0] = nmps
        else:  # CODELPS
            if self.a < qe:
                self.c += qe
            else:
                self.a = qe
            if switch:
                state[1] = 1 - state[1]
            state[0] = nlps
        self.renorm()

    def renorm(self):
        while True:
            self.a = (self.a << 1) & 0xFFFF
            self.c <<= 1
            self.ct -= 1
            if self.ct == 0:
                self.byteout()
            if self.a & 0x8000:
                break

    def byteout(self):
        if self.out[-1] == 0xFF:
            self.emit(self.c >> 20, 0xFFFFF, 7)
        elif self.c < 0x8000000:
            self.emit(self.c >> 19, 0x7FFFF, 8)
        else:
            self.out[-1] += 1
            if self.out[-1] == 0xFF:
                self.c &= 0x7FFFFFF
                self.emit(self.c >> 20, 0xFFFFF, 7)
            else:
                self.emit(self.c >> 19, 0x7FFFF, 8)

    def emit(self, byte, mask, ct):
        self.out.append(byte & 0xFF)
        self.c &= mask
        self.ct = ct

    def flush(self):
        temp = self.c + self.a
        self.c |= 0xFFFF
        if self.c >= temp:
            self.c -= 0x8000
        self.c <<= self.ct
        self.byteout()
        self.c <<= self.ct
        self.byteout()
        if self.out[-1] != 0xFF:
            self.out.append(0xFF)
        self.out.append(0xAC)
        return bytes(self.out[1:])


def encode_integer(coder, contexts, value):
    """A.2, the integer coding procedure; None codes OOB."""
    prev = [1]

    def bit(d):
        coder.encode(contexts, prev[0], d)
        prev[0] = ((prev[0] << 1) | d) if prev[0] < 256 else ((((prev[0] << 1) | d) & 511) | 256)

    if value is None:
        sign, magnitude = 1, 0
    else:
        sign, magnitude = (1 if value < 0 else 0), abs(value)
    bit(sign)
    for prefix, bits, offset in ((0, 2, 0), (1, 4, 4), (2, 6, 20), (3, 8, 84), (4, 12, 340),
                                 (5, 32, 4436)):
        upper = offset + (1 << bits) if bits < 32 else 1 << 40
        if magnitude < upper:
            for _ in range(prefix):
                bit(1)
            if prefix < 5:
                bit(0)
            for i in reversed(range(bits)):
                bit(((magnitude - offset) >> i) & 1)
            return
    raise ValueError(value)


def encode_symbol_id(coder, contexts, value, length):
    """A.3, the symbol ID coding procedure."""
    prev = 1
    for i in reversed(range(length)):
        d = (value >> i) & 1
        coder.encode(contexts, prev, d)
        prev = (prev << 1) | d


# Template 0 with the nominal adaptive pixels (3,-1), (-3,-1), (2,-2), (-2,-2).
AT = [(3, -1), (-3, -1), (2, -2), (-2, -2)]
NEIGHBOURS = ([(-4, 0), (-3, 0), (-2, 0), (-1, 0)] + [(x, -1) for x in range(-2, 3)] +
              [(x, -2) for x in range(-1, 2)] + AT)


def encode_generic(coder, contexts, bitmap):
    """6.2.5.7 without typical prediction: every pixel in its neighbourhood's context."""
    height, width = len(bitmap), len(bitmap[0])

    def pixel(x, y):
        return bitmap[y][x] if 0 <= x < width and 0 <= y < height else 0

    for y in range(height):
        for x in range(width):
            cx = 0
            for dx, dy in NEIGHBOURS:
                cx = (cx << 1) | pixel(x + dx, y + dy)
            coder.encode(contexts, cx, bitmap[y][x])


def segment(number, kind, data, page=1, refers=()):
    """7.2: the segment header followed by the data."""
    header = struct.pack(">IB", number, kind)
    header += bytes([len(refers) << 5])
    header += bytes(refers)
    header += struct.pack(">BI", page, len(data))
    return header + data


def page_information(width, height):
    return segment(1, 48, struct.pack(">IIIIBH", width, height, 0, 0, 0, 0))


def region_information(width, height, x=0, y=0):
    return struct.pack(">IIIIB", width, height, x, y, 0)


def at_bytes():
    return bytes(v & 0xFF for pair in AT for v in pair)


def bitmap_from(rows):
    return [[1 if ch == "#" else 0 for ch in row] for row in rows]


def write_pbm(path, bitmap):
    width, height = len(bitmap[0]), len(bitmap)
    with open(path, "wb") as f:
        f.write(b"P4\n%d %d\n" % (width, height))
        for row in bitmap:
            packed = bytearray((width + 7) // 8)
            for x, v in enumerate(row):
                if v:
                    packed[x // 8] |= 0x80 >> (x % 8)
            f.write(bytes(packed))


GENERIC = bitmap_from([
    "#.#.#.#.#.#.#",
    ".............",
    "###..........",
    "###...#####..",
    "......#...#..",
    "......#####..",
    "............#",
])

SYMBOLS = [
    bitmap_from(["#..", "#..", "#..", "#..", "###"]),   # an L, 3 x 5
    bitmap_from(["####", "#..#", "#..#", "#..#", "####"]),   # a box, 4 x 5
]
# Instances: (symbol, left, top) on a 12 x 8 page, one strip.
INSTANCES = [(0, 1, 2), (1, 4, 2), (0, 8, 2)]
TEXT_SIZE = (12, 8)


def make_generic(bitmap):
    coder = MQEncoder()
    encode_generic(coder, {}, bitmap)
    width, height = len(bitmap[0]), len(bitmap)
    data = region_information(width, height) + bytes([0x00]) + at_bytes() + coder.flush()
    return page_information(width, height) + segment(2, 38, data)


def noise(width, height):
    """Pixels from a linear congruential generator: about one in three is black."""
    seed, bitmap = 12345, []
    for _ in range(height):
        row = []
        for _ in range(width):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            row.append(1 if (seed >> 16) % 3 == 0 else 0)
        bitmap.append(row)
    return bitmap


def make_symbol_dictionary():
    """6.5.5 with SDHUFF 0 and SDREFAGG 0: one height class, widths in order, all exported."""
    coder = MQEncoder()
    iadh, iadw, iaex, generic = {}, {}, {}, {}
    height = len(SYMBOLS[0])
    encode_integer(coder, iadh, height)
    width = 0
    for symbol in SYMBOLS:
        encode_integer(coder, iadw, len(symbol[0]) - width)
        width = len(symbol[0])
        encode_generic(coder, generic, symbol)
    encode_integer(coder, iadw, None)
    encode_integer(coder, iaex, 0)             # no symbol left out ...
    encode_integer(coder, iaex, len(SYMBOLS))  # ... then every one exported
    flags = struct.pack(">H", 0)
    data = flags + at_bytes() + struct.pack(">II", len(SYMBOLS), len(SYMBOLS)) + coder.flush()
    return segment(0, 0, data, page=0)


def make_text_region():
    """6.4.5, one strip, reference corner top left, symbols one after another."""
    coder = MQEncoder()
    iadt, iafs, iads, iaid = {}, {}, {}, {}
    top = INSTANCES[0][2]
    encode_integer(coder, iadt, 0)    # the first strip's T starts at 0 ...
    encode_integer(coder, iadt, top)  # ... and the strip sits at the instances' top
    cur_s = None
    for i, (symbol, left, _) in enumerate(INSTANCES):
        if i == 0:
            encode_integer(coder, iafs, left)
        else:
            encode_integer(coder, iads, left - cur_s)
        encode_symbol_id(coder, iaid, symbol, 1)
        cur_s = left + len(SYMBOLS[symbol][0]) - 1
    encode_integer(coder, iads, None)
    width, height = TEXT_SIZE
    flags = struct.pack(">H", 1 << 4)  # REFCORNER = top left
    data = region_information(width, height) + flags + struct.pack(">I", len(INSTANCES))
    data += coder.flush()
    return page_information(width, height) + segment(2, 6, data, refers=(0,))


def text_page():
    width, height = TEXT_SIZE
    page = [[0] * width for _ in range(height)]
    for symbol, left, top in INSTANCES:
        for y, row in enumerate(SYMBOLS[symbol]):
            for x, v in enumerate(row):
                page[top + y][left + x] |= v
    return page


def check(expected, *files):
    if not shutil.which("jbig2dec"):
        return
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "page.pbm")
        subprocess.run(["jbig2dec", "-e", "-q", "-t", "pbm", "-o", out, *files], check=True)
        with open(out, "rb") as f, open(expected, "rb") as g:
            if f.read() != g.read():
                raise SystemExit("jbig2dec reads %s differently" % " ".join(files))


def main():
    with open("generic.jb2", "wb") as f:
        f.write(make_generic(GENERIC))
    write_pbm("generic.pbm", GENERIC)
    with open("noise.jb2", "wb") as f:
        f.write(make_generic(noise(256, 200)))
    write_pbm("noise.pbm", noise(256, 200))
    with open("text_globals.jb2", "wb") as f:
        f.write(make_symbol_dictionary())
    with open("text.jb2", "wb") as f:
        f.write(make_text_region())
    write_pbm("text.pbm", text_page())
    check("generic.pbm", "generic.jb2")
    check("noise.pbm", "noise.jb2")
    check("text.pbm", "text_globals.jb2", "text.jb2")


if __name__ == "__main__":
    main()
