#!/usr/bin/env python3
"""The tool without its render module beside it: `info` still works (it needs nothing but
the engine), and `render` fails with a clear message and exit status 1 instead of crashing.
With the module, a render of a plain page loads Qt but none of the libraries only some
documents need (the cipher library, the JBIG2 and JPEG 2000 decoders).
Writes its own one-page PDF."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from pdf_file import assemble_pdf


def minimal_pdf():
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
    ]
    return assemble_pdf(objects)


def main():
    orvex = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        lone = os.path.join(folder, "orvex")
        shutil.copy(orvex, lone)
        pdf = os.path.join(folder, "page.pdf")
        with open(pdf, "wb") as file:
            file.write(minimal_pdf())

        info = subprocess.run([lone, "info", pdf], capture_output=True, text=True, timeout=60)
        if info.returncode != 0 or not re.search(r"^Pages:\s+1$", info.stdout, re.M):
            failures.append("info without the module: exit %d, %r" % (info.returncode,
                                                                      info.stdout + info.stderr))

        render = subprocess.run([lone, "render", "--out", os.path.join(folder, "p-%d.png"), pdf],
                                capture_output=True, text=True, timeout=60)
        if render.returncode != 1 or "cannot load the renderer" not in render.stderr:
            failures.append("render without the module: exit %d, %r" % (render.returncode,
                                                                        render.stderr))

        # The dynamic loader lists every library it loads on standard error.
        env = dict(os.environ, LD_DEBUG="libs")
        beside = subprocess.run([orvex, "render", "--out", os.path.join(folder, "q-%d.png"), pdf],
                                capture_output=True, text=True, timeout=60, env=env)
        if beside.returncode != 0 or not os.path.exists(os.path.join(folder, "q-1.png")):
            failures.append("render with the module: exit %d, %r" % (beside.returncode,
                                                                     beside.stderr))
        loaded = set(re.findall(r"calling init: \S*/(lib[^/\s]+?)\.so", beside.stderr))
        if "libQt6Gui" not in loaded:
            failures.append("the loader's list lacks Qt Gui: %r" % sorted(loaded))
        for unneeded in ("libcrypto", "libjbig2dec", "libopenjp2"):
            if unneeded in loaded:
                failures.append("a plain page's render loads %s" % unneeded)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
