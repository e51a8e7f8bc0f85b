#!/usr/bin/env python3
"""Writes the starting inputs of every fuzz target into OUT/<target>/: small files of the
shared corpus and variants qpdf makes of them (object streams, RC4 and AES with an empty
user password, damaged copies), the content streams, ToUnicode CMaps and font programs
they hold, the predefined CMaps, the decoder fixtures of tests/data, and data encoded here
for the filters without fixtures.

usage: make_seeds.py OUT REPOSITORY CORPUS [CMAPS]
CMAPS is a folder of predefined CMap files, searched with its subfolders."""
import base64
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

MAX_DOCUMENT = 200 << 10
MAX_PREDEFINED_CMAP = 16 << 10
TEXT = b"BT /F1 12 Tf 72 712 Td (A line of text, and another) Tj ET\n" * 8

CONTENT = [
    b"BT /F1 12 Tf 10 10 Td (Hello) Tj 0 -14 TD [(W) 120 (orld)] TJ T* (x) ' 1 2 (y) \" ET",
    b"BT /F2 10 Tf 3 Tr 20 20 Td (aaa) Tj ET",
    b"q 1 0 0 1 5 5 cm /Im1 Do Q q /Fm1 Do Q /G1 gs",
    b"0.5 g 1 0 0 RG 2 w 1 J 1 j [2 1] 0 d 10 10 m 50 50 l 90 10 100 40 30 60 c h S",
    b"0 0 100 100 re W n /Sh1 sh /CS3 cs 1 0 0 /P1 scn 5 5 20 20 re f*",
    b"/CS1 cs 1 sc /CS2 CS 0.7 SCN 10 10 30 30 re B q 0.1 0 0 0.1 0 0 cm Q",
    b"BI /W 2 /H 2 /CS /RGB /BPC 8 ID \x00\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0 EI",
    b"BI /W 8 /H 2 /IM true /D [1 0] ID \xf0\x0f EI 1 0 0 rg 0 0 m 1 1 v 2 2 y f",
    b"/OC /X BDC BX /Unknown 1 2 3 op EX EMC 0 Tc 1 Tw 100 Tz 2 TL 1 Ts d0",
]


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def qpdf(*arguments):
    return subprocess.run(["qpdf", *arguments], capture_output=True).returncode in (0, 3)


def streams(path):
    """(dictionary, decoded data) of every stream of a file, through qpdf's QDF form."""
    with tempfile.TemporaryDirectory() as work:
        qdf = os.path.join(work, "qdf.pdf")
        if not qpdf("--qdf", "--object-streams=disable", "--decode-level=generalized", path, qdf):
            return []
        data = open(qdf, "rb").read()
    found = []
    for match in re.finditer(rb"\d+ 0 obj\n(<<.*?>>)\nstream\n(.*?)\nendstream", data, re.S):
        found.append((match.group(1), match.group(2)))
    return found


