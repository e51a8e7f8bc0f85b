#!/usr/bin/python3
"""Makes the CCITT fax fixtures of this folder.

Each synthetic bi-level image is written as an uncompressed TIFF (min-is-white, so a 1 bit
is black, as in PBM), encoded by libtiff's tiffcp (and by libtiff through Pillow for the
byte-aligned Modified Huffman variant), and the raw strip of each encoded TIFF is saved
beside the PBM of the image it came from:

  <image>.pbm              the bitmap (P4, 1 = black)
  <image>.g3-1d.bin        tiffcp -c g3:1d        K 0, an EOL before every row
  <image>.g3-2d.bin        tiffcp -c g3:2d        K > 0, EOL and tag bit before every row
  <image>.g3-1d-fill.bin   tiffcp -c g3:1d:fill   as g3-1d, EOLs end on byte boundaries
  <image>.g3-2d-fill.bin   tiffcp -c g3:2d:fill   as g3-2d, EOLs end on byte boundaries
  <image>.g4.bin           tiffcp -c g4           K -1, ends with EOFB
  <image>.mh-aligned.bin   Pillow tiff_ccitt      K 0, no EOLs, rows byte-aligned, no RTC
  <image>.g4-aligned.bin   rows of tiffcp -c g4 output, each padded to a byte, then EOFB

The byte-aligned Group 4 variant has no encoder option, so it is cut out of libtiff output:
the code bits of row i against row i-1 are what the encoding of the two-row image
[row i-1, row i] holds after the bits of its first row, which are known from encoding
[row i-1] alone (its last 1 bit ends the EOFB, whose 24 bits follow the row's codes).

imagemagick-g4.pbm is the 16x16 image of the shared corpus file
imagemagick-CCITTFaxDecode.pdf, decoded from its stream by libtiff (tiffcp -c none).

Run from anywhere: python3 tests/data/ccitt/make_fixtures.py
"""

import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS_PDF = os.path.join(HERE, "../../../../shared/corpus/imagemagick-CCITTFaxDecode.pdf")

# ---------------------------------------------------------------------------------------
# Images (numpy arrays of 0/1, 1 = black)


def row_of_runs(width, runs):
    """One row of alternating runs, white first; the last colour fills what is left."""
    bits, colour = [], 0
    for run in runs:
        bits += [colour] * run
        colour ^= 1
    bits = bits[:width]
    return bits + [colour ^ 1] * (width - len(bits))


def rows_of_runs(width, runs):
    """Alternating runs laid across rows one after the other, white first."""
    bits, colour = [], 0
    for run in runs:
        bits += [colour] * run
        colour ^= 1
    bits += [0] * (-len(bits) % width)
    return np.array(bits, dtype=np.uint8).reshape(-1, width)


