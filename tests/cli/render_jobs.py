#!/usr/bin/env python3
"""`orvex render -j N`: pages rendered several at a time give the files one thread gives, byte
for byte (PNG and PPM), and so do pages recorded and replayed (--recorded, as the reader and the
printer draw) rather than painted straight; a thread count out of range is refused with exit status 2; a page that
cannot be written costs that page only (the others come out, the exit status says something
failed) and leaves no half-written or temporary file; a page too large to paint is an error,
and so are pages the page tree claims but does not hold. Writes its own PDF; also renders the
first pages of a corpus file when the shared corpus is there."""
import filecmp
import os
import subprocess
import sys
import tempfile

from pdf_file import assemble_pdf

PAGES = 7


def document():
    kids = " ".join("%d 0 R" % (4 + 2 * i) for i in range(PAGES)).encode()
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % PAGES,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"]
    for i in range(PAGES):
        content = (b"BT /F1 %d Tf 20 60 Td (Page %d of several) Tj ET " % (14 + i, i + 1) +
                   b"0 0.5 0 rg 10 10 %d 20 re f 1 w 10 90 m 190 %d l S" % (20 * i + 30, 10 * i))
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 120] /Contents %d 0 R "
                       b"/Resources << /Font << /F1 3 0 R >> >> >>" % (5 + 2 * i))
        objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    return assemble_pdf(objects)


def render(orvex, pdf, out, *options):
    return subprocess.run([orvex, "render", "--dpi", "72", *options, "--out", out, pdf],
                          capture_output=True, text=True, timeout=120)