def documents(out, corpus):
    folder = os.path.join(out, "document")
    small = [f for f in sorted(glob.glob(os.path.join(corpus, "*.pdf")))
             if os.path.getsize(f) <= MAX_DOCUMENT]
    for path in small:
        shutil.copy(path, folder)
    base = small[0] if small else None
    if not base or not shutil.which("qpdf"):
        return small
    variants = {
        "objstm.pdf": ["--object-streams=generate"],
        "rc4.pdf": ["--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--"],
        "aes128.pdf": ["--encrypt", "", "owner", "128", "--use-aes=y", "--"],
        "aes256.pdf": ["--encrypt", "", "owner", "256", "--"],
    }
    for name, options in variants.items():
        qpdf(*options, base, os.path.join(folder, name))
    data = open(base, "rb").read()
    write(folder, "truncated.pdf", data[:len(data) * 9 // 10])
    write(folder, "no-startxref.pdf", data[:data.rfind(b"startxref")])
    return small


def from_corpus(out, files):
    for path in files:
        stem = os.path.splitext(os.path.basename(path))[0]
        for i, (dictionary, data) in enumerate(streams(path)):
            if b"begincmap" in data:
                write(os.path.join(out, "cmap"), f"{stem}-{i}", data)
            elif re.search(rb"/Length1|/Length2|/Subtype\s*/(Type1C|CIDFontType0C|OpenType)",
                           dictionary):
                write(os.path.join(out, "font"), f"{stem}-{i}", data)
            elif b"/Subtype" not in dictionary and (b" Tj" in data or b" re" in data):
                write(os.path.join(out, "content"), f"{stem}-{i}", data[:MAX_DOCUMENT])


def raw_streams(path, filter_name):
    """The stored bytes of the streams of a file whose dictionary names filter_name (read
    from the file as it is: enough for files without object streams)."""
    data = open(path, "rb").read()
    pattern = rb"<<(?:(?!>>\s*stream).)*?/" + filter_name + rb".*?>>\s*stream\r?\n(.*?)endstream"
    return [m.group(1) for m in re.finditer(pattern, data, re.S)]


def run_length(data):
    out = bytearray()
    for start in range(0, len(data), 128):
        chunk = data[start:start + 128]
        out += bytes([len(chunk) - 1]) + chunk
    return bytes(out + b"\x80")


def png_rows(data, columns):
    rows = [data[i:i + columns] for i in range(0, len(data), columns)]
    return b"".join(bytes([i % 5]) + row for i, row in enumerate(rows))


def encoded(out, repository, corpus):
    write(os.path.join(out, "flate"), "plain", zlib.compress(TEXT))
    write(os.path.join(out, "flate"), "png",
          b"<< /Predictor 12 /Columns 8 >>\n" + zlib.compress(png_rows(TEXT, 8)))
    write(os.path.join(out, "flate"), "tiff",
          b"<< /Predictor 2 /Columns 4 /Colors 3 /BitsPerComponent 8 >>\n" + zlib.compress(TEXT))
    for i, data in enumerate(raw_streams(os.path.join(corpus, "imagemagick-lzw.pdf"), b"LZWDecode")
                             if os.path.isdir(corpus) else []):
        write(os.path.join(out, "lzw"), f"corpus-{i}", data)
    write(os.path.join(out, "runlength"), "plain", run_length(TEXT))
    write(os.path.join(out, "asciihex"), "plain", base64.b16encode(TEXT) + b">")
    write(os.path.join(out, "ascii85"), "plain", base64.a85encode(TEXT) + b"~>")
    for path in glob.glob(os.path.join(repository, "tests/data/ccitt/*.bin")):
        name = os.path.basename(path)
        columns = int(re.match(r"[a-z]+(\d+)", name).group(1))
        k = -1 if ".g4" in name else (1 if "2d" in name else 0)
        aligned = "true" if "aligned" in name else "false"
        parameters = b"<< /K %d /Columns %d /EncodedByteAlign %s >>\n" % (
            k, columns, aligned.encode())
        write(os.path.join(out, "ccitt"), name, parameters + open(path, "rb").read())
    for target, pattern in (("dct", "jpeg/*.jpg"), ("jbig2", "jbig2/*.jb2"), ("jpx", "jpx/*.j*")):
        for path in glob.glob(os.path.join(repository, "tests/data", pattern)):
            shutil.copy(path, os.path.join(out, target))


def main():
    out, repository, corpus = sys.argv[1], sys.argv[2], sys.argv[3]
    cmaps = sys.argv[4] if len(sys.argv) > 4 else ""
    for target in ("document", "content", "cmap", "font", "jpx", "flate", "lzw", "runlength",
                   "asciihex", "ascii85", "ccitt", "dct", "jbig2"):
        os.makedirs(os.path.join(out, target), exist_ok=True)
    for i, content in enumerate(CONTENT):
        write(os.path.join(out, "content"), f"hand-{i}", content)
    small = documents(out, corpus) if os.path.isdir(corpus) else []
    if shutil.which("qpdf"):
        from_corpus(out, small)
    if os.path.isdir(cmaps):
        for path in sorted(glob.glob(os.path.join(cmaps, "**", "*"), recursive=True)):
            if os.path.isfile(path) and os.path.getsize(path) <= MAX_PREDEFINED_CMAP:
                shutil.copy(path, os.path.join(out, "cmap"))
    for path in glob.glob("/usr/share/fonts/opentype/urw-base35/*.t1")[:6]:
        shutil.copy(path, os.path.join(out, "font"))
    encoded(out, repository, corpus)


if __name__ == "__main__":
    main()