def runs_1728():
    """Every terminating and make-up length in both colours; some rows start black."""
    width = 1728
    runs = []
    for n in range(1, 64):
        runs += [n, n]
    rows = [rows_of_runs(width, runs)]
    for m in range(64, width + 1, 64):
        run = min(m + (m // 64) % 64, width)
        rows.append(np.array([row_of_runs(width, [run, width - run]),
                              row_of_runs(width, [0, run, width - run])], dtype=np.uint8))
    rows.append(np.array([row_of_runs(width, [0, 5, 7, 1600, 3, 2, 40])], dtype=np.uint8))
    rows.append(1 - rows[0])
    return np.vstack(rows)


def wide_5000():
    """Runs beyond 2560 (several make-up codes) and the extended make-up lengths."""
    width = 5000
    rows = [[width], [0, width], [1, width - 1]]
    for first in [2600, 2561, 2623, 4293, 4999]:
        rows += [[first, width - first], [0, first, width - first]]
    for m in range(1792, 2561, 64):
        rows += [[m, width - m], [0, m + 17, width - m - 17]]
    return np.array([row_of_runs(width, r) for r in rows], dtype=np.uint8)


def odd_37():
    """Edges that drift by up to three pixels, appear and vanish: every 2-D mode."""
    rng = np.random.default_rng(37)
    width, edges, rows = 37, [5, 9, 20, 26], []
    for i in range(48):
        edges = sorted({min(max(e + int(rng.integers(-3, 4)), 0), width) for e in edges})
        if i % 7 == 3:
            start = int(rng.integers(0, width - 4))
            edges = sorted(set(edges) ^ {start, start + int(rng.integers(1, 4))})
        if i % 11 == 5 and len(edges) > 2:
            edges = edges[2:]
        row = np.zeros(width, dtype=np.uint8)
        colour, pos = 0, 0
        for e in edges + [width]:
            row[pos:e] = colour
            pos, colour = max(pos, e), colour ^ 1
        if i % 13 == 8:
            row = rng.integers(0, 2, width, dtype=np.uint8)
        rows.append(row)
    return np.array(rows, dtype=np.uint8)


IMAGES = {"runs1728": runs_1728, "wide5000": wide_5000, "odd37": odd_37}

# ---------------------------------------------------------------------------------------
# TIFF in and out


def write_tiff(path, width, height, compression, strip):
    """A little-endian, one-strip, min-is-white bi-level TIFF around strip."""
    entries = [
        (256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, compression), (262, 3, 0),
        (273, 4, 0), (277, 3, 1), (278, 4, height), (279, 4, len(strip)),
    ]
    ifd_offset = 8
    data_offset = ifd_offset + 2 + 12 * len(entries) + 4
    out = bytearray(b"II*\x00" + struct.pack("<I", ifd_offset))
    out += struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        if tag == 273:
            value = data_offset
        if kind == 3:
            out += struct.pack("<HHIHH", tag, kind, 1, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, 1, value)
    out += struct.pack("<I", 0) + strip
    with open(path, "wb") as f:
        f.write(out)


def write_plain_tiff(path, image):
    height, width = image.shape
    write_tiff(path, width, height, 1, np.packbits(image, axis=1).tobytes())


def read_tiff_tags(path):
    data = open(path, "rb").read()
    endian = "<" if data[:2] == b"II" else ">"
    (ifd,) = struct.unpack(endian + "I", data[4:8])
    (count,) = struct.unpack(endian + "H", data[ifd:ifd + 2])
    sizes = {1: 1, 3: 2, 4: 4}
    codes = {1: "B", 3: "H", 4: "I"}
    tags = {}
    for i in range(count):
        entry = data[ifd + 2 + 12 * i: ifd + 14 + 12 * i]
        tag, kind, n = struct.unpack(endian + "HHI", entry[:8])
        if kind not in sizes:
            continue
        raw = entry[8:12]
        if sizes[kind] * n > 4:
            (off,) = struct.unpack(endian + "I", raw)
            raw = data[off: off + sizes[kind] * n]
        tags[tag] = list(struct.unpack(endian + codes[kind] * n, raw[: sizes[kind] * n]))
    return data, tags


def strip_of(path):
    """The raw bytes of the one strip of a TIFF, checked to be MSB-first."""
    data, tags = read_tiff_tags(path)
    assert len(tags[273]) == 1, "expected one strip"
    assert tags.get(266, [1])[0] == 1, "expected FillOrder 1"
    offset, size = tags[273][0], tags[279][0]
    return data[offset: offset + size]


def tiffcp(src, dst, compression):
    subprocess.run(["tiffcp", "-r", "100000", "-c", compression, src, dst], check=True)


def encode(image, compression, tmp):
    src = os.path.join(tmp, "plain.tif")
    dst = os.path.join(tmp, "coded.tif")
    write_plain_tiff(src, image)
    tiffcp(src, dst, compression)
    return strip_of(dst)


def decode_back(path, tmp):
    """The bits libtiff decodes from a TIFF, as a numpy array."""
    plain = os.path.join(tmp, "back.tif")
    tiffcp(path, plain, "none")
    data, tags = read_tiff_tags(plain)
    width, height = tags[256][0], tags[257][0]
    offset, size = tags[273][0], tags[279][0]
    packed = np.frombuffer(data[offset: offset + size], dtype=np.uint8)
    bits = np.unpackbits(packed.reshape(height, -1), axis=1)[:, :width]
    return bits


def encode_mh_aligned(image, tmp):
    """Modified Huffman without EOLs, every row starting on a byte (TIFF compression 2)."""
    path = os.path.join(tmp, "mh.tif")
    # Pillow writes mode "1" as min-is-black, storing its 1 (white) as a 1 bit; libtiff's
    # fax coder codes 0 bits as white whatever the photometric tag says (the probe in
    # check_mh_polarity shows it), so handing Pillow 1 for black gives the codes wanted.
    Image.fromarray(image * 255).convert("1").save(path, compression="tiff_ccitt")
    data, tags = read_tiff_tags(path)
    assert tags[259][0] == 2
    assert np.array_equal(decode_back(path, tmp), image)
    return b"".join(data[o: o + n] for o, n in zip(tags[273], tags[279]))


def check_mh_polarity(tmp):
    """One row of width 8, black pixel first: white 0, black 1, white 7 when 0 is white."""
    probe = np.array([[1, 0, 0, 0, 0, 0, 0, 0]], dtype=np.uint8)
    assert bits_of(encode_mh_aligned(probe, tmp)).startswith("00110101" "010" "1111")


def bits_of(data):
    return "".join(format(b, "08b") for b in data)


def g4_row_codes(image, tmp):
    """The Group 4 code bits of each row, each against the row above it."""
    eofb = 24

    def coded_bits(rows):
        bits = bits_of(encode(rows, "g4", tmp))
        return bits[: bits.rindex("1") + 1 - eofb]

    codes = [coded_bits(image[:1])]
    for i in range(1, image.shape[0]):
        first = coded_bits(image[i - 1: i])
        both = coded_bits(image[i - 1: i + 1])
        assert both.startswith(first)
        codes.append(both[len(first):])
    return codes


def encode_g4_aligned(image, tmp):
    bits = ""
    for code in g4_row_codes(image, tmp):
        bits += code + "0" * (-len(code) % 8)
    bits += "000000000001" * 2
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i: i + 8], 2) for i in range(0, len(bits), 8))


