#!/usr/bin/env python3
"""Damages copies of the shared corpus the way real files are damaged (truncated at 90 %,
startxref removed, every offset shifted by 7 bytes, the cross-reference table overwritten
with spaces) and checks that `orvex` ends cleanly on each, says that it repaired the file,
and renders page 1 like the original whenever mutool, given the same damaged copy, renders
page 1 like its original (a copy whose page 1 is lost beyond repair is only run). A copy
whose catalog lost its page tree (the /Pages key misspelt) must say so, and render page 1
like the original when the first page object in the file is page 1.
Exits 77 (skipped) without the corpus."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

PASSWORDS = {"libreoffice-writer-password.pdf": "openpassword"}
DPI = "36"
TIMEOUT = 60


def truncated(data):
    return data[:len(data) * 9 // 10]


def without_startxref(data):
    return data[:data.rfind(b"startxref")]


def shifted(data):
    # Seven bytes after the header line: every offset of the file now misses by 7.
    line_end = data.find(b"\n") + 1
    return data[:line_end] + b"%junk!\n" + data[line_end:]


def table_blanked(data):
    """The newest classic table (up to its trailer) or, in a file without one, the newest
    cross-reference stream object, overwritten with spaces."""
    table = data.rfind(b"\nxref")
    if table >= 0:
        start, end = table + 1, data.find(b"trailer", table)
    else:
        match = re.search(rb"startxref\s+(\d+)", data[-1024:])
        if not match:
            return data
        start = int(match.group(1))
        end = data.find(b"endobj", start)
    if start <= 0 or end < 0:
        return data
    return data[:start] + b" " * (end - start) + data[end:]


DAMAGES = {"truncated": truncated, "no-startxref": without_startxref, "shifted": shifted,
           "table-blanked": table_blanked}


def tree_lost(data):
    """The catalog's /Pages key misspelt (same length, so every offset holds); unchanged
    when the catalog sits in a compressed object stream."""
    return re.sub(rb"/Pages(\s+\d+\s+\d+\s+R)", rb"/Pagez\1", data)


def first_page_first(data):
    """Whether the first object typed /Page in the file is the one the tree lists first."""
    kids = re.search(rb"/Kids\s*\[\s*(\d+)\s+\d+\s+R", data)
    page = re.search(rb"(\d+)\s+\d+\s+obj\s*<<(?:(?!endobj).)*?/Type\s*/Page\b(?!s)", data,
                     re.S)
    return bool(kids and page and kids.group(1) == page.group(1))


def read_pgm(path):
    """(width, height, grey bytes) of a binary PGM file."""
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at:at + width * height]


def same_page(a, b):
    """Whether two renders of a page agree: sizes within 2 pixels, and under 1 % of the
    grey pixels of the common part differing by more than 48 levels."""
    if a is None or b is None:
        return False
    (wa, ha, pa), (wb, hb, pb) = read_pgm(a), read_pgm(b)
    if abs(wa - wb) > 2 or abs(ha - hb) > 2:
        return False
    w, h = min(wa, wb), min(ha, hb)
    differing = sum(
        sum(abs(x - y) > 48 for x, y in zip(pa[r * wa:r * wa + w], pb[r * wb:r * wb + w]))
        for r in range(h))
    return differing < 0.01 * w * h


def run(command):
    try:
        return subprocess.run(command, capture_output=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None


def crashed(result):
    if result is None:
        return "no end in time"
    stderr = result.stderr.decode("utf-8", "replace")
    if result.returncode not in (0, 1) or "Sanitizer" in stderr or "runtime error" in stderr:
        return f"exit {result.returncode}: {stderr[-1500:]}"
    return None


def render_orvex(orvex, pdf, out, password):
    command = [orvex, "render", "--dpi", DPI, "--pages", "1", "--out", out + "-%d.pgm"]
    if password:
        command += ["--password", password]
    result = run(command + [pdf])
    path = out + "-1.pgm"
    return result, path if result is not None and result.returncode == 0 and os.path.exists(
        path) else None


def render_mutool(pdf, out, password):
    if not shutil.which("mutool"):
        return None
    command = ["mutool", "draw", "-q", "-r", DPI, "-o", out + "-%d.pgm"]
    if password:
        command += ["-p", password]
    result = run(command + [pdf, "1"])
    path = out + "-1.pgm"
    return path if result is not None and result.returncode == 0 and os.path.exists(path) else None


def check_file(orvex, corpus, name, work, counts):
    failures = []
    password = PASSWORDS.get(name)
    original = os.path.join(corpus, name)
    data = open(original, "rb").read()
    _, ours = render_orvex(orvex, original, os.path.join(work, "orig-orvex"), password)
    theirs = render_mutool(original, os.path.join(work, "orig-mutool"), password)
    for damage, make in DAMAGES.items():
        damaged_data = make(data)
        if damaged_data == data:
            continue
        damaged = os.path.join(work, damage + ".pdf")
        with open(damaged, "wb") as out:
            out.write(damaged_data)
        info = run([orvex, "info"] + (["--password", password] if password else []) + [damaged])
        if crashed(info):
            failures.append(f"{name} {damage}: info {crashed(info)}")
            continue
        if info.returncode == 0 and not re.search(rb"Repaired:\s+yes", info.stdout):
            failures.append(f"{name} {damage}: opened without saying it was repaired")
        result, repaired = render_orvex(orvex, damaged, os.path.join(work, damage + "-orvex"),
                                        password)
        if crashed(result):
            failures.append(f"{name} {damage}: render {crashed(result)}")
            continue
        peer = render_mutool(damaged, os.path.join(work, damage + "-mutool"), password)
        counts["copies"] += 1
        if ours and same_page(theirs, peer):
            counts["recoverable"] += 1
            if not same_page(ours, repaired):
                failures.append(f"{name} {damage}: page 1 differs from the original's")
        counts["recovered"] += int(bool(ours) and same_page(ours, repaired))
    failures += check_tree_lost(orvex, name, data, work, password, ours, counts)
    return failures


def check_tree_lost(orvex, name, data, work, password, ours, counts):
    damaged_data = tree_lost(data)
    if damaged_data == data:
        return []
    damaged = os.path.join(work, "tree-lost.pdf")
    with open(damaged, "wb") as out:
        out.write(damaged_data)
    info = run([orvex, "info"] + (["--password", password] if password else []) + [damaged])
    if crashed(info):
        return [f"{name} tree-lost: info {crashed(info)}"]
    if info.returncode == 0 and b"Page tree:" not in info.stdout:
        return [f"{name} tree-lost: opened without saying the page tree is lost"]
    result, page = render_orvex(orvex, damaged, os.path.join(work, "tree-lost-orvex"), password)
    if crashed(result):
        return [f"{name} tree-lost: render {crashed(result)}"]
    counts["trees lost"] += 1
    counts["pages found"] += int(bool(page))
    if ours and first_page_first(damaged_data) and not same_page(ours, page):
        return [f"{name} tree-lost: page 1 differs from the original's"]
    return []


def main():
    orvex, corpus = sys.argv[1], sys.argv[2]
    if not os.path.isdir(corpus):
        print("corpus absent")
        return 77
    failures = []
    counts = {"copies": 0, "recoverable": 0, "recovered": 0, "trees lost": 0, "pages found": 0}
    for name in sorted(os.listdir(corpus)):
        if name.endswith(".pdf"):
            with tempfile.TemporaryDirectory() as work:
                failures += check_file(orvex, corpus, name, work, counts)
    for failure in failures:
        print(failure)
    print(f"{counts['copies']} damaged copies; page 1 rendered like the original: "
          f"{counts['recovered']} by orvex, {counts['recoverable']} by mutool")
    print(f"{counts['trees lost']} copies without a page tree; page 1 rendered from the pages "
          f"found: {counts['pages found']}")
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
