#!/usr/bin/env python3
"""Text fidelity of `orvex text` against `pdftotext`: over a folder of PDF files (the shared
corpus by default), compares the words of each page (the multiset of whitespace-separated words)
and reports precision, recall and F1 per file (summed over its pages), the mean F1 over the
files, and the files below 0.9 with the words that differ most.

Files with right-to-left text (Arabic, Hebrew) are marked: pdftotext writes such text in its own
reordering of the letters, orvex in the order the file's ToUnicode maps give, so their words
differ letter by letter; the mean is also given without them.

Usage: bench/text_fidelity.py [--orvex build/bin/orvex] [--details N] [FOLDER]"""
import argparse
import collections
import os
import subprocess
import sys

PASSWORDS = {"libreoffice-writer-password.pdf": "openpassword"}
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# Direction marks pdftotext writes around right-to-left text; they are not words.
BIDI_MARKS = dict.fromkeys(list(range(0x202A, 0x202F)) + list(range(0x2066, 0x206A)) + [0x200E, 0x200F])


def pages_of(command):
    result = subprocess.run(command, capture_output=True, timeout=600)
    if result.returncode not in (0, 1) or not result.stdout:
        return None
    text = result.stdout.decode("utf-8", "replace").translate(BIDI_MARKS)
    pages = text.split("\f")
    if pages and pages[-1].strip() == "":
        pages.pop()
    return [collections.Counter(page.split()) for page in pages]


def right_to_left(pages):
    return any(0x0590 <= ord(ch) <= 0x08FF or 0xFB1D <= ord(ch) <= 0xFEFF
               for page in pages for word in page for ch in word)


def compare(ours, theirs):
    """(matched, ours, theirs) word counts over the pages both tools gave."""
    matched = total_ours = total_theirs = 0
    missing, extra = collections.Counter(), collections.Counter()
    for index in range(max(len(ours), len(theirs))):
        a = ours[index] if index < len(ours) else collections.Counter()
        b = theirs[index] if index < len(theirs) else collections.Counter()
        matched += sum((a & b).values())
        total_ours += sum(a.values())
        total_theirs += sum(b.values())
        missing += b - a
        extra += a - b
    return matched, total_ours, total_theirs, missing, extra


def f1(precision, recall):
    return 0.0 if precision + recall == 0 else 2 * precision * recall / (precision + recall)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder", nargs="?", default=os.path.join(ROOT, "..", "shared", "corpus"))
    parser.add_argument("--orvex", default=os.path.join(ROOT, "build", "bin", "orvex"))
    parser.add_argument("--details", type=int, default=6, help="differing words shown per file")
    args = parser.parse_args()
    rows = []
    for name in sorted(os.listdir(args.folder)):
        if not name.endswith(".pdf"):
            continue
        path = os.path.join(args.folder, name)
        password = PASSWORDS.get(name)
        ours = pages_of([args.orvex, "text"] + (["--password", password] if password else [])
                        + [path])
        theirs = pages_of(["pdftotext", "-enc", "UTF-8"]
                          + (["-upw", password] if password else []) + [path, "-"])
        if theirs is None or sum(sum(c.values()) for c in theirs) == 0:
            print(f"{name}: pdftotext finds no text, left out")
            continue
        matched, n_ours, n_theirs, missing, extra = compare(ours or [], theirs)
        precision = matched / n_ours if n_ours else 0.0
        recall = matched / n_theirs
        rows.append((name, precision, recall, f1(precision, recall), n_theirs, missing, extra,
                     right_to_left(theirs)))
    print(f"{'file':44} {'words':>7} {'precision':>9} {'recall':>7} {'F1':>6}")
    for name, precision, recall, score, words, _, _, rtl in rows:
        mark = "  right-to-left" if rtl else ""
        print(f"{name:44} {words:7d} {precision:9.3f} {recall:7.3f} {score:6.3f}{mark}")
    mean = sum(row[3] for row in rows) / len(rows) if rows else 0.0
    print(f"mean F1 over {len(rows)} files: {mean:.3f}")
    ltr = [row for row in rows if not row[7]]
    if ltr and len(ltr) < len(rows):
        print(f"mean F1 over the {len(ltr)} files without right-to-left text: "
              f"{sum(row[3] for row in ltr) / len(ltr):.3f}")
    for name, _, _, score, _, missing, extra, _ in rows:
        if score < 0.9:
            print(f"\n{name} (F1 {score:.3f})")
            print("  only pdftotext:", " ".join(f"{w!r}x{n}" for w, n in missing.most_common(args.details)))
            print("  only orvex:    ", " ".join(f"{w!r}x{n}" for w, n in extra.most_common(args.details)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
