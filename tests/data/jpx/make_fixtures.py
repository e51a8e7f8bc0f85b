#!/usr/bin/env python3
"""Makes the JPEG 2000 fixtures of the image tests with OpenJPEG's opj_compress (Debian
package libopenjp2-tools). Every file is lossless, so the decoded samples equal the pattern
below, which the tests compute again:

  gray8.jp2      5 x 4, 1 component, 8 bits:   (x * 40 + y * 7) % 256
  rgb8.jp2       5 x 4, 3 components, 8 bits:  R = x * 50, G = y * 60, B = 255 - x * 20 - y * 10
  rgba8.jp2      5 x 4, RGB as above, alpha = (x + y) * 30 (the fourth component)
  gray16.jp2     5 x 4, 1 component, 16 bits:  x * 13000 + y * 3000 + 77
  ycc420.j2k     4 x 4 bare codestream, Y at full size, Cb and Cr at half size both ways:
                 Y = 16 + x * 40 + y * 10, Cb = 100 + cx * 30, Cr = 140 + cy * 20
  cmyk8.j2k      2 x 2 bare codestream, 4 components: C = 255 at (0,0), M at (1,0),
                 Y at (0,1), K at (1,1), every other component 0
  tiled8.j2k     64 x 64 bare codestream, 1 component, 8 bits, in 16 tiles of 16 x 16:
                 (x * 3 + y * 5) % 256

Run it from this folder: ./make_fixtures.py
"""
import os
import subprocess
import tempfile

W, H = 5, 4


def gray8(x, y):
    return (x * 40 + y * 7) % 256


def rgb8(x, y):
    return (x * 50, y * 60, 255 - x * 20 - y * 10)


def alpha8(x, y):
    return (x + y) * 30


def gray16(x, y):
    return x * 13000 + y * 3000 + 77


def tiled8(x, y):
    return (x * 3 + y * 5) % 256


def compress(source, target, *options):
    # Two resolution levels: the default six need images of at least 32 pixels a side.
    subprocess.run(["opj_compress", "-i", source, "-o", target, "-n", "2", *options], check=True,
                   stdout=subprocess.DEVNULL)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "gray8.pgm")
        with open(path, "wb") as f:
            f.write(b"P5\n%d %d\n255\n" % (W, H))
            f.write(bytes(gray8(x, y) for y in range(H) for x in range(W)))
        compress(path, "gray8.jp2")

        path = os.path.join(tmp, "rgb8.ppm")
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (W, H))
            f.write(bytes(c for y in range(H) for x in range(W) for c in rgb8(x, y)))
        compress(path, "rgb8.jp2")

        path = os.path.join(tmp, "rgba8.pam")
        with open(path, "wb") as f:
            f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                    % (W, H))
            f.write(bytes(c for y in range(H) for x in range(W)
                          for c in (*rgb8(x, y), alpha8(x, y))))
        compress(path, "rgba8.jp2")

        path = os.path.join(tmp, "gray16.pgm")
        with open(path, "wb") as f:
            f.write(b"P5\n%d %d\n65535\n" % (W, H))
            f.write(b"".join(gray16(x, y).to_bytes(2, "big") for y in range(H) for x in range(W)))
        compress(path, "gray16.jp2")

        # Raw planes one after the other, each at its own size.
        path = os.path.join(tmp, "ycc420.raw")
        with open(path, "wb") as f:
            f.write(bytes(16 + x * 40 + y * 10 for y in range(4) for x in range(4)))
            f.write(bytes(100 + cx * 30 for cy in range(2) for cx in range(2)))
            f.write(bytes(140 + cy * 20 for cy in range(2) for cx in range(2)))
        compress(path, "ycc420.j2k", "-F", "4,4,3,8,u@1x1:2x2:2x2", "-mct", "0")

        path = os.path.join(tmp, "cmyk8.raw")
        with open(path, "wb") as f:
            for k in range(4):
                f.write(bytes(255 if y * 2 + x == k else 0 for y in range(2) for x in range(2)))
        compress(path, "cmyk8.j2k", "-F", "2,2,4,8,u", "-mct", "0")

        path = os.path.join(tmp, "tiled8.pgm")
        with open(path, "wb") as f:
            f.write(b"P5\n64 64\n255\n")
            f.write(bytes(tiled8(x, y) for y in range(64) for x in range(64)))
        compress(path, "tiled8.j2k", "-t", "16,16")


if __name__ == "__main__":
    main()
