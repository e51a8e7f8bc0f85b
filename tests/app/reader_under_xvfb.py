#!/usr/bin/env python3
"""orvex-reader as a user starts it, on a virtual X display (Xvfb):

1. `orvex-reader FILE` with a file of the shared corpus shows its first page: a screenshot of
   the window (ImageMagick's import) is compared, over the page's visible part, with
   `orvex render` of page 1 at the scale the window shows it.
2. In the same file, Ctrl+F and a word typed into the search panel fill its list of hits;
   clicking the first hit (on page 3) scrolls the viewer to it, tinted with the highlight
   colour.
3. `orvex-reader FILE` with an RC4-encrypted file (made here with qpdf) brings up the password
   prompt; a wrong password (typed with xdotool) brings the "try again" message, and the right
   one opens the document.

usage: reader_under_xvfb.py ORVEX_READER ORVEX CORPUS_DIR SHOTS_DIR
Runs itself again under xvfb-run when it has no display of its own. Exits 77 (skipped) when
Xvfb, ImageMagick, xdotool, NumPy or Pillow are missing; the first part is left out without
the corpus, the second without qpdf."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
from pdf_file import assemble_pdf  # noqa: E402

SKIP = 77
CAPTION = "Orvex PDF READER"
CORPUS_FILE = "GeoTopo-komprimiert.pdf"
GREY = (128, 128, 128)  # the viewer's background around the pages
HIGHLIGHT = (153, 193, 218)  # a chosen hit on white paper
TOOLBAR_HEIGHT = 36
SEARCH_PANEL_WIDTH = 262
SEARCH_LIST_TOP = 160  # in the panel, below its faces
SEARCH_WORD = "the"  # its first hit in the corpus file is on page 3
PASSWORD = "reader-pw"


def system_python():
    """The Debian interpreter, which has python3-numpy and python3-pil, when there is one."""
    return "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def tools_missing():
    missing = [tool for tool in ("xvfb-run", "import", "xdotool") if not shutil.which(tool)]
    imports = subprocess.run([system_python(), "-c", "import numpy, PIL.Image"],
                             capture_output=True)
    if imports.returncode != 0:
        missing.append("python3-numpy/python3-pil")
    return missing


def run_under_xvfb():
    # -noreset: by default the server resets when its last client leaves, and a reader started
    # right after the previous one ended cannot connect while it does.
    command = ["xvfb-run", "-a", "-s", "-noreset -screen 0 1280x1024x24", system_python(),
               os.path.abspath(__file__), "--inside"] + sys.argv[1:]
    return subprocess.run(command, timeout=600).returncode


class Reader:
    """orvex-reader on the virtual display, found by its window's name."""

    def __init__(self, program, pdf, log):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb")
        # In a sanitizer build: the X keyboard library strndup()s replies that are not
        # terminated, within their length, which ASan's strict string checks take for overflows.
        if "ASAN_OPTIONS" in environment:
            options = [option for option in environment["ASAN_OPTIONS"].split(":")
                       if option and not option.startswith("strict_string_checks")]
            environment["ASAN_OPTIONS"] = ":".join(options + ["strict_string_checks=0"])
        self.log = open(log, "w")
        self.process = subprocess.Popen([program, pdf], env=environment, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def window(self, name, timeout=60):
        """The id of the first window whose name matches, waiting for it."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("orvex-reader ended early with %d" % self.process.returncode)
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                                   capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.2)
        raise RuntimeError("no window named %r within %d s" % (name, timeout))

    def type_into(self, window, text):
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
        if text:
            subprocess.run(["xdotool", "type", "--delay", "20", text], check=True, timeout=10)
        subprocess.run(["xdotool", "key", "Return"], check=True, timeout=10)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def screenshot(window, path):
    subprocess.run(["import", "-window", window, path], check=True, timeout=30)
    from PIL import Image
    import numpy as np
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.int16)


def page_area(image):
    """(top, left, bottom, right) of the page shown in the viewer, bottom and right exclusive:
    the viewer is the grey band, the page what interrupts it."""
    import numpy as np
    grey = np.all(image == GREY, axis=2)
    rows = np.flatnonzero(grey.sum(axis=1) > image.shape[1] // 2)
    if rows.size == 0:
        return None
    top_border = rows[0]
    columns = np.flatnonzero(grey[top_border])
    left_edge, right_edge = columns[0], columns[-1]
    middle = (left_edge + right_edge) // 2
    below = np.flatnonzero(~grey[top_border:, middle])
    if below.size == 0:
        return None
    top = top_border + below[0]
    row = grey[top + 2, left_edge:right_edge + 1]
    inside = np.flatnonzero(~row)
    left, right = left_edge + inside[0], left_edge + inside[-1] + 1
    # The page ends at the first all-grey row across it (the gap before the next page)...
    gaps = np.flatnonzero(grey[top:, left:right].all(axis=1))
    bottom = top + gaps[0] if gaps.size else image.shape[0]
    # ... or where the view ends: the grey column beside the page stops there.
    side = np.flatnonzero(~grey[top:, left_edge])
    if side.size:
        bottom = min(bottom, top + side[0])
    return top, left, bottom, right


def differing_share(a, b):
    """Share of pixels of greyscale a and b that differ by more than 48 levels from every
    pixel of the other's 3 × 3 neighbourhood (one-pixel shifts and anti-aliasing forgiven)."""
    import numpy as np

    def outside(x, y):
        padded = np.pad(y, 1, mode="edge")
        h, w = y.shape
        views = [padded[dy:dy + h, dx:dx + w] for dy in range(3) for dx in range(3)]
        low, high = np.min(views, axis=0), np.max(views, axis=0)
        return np.maximum(np.maximum(low - x, x - high), 0) > 48

    return float(np.mean(outside(a, b) | outside(b, a)))


def render_page_one(orvex, pdf, width, folder):
    """Page 1 by orvex render, width pixels wide, as greyscale."""
    from PIL import Image
    import numpy as np
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    probe = os.path.join(folder, "probe-%d.png")
    subprocess.run([orvex, "render", "--dpi", "72", "--pages", "1", "--out", probe, pdf],
                   check=True, env=environment, timeout=120, capture_output=True)
    points = Image.open(probe % 1).size[0]
    reference = os.path.join(folder, "reference-%d.png")
    subprocess.run([orvex, "render", "--dpi", "%.4f" % (72.0 * width / points), "--pages", "1",
                    "--out", reference, pdf], check=True, env=environment, timeout=120,
                   capture_output=True)
    image = Image.open(reference % 1).convert("L")
    return np.asarray(image, dtype=np.int16)


def check_corpus_page(reader_program, orvex, pdf, shots, failures):
    from PIL import Image
    import numpy as np
    reader = Reader(reader_program, pdf, os.path.join(shots, "corpus-page.log"))
    shot = os.path.join(shots, "reader-corpus-page1.png")
    try:
        window = reader.window(CAPTION + " - ")
        with tempfile.TemporaryDirectory() as folder:
            share, area, deadline = 1.0, None, time.time() + 60
            # Pages are drawn off the interface thread: look until the page has come.
            while time.time() < deadline:
                image = screenshot(window, shot)
                area = page_area(image)
                if area and area[3] - area[1] > 100 and area[2] - area[0] > 100:
                    top, left, bottom, right = area
                    reference = render_page_one(orvex, pdf, right - left, folder)
                    shown = np.asarray(Image.fromarray(image[top:bottom, left:right].astype(
                        np.uint8)).convert("L"), dtype=np.int16)
                    height = min(shown.shape[0], reference.shape[0])
                    width = min(shown.shape[1], reference.shape[1])
                    share = differing_share(shown[:height, :width], reference[:height, :width])
                    if share < 0.01:
                        break
                time.sleep(1)
        print("corpus page: %s, page area %s, %.2f%% of its pixels differ from orvex render"
              % (shot, area, 100 * share))
        if area is None:
            failures.append("no page found in the reader's window (%s)" % shot)
        elif share >= 0.01:
            failures.append("the page shown differs from orvex render in %.1f%% of its pixels"
                            " (%s)" % (100 * share, shot))
    finally:
        reader.close()


def wait_for(take, test, timeout):
    """Screenshots by take() until test(image) holds; the last image and whether it held."""
    deadline = time.time() + timeout
    while True:
        image = take()
        if test(image) or time.time() > deadline:
            return image, test(image)
        time.sleep(0.5)


def check_search(reader_program, pdf, shots, failures):
    import numpy as np
    reader = Reader(reader_program, pdf, os.path.join(shots, "search.log"))
    shot = os.path.join(shots, "reader-search.png")
    try:
        window = reader.window(CAPTION + " - ")
        before, shown = wait_for(lambda: screenshot(window, shot), page_area, 60)
        if not shown:
            failures.append("search: no page shown before searching (%s)" % shot)
            return
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
        subprocess.run(["xdotool", "key", "ctrl+f"], check=True, timeout=10)
        width = before.shape[1]
        panel_left = width - SEARCH_PANEL_WIDTH

        # On a busy machine the panel can take a while: what is typed before it is there
        # would go to the viewer. The panel narrows the viewer, and the page in it.
        def panel_shown(image):
            area = page_area(image)
            return area is not None and area[3] < shown[3] - SEARCH_PANEL_WIDTH // 2

        _, ok = wait_for(lambda: screenshot(window, shot), panel_shown, 30)
        if not ok:
            failures.append("search: Ctrl+F brought no panel (%s)" % shot)
            return
        reader.type_into(window, SEARCH_WORD)
        list_top = TOOLBAR_HEIGHT + SEARCH_LIST_TOP
        # The first entries of the list: dark letters on white once hits are listed.
        entries = (slice(list_top + 2, list_top + 40), slice(panel_left + 8, width - 8))

        def listed(image):
            return int(np.count_nonzero(image[entries].max(axis=2) < 100)) > 20

        filled, ok = wait_for(lambda: screenshot(window, shot), listed, 60)
        if not ok:
            failures.append("search: the panel's list stayed empty (%s)" % shot)
            return
        viewer = (slice(TOOLBAR_HEIGHT, filled.shape[0] - 30), slice(0, panel_left - 8))
        subprocess.run(["xdotool", "mousemove", "--window", window, str(panel_left + 80),
                        str(list_top + 10), "click", "1"], check=True, timeout=10)

        def tinted(image):
            return int(np.count_nonzero(np.all(np.abs(image[viewer] - HIGHLIGHT) <= 2,
                                               axis=2))) > 20

        after, ok = wait_for(lambda: screenshot(window, shot), tinted, 30)
        moved = float(np.mean(np.any(after[viewer] != filled[viewer], axis=2)))
        print("search: %r listed, first hit chosen: %.0f%% of the view changed, highlight %s"
              " (%s)" % (SEARCH_WORD, 100 * moved, "shown" if ok else "missing", shot))
        if not ok:
            failures.append("search: the chosen hit is not tinted in the viewer (%s)" % shot)
        if moved < 0.05:
            failures.append("search: the viewer did not scroll to the chosen hit (%s)" % shot)
    except RuntimeError as error:
        failures.append("search: %s" % error)
    finally:
        reader.close()


def encrypted_pdf(folder):
    stream = b"BT /F1 36 Tf 72 650 Td (Locked page) Tj ET 0.1 0.4 0.8 rg 72 500 300 80 re f"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        b"<< /Title (Locked Document) >>",
    ]
    plain = os.path.join(folder, "plain.pdf")
    with open(plain, "wb") as file:
        file.write(assemble_pdf(objects).replace(b"/Root 1 0 R", b"/Root 1 0 R /Info 6 0 R"))
    locked = os.path.join(folder, "locked.pdf")
    subprocess.run(["qpdf", "--allow-weak-crypto", "--encrypt", PASSWORD, "owner-pw", "128",
                    "--use-aes=n", "--", plain, locked], check=True, timeout=60)
    return locked


