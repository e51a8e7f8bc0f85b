#!/usr/bin/env python3
"""Draws small one-page PDFs that paint with shadings, patterns, transparency and optional
content, renders each at 72 dpi with `orvex render` and `mutool draw` (or, for a page whose
case gives the expected colour of every point, draws that), and checks that the two
pictures agree: a pixel counts as different when no pixel of the other picture's 3 x 3
neighbourhood comes within TOLERANCE of it in every channel, and a page passes with fewer
than LIMIT of its pixels different, in both directions. Exits 77 (skipped) without mutool.

usage: paint_vs_mutool.py ORVEX [NAME-PREFIX]"""
import os
import shutil
import subprocess
import sys
import tempfile

from images_vs_mutool import read_ppm
from paint_cases import CASES, build_pdf

TOLERANCE = 24  # per channel, 0-255
LIMIT = 0.01  # share of a page's pixels


def outside(first, second, width, height):
    """How many pixels of first stand apart from second's neighbourhood."""
    count = 0
    for y in range(height):
        for x in range(width):
            at = (y * width + x) * 3
            pixel = first[at:at + 3]
            if all(abs(pixel[i] - second[at + i]) <= TOLERANCE for i in range(3)):
                continue
            near = False
            for ny in range(max(0, y - 1), min(height, y + 2)):
                for nx in range(max(0, x - 1), min(width, x + 2)):
                    other = (ny * width + nx) * 3
                    if all(abs(pixel[i] - second[other + i]) <= TOLERANCE for i in range(3)):
                        near = True
                        break
                if near:
                    break
            count += not near
    return count


def write_expected(path, colour_at, size=100, samples=4):
    """A PPM of size x size pixels, each the mean colour of samples x samples points in it
    (y counted up, as on the page)."""
    pixels = bytearray()
    steps = [(k + 0.5) / samples for k in range(samples)]
    for row in range(size):
        for column in range(size):
            colours = [colour_at(column + dx, size - row - dy) for dy in steps for dx in steps]
            pixels += bytes(round(sum(c[i] for c in colours) / len(colours)) for i in range(3))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (size, size) + bytes(pixels))


def compare(ours, theirs):
    """The share of differing pixels, or a text when the sizes differ."""
    width, height, a = read_ppm(ours)
    other_width, other_height, b = read_ppm(theirs)
    if (width, height) != (other_width, other_height):
        return f"sizes {width}x{height} and {other_width}x{other_height}"
    return max(outside(a, b, width, height), outside(b, a, width, height)) / (width * height)


def main():
    orvex = sys.argv[1]
    prefix = sys.argv[2] if len(sys.argv) > 2 else ""
    mutool = shutil.which("mutool")
    if not mutool:
        print("mutool absent")
        return 77
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, case in CASES.items():
            if not name.startswith(prefix):
                continue
            pdf = os.path.join(tmp, name + ".pdf")
            with open(pdf, "wb") as f:
                f.write(build_pdf(case))
            ours, theirs = os.path.join(tmp, name + "-o.ppm"), os.path.join(tmp, name + "-m.ppm")
            runs = [[orvex, "render", "--dpi", "72", "--out", ours, pdf]]
            if "expected" in case:
                write_expected(theirs, case["expected"])
            else:
                runs.append([mutool, "draw", "-q", "-r", "72", "-o", theirs, pdf])
            for command in runs:
                result = subprocess.run(command, capture_output=True, timeout=60)
                if result.returncode != 0:
                    print(f"{name}: {command[0]} exit {result.returncode}\n"
                          f"{result.stderr.decode('utf-8', 'replace')[-2000:]}")
                    failures += 1
                    break
            else:
                share = compare(ours, theirs)
                ok = isinstance(share, float) and share < LIMIT
                print(f"{name}: {'ok' if ok else 'differs'} ({share})")
                failures += not ok
    print(f"{failures} page(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