# ---------------------------------------------------------------------------------------


def write_pbm(path, image):
    height, width = image.shape
    with open(path, "wb") as f:
        f.write(b"P4\n%d %d\n" % (width, height))
        f.write(np.packbits(image, axis=1).tobytes())


def save(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def make_image_fixtures(name, image, tmp):
    write_pbm(os.path.join(HERE, name + ".pbm"), image)
    for suffix, compression in [("g3-1d", "g3:1d"), ("g3-2d", "g3:2d"),
                                ("g3-1d-fill", "g3:1d:fill"), ("g3-2d-fill", "g3:2d:fill"),
                                ("g4", "g4")]:
        strip = encode(image, compression, tmp)
        assert np.array_equal(decode_back(os.path.join(tmp, "coded.tif"), tmp), image)
        save("%s.%s.bin" % (name, suffix), strip)
    save(name + ".mh-aligned.bin", encode_mh_aligned(image, tmp))
    save(name + ".g4-aligned.bin", encode_g4_aligned(image, tmp))


def corpus_g4_stream():
    data = open(CORPUS_PDF, "rb").read()
    start = data.index(b"stream", data.index(b"/CCITTFaxDecode")) + len(b"stream")
    start += 2 if data[start: start + 2] == b"\r\n" else 1
    return data[start: data.index(b"endstream", start)]


def make_corpus_fixture(tmp):
    """Wraps the corpus image's Group 4 data in a TIFF and lets libtiff decode it."""
    path = os.path.join(tmp, "corpus.tif")
    write_tiff(path, 16, 16, 4, corpus_g4_stream())
    write_pbm(os.path.join(HERE, "imagemagick-g4.pbm"), decode_back(path, tmp))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        check_mh_polarity(tmp)
        for name, make in IMAGES.items():
            make_image_fixtures(name, make(), tmp)
        if os.path.exists(CORPUS_PDF):
            make_corpus_fixture(tmp)
        else:
            print("corpus file absent; imagemagick-g4.pbm left as it is", file=sys.stderr)


if __name__ == "__main__":
    main()
