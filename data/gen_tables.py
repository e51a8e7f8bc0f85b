#!/usr/bin/env python3
"""Turns the published font tables in data/ into C++ sources for the engine core.

Usage: gen_tables.py DATA_DIR OUT_DIR

Reads the Adobe Glyph List and the ZapfDingbats glyph list (agl/), the metrics of the
14 standard fonts (afm/) and the encodings of the PDF Reference's Appendix D (encodings/),
checks them against each other, and writes three sources declared by engine/fonts/FontTables.h:

  GlyphListData.cpp    glyph name -> Unicode lists, sorted by byte order; Unicode -> Symbol code
  EncodingData.cpp     the 256-name encoding tables
  BuiltInFontData.cpp  the 14 standard fonts: header metrics and widths sorted by glyph name

Any inconsistency in the data stops the build with a message naming the file and line.
"""

import os
import re
import sys

# The standard 14 fonts, in the order their metrics are emitted.
STANDARD_FONTS = [
    "Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique",
    "Helvetica", "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",
    "Symbol",
    "Times-Bold", "Times-BoldItalic", "Times-Italic", "Times-Roman",
    "ZapfDingbats",
]

# Columns of encodings/latin.txt after the name.
LATIN_COLUMNS = ["StandardEncoding", "MacRomanEncoding", "WinAnsiEncoding", "PDFDocEncoding"]


class DataError(Exception):
    pass


def fail(path, line_no, message):
    raise DataError("%s:%d: %s" % (path, line_no, message))


def data_lines(path):
    """(line number, stripped text) of each line that is neither empty nor a # comment."""
    with open(path, encoding="ascii") as f:
        for line_no, line in enumerate(f, 1):
            text = line.strip()
            if text and not text.startswith("#"):
                yield line_no, text


def check_glyph_name(path, line_no, name):
    if not re.fullmatch(r"[A-Za-z0-9._]+", name):
        fail(path, line_no, "unexpected glyph name %r" % name)


def read_glyph_list(path):
    """name -> first Unicode value of a glyph list ("name;XXXX[ XXXX...]" lines)."""
    table = {}
    for line_no, text in data_lines(path):
        fields = text.split(";")
        if len(fields) != 2:
            fail(path, line_no, "expected two fields separated by ';'")
        name, values = fields
        check_glyph_name(path, line_no, name)
        try:
            # A name that stands for a sequence of characters maps to the first of them.
            value = int(values.split()[0], 16)
        except (ValueError, IndexError):
            fail(path, line_no, "bad Unicode value %r" % values)
        if not 0 < value <= 0xFFFF:
            fail(path, line_no, "Unicode value outside the 16-bit range")
        if name in table:
            fail(path, line_no, "duplicate name %r" % name)
        table[name] = value
    return table


class FontMetrics:
    def __init__(self):
        self.name = None
        self.bbox = None
        self.ascender = None
        self.descender = None
        self.encoding_scheme = None
        self.widths = {}  # glyph name -> advance width
        self.codes = {}  # character code -> glyph name (encoded glyphs only)


def read_afm(path):
    metrics = FontMetrics()
    in_char_metrics = False
    declared_count = None
    for line_no, text in data_lines(path):
        key, _, value = text.partition(" ")
        if key == "StartCharMetrics":
            in_char_metrics = True
            declared_count = int(value)
        elif key == "EndCharMetrics":
            in_char_metrics = False
        elif in_char_metrics:
            read_char_metrics(path, line_no, text, metrics)
        elif key == "FontName":
            metrics.name = value.strip()
        elif key == "FontBBox":
            metrics.bbox = [int(v) for v in value.split()]
            if len(metrics.bbox) != 4:
                fail(path, line_no, "FontBBox needs four numbers")
        elif key == "Ascender":
            metrics.ascender = int(value)
        elif key == "Descender":
            metrics.descender = int(value)
        elif key == "EncodingScheme":
            metrics.encoding_scheme = value.strip()
    if metrics.name is None or metrics.bbox is None or declared_count is None:
        fail(path, 0, "FontName, FontBBox or StartCharMetrics missing")
    if declared_count != len(metrics.widths):
        fail(path, 0, "StartCharMetrics says %d glyphs, found %d"
             % (declared_count, len(metrics.widths)))
    # The symbolic fonts give no Ascender/Descender; their box's top and bottom stand in.
    if metrics.ascender is None:
        metrics.ascender = metrics.bbox[3]
    if metrics.descender is None:
        metrics.descender = metrics.bbox[1]
    return metrics


