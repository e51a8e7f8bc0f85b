"""Renders a PDF with `orvex render` and `mutool draw` into binary PPM files, and reads them
back, for the checks that compare the two renderers pixel by pixel."""
import subprocess


def render_pair(orvex, mutool, pdf, ours, theirs, dpi=72):
    """Renders page 1 of pdf into ours (orvex) and theirs (mutool); None when both succeed,
    else a text naming the renderer that failed and its error output."""
    runs = [[orvex, "render", "--dpi", str(dpi), "--out", ours, pdf],
            [mutool, "draw", "-q", "-r", str(dpi), "-o", theirs, pdf]]
    for command in runs:
        result = subprocess.run(command, capture_output=True, timeout=60)
        if result.returncode != 0:
            return (f"{command[0]} exit {result.returncode}\n"
                    f"{result.stderr.decode('utf-8', 'replace')[-2000:]}")
    return None


def read_ppm(path):
    """Width, height and RGB bytes of a binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]