def check_password_prompt(reader_program, shots, failures):
    with tempfile.TemporaryDirectory() as folder:
        locked = encrypted_pdf(folder)
        reader = Reader(reader_program, locked, os.path.join(shots, "password.log"))
        try:
            prompt = reader.window("Enter Password")
            screenshot(prompt, os.path.join(shots, "reader-password-prompt.png"))
            reader.type_into(prompt, "wrong")
            message = reader.window("^PDF READER$")
            reader.type_into(message, "")
            prompt = reader.window("Enter Password")
            reader.type_into(prompt, PASSWORD)
            window = reader.window(CAPTION + " - Locked Document")
            shot = os.path.join(shots, "reader-encrypted-page1.png")
            area, deadline = None, time.time() + 60
            while time.time() < deadline and not area:
                area = page_area(screenshot(window, shot))
                time.sleep(0.5)
            print("encrypted file: opened after a wrong and the right password, page area %s"
                  " (%s)" % (area, shot))
            if not area:
                failures.append("the encrypted file's page is not shown (%s)" % shot)
        except RuntimeError as error:
            failures.append("password prompt: %s" % error)
        finally:
            reader.close()


def main():
    if "--inside" not in sys.argv:
        missing = tools_missing()
        if missing:
            print("skipped: missing %s" % ", ".join(missing))
            return SKIP
        return run_under_xvfb()
    reader_program, orvex, corpus, shots = sys.argv[2:6]
    os.makedirs(shots, exist_ok=True)
    pdf = os.path.join(corpus, CORPUS_FILE)
    have_corpus, have_qpdf = os.path.isfile(pdf), shutil.which("qpdf") is not None
    if not have_corpus and not have_qpdf:
        print("skipped: neither the corpus nor qpdf")
        return SKIP
    failures = []
    if have_corpus:
        check_corpus_page(reader_program, orvex, pdf, shots, failures)
        check_search(reader_program, pdf, shots, failures)
    else:
        print("corpus absent: the page comparison is left out")
    if have_qpdf:
        check_password_prompt(reader_program, shots, failures)
    else:
        print("qpdf absent: the password prompt is left out")
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