def read_char_metrics(path, line_no, text, metrics):
    fields = {}
    for item in text.split(";"):
        parts = item.split()
        if parts:
            fields[parts[0]] = parts[1:]
    try:
        code = int(fields["C"][0])
        width = int(fields["WX"][0])
        name = fields["N"][0]
    except (KeyError, IndexError, ValueError):
        fail(path, line_no, "character metrics need C, WX and N")
    check_glyph_name(path, line_no, name)
    if not -32768 <= width <= 32767:
        fail(path, line_no, "width does not fit 16 bits")
    if name in metrics.widths:
        fail(path, line_no, "duplicate glyph %r" % name)
    metrics.widths[name] = width
    if code >= 0:
        if code > 255 or code in metrics.codes:
            fail(path, line_no, "bad or repeated code %d" % code)
        metrics.codes[code] = name


def read_code_table(path, columns):
    """Rows "name code..." with octal codes or "-"; returns one {code: name} per column."""
    tables = [{} for _ in range(columns)]
    for line_no, text in data_lines(path):
        fields = text.split()
        if len(fields) != columns + 1:
            fail(path, line_no, "expected a name and %d codes" % columns)
        name = fields[0]
        check_glyph_name(path, line_no, name)
        for table, field in zip(tables, fields[1:]):
            if field == "-":
                continue
            if not re.fullmatch(r"[0-7]{3}", field) or int(field, 8) > 255:
                fail(path, line_no, "bad octal code %r" % field)
            code = int(field, 8)
            if code in table:
                fail(path, line_no, "code %s given twice" % field)
            table[code] = name
    return tables


def encoding_from_codes(codes):
    table = [""] * 256
    for code, name in codes.items():
        table[code] = name
    return table


def build_encodings(data_dir, afms):
    latin_path = os.path.join(data_dir, "encodings", "latin.txt")
    latin = dict(zip(LATIN_COLUMNS, read_code_table(latin_path, len(LATIN_COLUMNS))))
    (expert,) = read_code_table(os.path.join(data_dir, "encodings", "expert.txt"), 1)

    # The Latin-text fonts are built on StandardEncoding: their codes must be the table's.
    for metrics in afms.values():
        if metrics.encoding_scheme == "AdobeStandardEncoding" and metrics.codes != latin[
                "StandardEncoding"]:
            fail(latin_path, 0, "StandardEncoding differs from the codes of %s" % metrics.name)

    encodings = {name: encoding_from_codes(codes) for name, codes in latin.items()}
    # Appendix D's notes: the non-breaking space and the soft hyphen are duplicates of space
    # and hyphen, and WinAnsiEncoding maps every other unused code above 40 (octal) to bullet.
    encodings["MacRomanEncoding"][0o312] = "space"
    win_ansi = encodings["WinAnsiEncoding"]
    win_ansi[0o240] = "space"
    win_ansi[0o255] = "hyphen"
    for code in range(0o41, 256):
        if not win_ansi[code]:
            win_ansi[code] = "bullet"
    encodings["MacExpertEncoding"] = encoding_from_codes(expert)
    # The symbolic fonts carry their own built-in encodings.
    encodings["SymbolEncoding"] = encoding_from_codes(afms["Symbol"].codes)
    encodings["ZapfDingbatsEncoding"] = encoding_from_codes(afms["ZapfDingbats"].codes)
    return encodings


# The Symbol glyphs that the Adobe Glyph List sends to a look-alike outside the Greek block
# (INCREMENT, OHM SIGN, MICRO SIGN); they are the Greek letters too, and answer to those.
SYMBOL_GREEK_LETTERS = {"Delta": 0x0394, "Omega": 0x03A9, "mu": 0x03BC}


def build_symbol_codes(symbol, agl):
    """Unicode value -> Symbol code, from the Symbol font's encoded glyph names."""
    codes = {0x00A0: 32}  # NO-BREAK SPACE is drawn with the space glyph
    for code, name in sorted(symbol.codes.items()):
        if name not in agl:
            raise DataError("Symbol glyph %r is not in the Adobe Glyph List" % name)
        value = agl[name]
        if codes.get(value, code) != code:
            raise DataError("U+%04X has two Symbol codes" % value)
        codes[value] = code
    for code, name in symbol.codes.items():
        if name in SYMBOL_GREEK_LETTERS:
            codes.setdefault(SYMBOL_GREEK_LETTERS[name], code)
    return sorted(codes.items())


# ---------------------------------------------------------------------------------------------
# C++ output

def header(*includes):
    lines = ["// Generated by data/gen_tables.py from the tables in data/; do not edit."]
    lines += ['#include "%s"' % include for include in includes]
    return "\n".join(lines) + "\n"


def cpp_string(name):
    return '"%s"' % name


def wrap(items, indent="    ", width=100):
    """Comma-separated items, filled into lines of at most width characters."""
    lines, line = [], indent
    for item in items:
        piece = item + ","
        if len(line) + len(piece) + 1 > width and line.strip():
            lines.append(line.rstrip())
            line = indent
        line += piece + " "
    if line.strip():
        lines.append(line.rstrip())
    return "\n".join(lines)