def main():
    orvex, corpus = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        pdf = os.path.join(folder, "pages.pdf")
        with open(pdf, "wb") as file:
            file.write(document())
        files = [(pdf, None)]
        geotopo = os.path.join(corpus, "GeoTopo-komprimiert.pdf")
        if os.path.exists(geotopo):
            files.append((geotopo, "1-6"))

        for source, pages in files:
            for ending in ("ppm", "png"):
                outputs = {}
                for jobs in ("1", "2", "5", "recorded"):
                    out = os.path.join(folder, "%s-%s-j%s" % (os.path.basename(source), ending, jobs))
                    os.mkdir(out)
                    options = (["-j", "1", "--recorded"] if jobs == "recorded" else ["-j", jobs])
                    options += ["--pages", pages] if pages else []
                    result = render(orvex, source, os.path.join(out, "p-%d." + ending), *options)
                    if result.returncode != 0:
                        failures.append("%s -j %s: exit %d %s" % (source, jobs, result.returncode,
                                                                  result.stderr))
                    outputs[jobs] = out
                names = sorted(os.listdir(outputs["1"]))
                if not names:
                    failures.append("%s: no pages written" % source)
                for jobs in ("2", "5", "recorded"):
                    match, mismatch, errors = filecmp.cmpfiles(outputs["1"], outputs[jobs], names,
                                                               shallow=False)
                    if mismatch or errors or sorted(os.listdir(outputs[jobs])) != names:
                        failures.append("%s .%s -j %s differs from -j 1: %s %s" % (
                            source, ending, jobs, mismatch, errors))

        # Turned pages: painted straight and replayed from a recording alike.
        for rotate in ("90", "270"):
            turned = {}
            for road in ([], ["--recorded"]):
                out = os.path.join(folder, "turned-%s%s" % (rotate, "".join(road)))
                os.mkdir(out)
                result = render(orvex, pdf, os.path.join(out, "p-%d.ppm"), "--rotate", rotate, *road)
                if result.returncode != 0:
                    failures.append("--rotate %s %s: exit %d %s" % (rotate, road, result.returncode,
                                                                    result.stderr))
                turned[bool(road)] = out
            names = sorted(os.listdir(turned[False]))
            match, mismatch, errors = filecmp.cmpfiles(turned[False], turned[True], names,
                                                       shallow=False)
            if len(names) != PAGES or mismatch or errors:
                failures.append("--rotate %s: recorded differs: %s %s" % (rotate, mismatch, errors))

        # The thread count: 1 to 256, as -j N, -jN or --jobs N.
        for bad in (["-j", "0"], ["-j", "257"], ["-j", "many"], ["--jobs", "-3"], ["-j1000"]):
            result = render(orvex, pdf, os.path.join(folder, "bad-%d.ppm"), *bad)
            if result.returncode != 2 or "bad thread count" not in result.stderr:
                failures.append("%s: exit %d %r" % (bad, result.returncode, result.stderr))
        for good in (["-j256"], ["--jobs", "3"], ["--jobs=1"]):
            out = os.path.join(folder, "good-" + "".join(good))
            os.mkdir(out)
            result = render(orvex, pdf, os.path.join(out, "%d.ppm"), *good)
            if result.returncode != 0 or len(os.listdir(out)) != PAGES:
                failures.append("%s: exit %d %r" % (good, result.returncode, result.stderr))

        # A folder in the way of page 3: that page fails, the others come out whole.
        blocked = os.path.join(folder, "blocked")
        os.makedirs(os.path.join(blocked, "p-3.ppm"))
        result = render(orvex, pdf, os.path.join(blocked, "p-%d.ppm"), "-j", "3")
        written = sorted(os.listdir(blocked))
        expected = sorted("p-%d.ppm" % page for page in range(1, PAGES + 1))
        if result.returncode != 1 or "cannot write" not in result.stderr or written != expected:
            failures.append("blocked page: exit %d, %r, files %s" % (result.returncode,
                                                                     result.stderr, written))
        for page in range(1, PAGES + 1):
            if page != 3 and not filecmp.cmp(os.path.join(blocked, "p-%d.ppm" % page),
                                             os.path.join(folder, "pages.pdf-ppm-j1",
                                                          "p-%d.ppm" % page), shallow=False):
                failures.append("blocked: page %d differs" % page)

        # A page too large to paint at the resolution is an error, not an empty image.
        big = os.path.join(folder, "big.pdf")
        with open(big, "wb") as file:
            file.write(assemble_pdf([b"<< /Type /Catalog /Pages 2 0 R >>",
                                     b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 14400 14400] >>"]))
        result = subprocess.run([orvex, "render", "--dpi", "2400", "--out",
                                 os.path.join(folder, "big-%d.ppm"), big],
                                capture_output=True, text=True, timeout=120)
        if (result.returncode != 1 or "too large" not in result.stderr
                or os.path.exists(os.path.join(folder, "big-1.ppm"))):
            failures.append("page too large: exit %d %r" % (result.returncode, result.stderr))

        # A page tree that claims more pages than it holds: the pages held come out, the
        # others are named as unreadable and the exit status says so.
        short = os.path.join(folder, "short.pdf")
        with open(short, "wb") as file:
            file.write(assemble_pdf([b"<< /Type /Catalog /Pages 2 0 R >>",
                                     b"<< /Type /Pages /Kids [3 0 R] /Count 3 >>",
                                     b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"]))
        for pages, written in (([], ["short-1.ppm"]), (["--pages", "2-3"], [])):
            out = os.path.join(folder, "short%s" % "".join(pages))
            os.mkdir(out)
            result = render(orvex, short, os.path.join(out, "short-%d.ppm"), *pages)
            if (result.returncode != 1 or "pages 2-3 cannot be read" not in result.stderr
                    or sorted(os.listdir(out)) != written):
                failures.append("claimed pages %s: exit %d %r %s" % (
                    pages, result.returncode, result.stderr, sorted(os.listdir(out))))

        # Without %d every page goes to one name: the last page, as on one thread.
        single = os.path.join(folder, "single.ppm")
        result = render(orvex, pdf, single, "-j", "4")
        if result.returncode != 0 or not filecmp.cmp(
                single, os.path.join(folder, "pages.pdf-ppm-j1", "p-%d.ppm" % PAGES), shallow=False):
            failures.append("one name for every page: exit %d %r" % (result.returncode,
                                                                     result.stderr))

        # Rendered again over the pages of the last run: a page file is replaced whole, a link
        # in a page's place is replaced rather than followed, and no temporary file is left.
        again = os.path.join(folder, "again")
        os.mkdir(again)
        kept = os.path.join(folder, "kept.txt")
        with open(kept, "w") as file:
            file.write("not a page")
        with open(os.path.join(again, "p-1.ppm"), "w") as file:
            file.write("an old page")
        os.symlink(kept, os.path.join(again, "p-2.ppm"))
        result = render(orvex, pdf, os.path.join(again, "p-%d.ppm"), "-j", "2")
        expected_dir = os.path.join(folder, "pages.pdf-ppm-j1")
        if (result.returncode != 0 or sorted(os.listdir(again)) != sorted(os.listdir(expected_dir))
                or os.path.islink(os.path.join(again, "p-2.ppm"))
                or open(kept).read() != "not a page"
                or not all(filecmp.cmp(os.path.join(again, name), os.path.join(expected_dir, name),
                                       shallow=False) for name in os.listdir(expected_dir))):
            failures.append("rendered again: exit %d %r %s" % (result.returncode, result.stderr,
                                                               sorted(os.listdir(again))))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