def glyph_list_source(agl, zapf, symbol_codes):
    out = [header("fonts/FontTables.h"), "\nnamespace FontTables {\nnamespace {\n"]
    for ident, table in (("AdobeGlyphList", agl), ("ZapfDingbatsGlyphList", zapf)):
        names = sorted(table, key=str.encode)
        out.append("\nconstexpr std::string_view k%sNames[] = {\n%s\n};\n"
                   % (ident, wrap(cpp_string(name) for name in names)))
        out.append("\nconstexpr char16_t k%sCodes[] = {\n%s\n};\n"
                   % (ident, wrap("0x%04X" % table[name] for name in names)))
    out.append("\nconstexpr TSymbolCode kSymbolCodeEntries[] = {\n%s\n};\n"
               % wrap("{0x%04X, %d}" % item for item in symbol_codes))
    out.append("\n}  // namespace\n\n")
    for ident in ("AdobeGlyphList", "ZapfDingbatsGlyphList"):
        out.append("const TGlyphList %s = {k%sNames, k%sCodes};\n" % (ident, ident, ident))
    out.append("const std::span<const TSymbolCode> SymbolCodes = kSymbolCodeEntries;\n")
    out.append("\n}  // namespace FontTables\n")
    return "".join(out)


def encoding_source(encodings):
    out = [header("fonts/PDEncoding.h"), "\nnamespace PDEncoding {\n"]
    for name, table in encodings.items():
        out.append("\nconstexpr TkvEncodingTable %s = {\n%s\n};\n"
                   % (name, wrap(cpp_string(glyph) for glyph in table)))
    out.append("\n}  // namespace PDEncoding\n")
    return "".join(out)


def builtin_font_source(afms):
    out = [header("fonts/FontTables.h", "fonts/PDEncoding.h")]
    out.append("\nnamespace FontTables {\nnamespace {\n")
    # Fonts with the same glyph set share one sorted name array.
    name_sets = {}
    for font in STANDARD_FONTS:
        names = tuple(sorted(afms[font].widths, key=str.encode))
        name_sets.setdefault(names, "kGlyphNames%d" % len(name_sets))
    for names, ident in name_sets.items():
        out.append("\nconstexpr std::string_view %s[] = {\n%s\n};\n"
                   % (ident, wrap(cpp_string(n) for n in names)))
    for index, font in enumerate(STANDARD_FONTS):
        widths = afms[font].widths
        names = sorted(widths, key=str.encode)
        out.append("\n// %s\nconstexpr int16_t kWidths%d[] = {\n%s\n};\n"
                   % (font, index, wrap(str(widths[n]) for n in names)))
    out.append("\n}  // namespace\n\nconstexpr TBuiltInFontMetrics kBuiltInFontEntries[] = {\n")
    for index, font in enumerate(STANDARD_FONTS):
        m = afms[font]
        names_ident = name_sets[tuple(sorted(m.widths, key=str.encode))]
        if m.encoding_scheme == "AdobeStandardEncoding":
            encoding_name, encoding = "StandardEncoding", "PDEncoding::StandardEncoding"
        else:
            encoding_name = "CustomEncoding"
            encoding = "PDEncoding::%sEncoding" % font
        out.append("    {%s, %d, %d, {%s},\n     %s, &%s, %s, kWidths%d},\n"
                   % (cpp_string(font), m.ascender, m.descender,
                      ", ".join(str(v) for v in m.bbox), cpp_string(encoding_name), encoding,
                      names_ident, index))
    out.append("};\n\nconst std::span<const TBuiltInFontMetrics> BuiltInFonts = "
               "kBuiltInFontEntries;\n")
    out.append("\n}  // namespace FontTables\n")
    return "".join(out)


def write(out_dir, name, text):
    path = os.path.join(out_dir, name)
    with open(path, "w", encoding="ascii") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    data_dir, out_dir = argv[1], argv[2]
    agl = read_glyph_list(os.path.join(data_dir, "agl", "glyphlist.txt"))
    zapf = read_glyph_list(os.path.join(data_dir, "agl", "zapfdingbats.txt"))
    afms = {}
    for font in STANDARD_FONTS:
        path = os.path.join(data_dir, "afm", font + ".afm")
        afms[font] = read_afm(path)
        if afms[font].name != font:
            fail(path, 0, "FontName is %r" % afms[font].name)
    encodings = build_encodings(data_dir, afms)
    symbol_codes = build_symbol_codes(afms["Symbol"], agl)

    os.makedirs(out_dir, exist_ok=True)
    write(out_dir, "GlyphListData.cpp", glyph_list_source(agl, zapf, symbol_codes))
    write(out_dir, "EncodingData.cpp", encoding_source(encodings))
    write(out_dir, "BuiltInFontData.cpp", builtin_font_source(afms))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (DataError, OSError, ValueError) as error:
        sys.stderr.write("gen_tables.py: %s\n" % error)
        sys.exit(1)
