#!/usr/bin/python3
"""Writes the small font programs the glyph-lookup tests draw from (run with Debian's
python3-fonttools: `/usr/bin/python3 make_fixtures.py` in this folder).

Every glyph is a row of vertical bars spelling its glyph index in binary under a cap bar, so
that two different glyphs never draw the same pixels and a wrong lookup shows in a render.
All coordinates are multiples of 20 font units, whole pixels at 100 points and 72 dpi.

TrueType programs (glyphs .notdef A B C quotedblleft bullet eacute ff), each reached a
different way:
  tt_unicode.ttf  a (3,1) map by Unicode, glyph names in post
  tt_mac.ttf      a (1,0) map by Mac OS Roman codes, no glyph names
  tt_symbol.ttf   a (3,0) map of codes 0xF041.. (the symbol font convention), no glyph names
  tt_nocmap.ttf   no character map, glyph names in post
  tt_bare.ttf     no character map and no glyph names: no code reaches a glyph
  cid.ttf         glyphs g1..g6 of which only g1..g3 have a Unicode value (g4..g6 stand for
                  ligatures reached by glyph index only)
CFF programs:
  cid_keyed.cff   bare CID-keyed CFF (Adobe-Japan1) holding CIDs 17, 843 and 7887 as glyphs
                  1..3, so that CIDs and glyph indexes differ
  cid_keyed.otf   the same CFF inside an OpenType wrapper
  type1c.cff      bare name-keyed CFF, glyphs A B C, with a built-in encoding putting them at
                  codes 0x21 0x22 0x23 (not where StandardEncoding has them)
"""
import os

from fontTools.cffLib import (CFFFontSet, FDArrayIndex, FDSelect, FontDict, TopDict,
                              TopDictIndex)
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

HERE = os.path.dirname(os.path.abspath(__file__))
UPM = 1000
ADVANCE = 1000


def draw_bars(pen, index):
    """The bars of glyph index: a cap bar, and one bar under it per set bit of index."""
    def rect(x0, y0, x1, y1):
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()

    rect(60, 640, 940, 700)
    for bit in range(7):
        if index >> bit & 1:
            x = 60 + bit * 120
            rect(x, 0, x + 80, 600)


def truetype(names, cmap_tables, glyph_names):
    """A TrueType font of the glyphs names (index order), its cmap subtables given as
    (platform, encoding, {code: name}), post names kept or not."""
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(names)
    glyphs = {}
    for index, name in enumerate(names):
        pen = TTGlyphPen(None)
        if index:
            draw_bars(pen, index)
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    # Left side bearings as the outlines have them: FreeType moves outlines to match.
    fb.setupHorizontalMetrics({name: (ADVANCE, 60 if index else 0)
                               for index, name in enumerate(names)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Bars", "styleName": "Regular"})
    fb.setupCharacterMap({})  # replaced below; OS/2 wants one first
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost(keepGlyphNames=glyph_names)
    font = fb.font
    if cmap_tables:
        cmap = newTable("cmap")
        cmap.tableVersion = 0
        cmap.tables = []
        for platform, encoding, mapping in cmap_tables:
            sub = CmapSubtable.newSubtable(4 if platform == 3 else 6)
            sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
            sub.cmap = mapping
            cmap.tables.append(sub)
        font["cmap"] = cmap
    else:
        del font["cmap"]
    return font


def charstrings(names, private):
    result = {}
    for index, name in enumerate(names):
        pen = T2CharStringPen(ADVANCE, None)
        if index:
            draw_bars(pen, index)
        result[name] = pen.getCharString(private=private)
    return result


def name_keyed_cff(names, ps_name):
    fb = FontBuilder(UPM, isTTF=False)
    fb.setupGlyphOrder(names)
    fb.setupCFF(ps_name, {"FullName": ps_name}, charstrings(names, None), {})
    fb.setupHorizontalMetrics({name: (ADVANCE, 0) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": ps_name, "styleName": "Regular"})
    fb.setupCharacterMap({})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    return fb.font


def make_cid_keyed(font, cids):
    """Turns the name-keyed CFF of font into a CID-keyed one (Adobe-Japan1) whose glyph i
    holds CID cids[i]."""
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    order = font.getGlyphOrder()
    cid_names = [".notdef"] + ["cid%05d" % cid for cid in cids[1:]]
    rename = dict(zip(order, cid_names))
    top.CharStrings.charStrings = {rename[k]: v for k, v in top.CharStrings.charStrings.items()}
    top.charset = cid_names
    font.setGlyphOrder(cid_names)
    cff.otFont = font
    top.ROS = ("Adobe", "Japan1", 6)
    top.CIDCount = max(cids) + 1
    fd = FontDict()
    fd.setCFF2(False)
    fd.Private = top.Private
    fd.Private.parent = fd
    fd.FontName = cff.fontNames[0] + "-Generic"
    fd.FontMatrix = [0.001, 0, 0, 0.001, 0, 0]
    top.FDArray = FDArrayIndex()
    top.FDArray.append(fd)
    top.FDSelect = FDSelect()
    top.FDSelect.format = 3
    top.FDSelect.gidArray = [0] * len(cid_names)
    del top.Private
    top.rawDict.pop("Private", None)
    top.Encoding = None
    for glyph in top.CharStrings.values():
        glyph.private = fd.Private
    hmtx = font["hmtx"].metrics
    font["hmtx"].metrics = {rename[k]: v for k, v in hmtx.items()}
    return font


def bare_cff(font):
    """The CFF table of font as a stand-alone program (what a FontFile3 stream holds)."""
    return font.getTableData("CFF ")


def save(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def font_bytes(font):
    # Fixed timestamps, so that running the script again writes the same bytes.
    font.recalcTimestamp = False
    font["head"].created = font["head"].modified = 0
    path = os.path.join(HERE, ".tmp")
    font.save(path)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def main():
    names = [".notdef", "A", "B", "C", "quotedblleft", "bullet", "eacute", "ff"]
    unicode_map = {0x41: "A", 0x42: "B", 0x43: "C", 0x201C: "quotedblleft", 0x2022: "bullet",
                   0xE9: "eacute", 0xFB00: "ff"}
    mac_map = {0x41: "A", 0x42: "B", 0x43: "C", 0xD2: "quotedblleft", 0xA5: "bullet",
               0x8E: "eacute"}
    symbol_map = {0xF041: "A", 0xF042: "B", 0xF043: "C", 0xF061: "bullet"}
    save("tt_unicode.ttf", font_bytes(truetype(names, [(3, 1, unicode_map)], True)))
    save("tt_mac.ttf", font_bytes(truetype(names, [(1, 0, mac_map)], False)))
    save("tt_symbol.ttf", font_bytes(truetype(names, [(3, 0, symbol_map)], False)))
    save("tt_nocmap.ttf", font_bytes(truetype(names, [], True)))
    save("tt_bare.ttf", font_bytes(truetype(names, [], False)))

    cid_names = [".notdef"] + ["g%d" % i for i in range(1, 7)]
    save("cid.ttf", font_bytes(truetype(
        cid_names, [(3, 1, {0x41: "g1", 0x42: "g2", 0x43: "g3"})], False)))

    cid_font = make_cid_keyed(name_keyed_cff([".notdef", "a", "b", "c"], "BarsCID"),
                              [0, 17, 843, 7887])
    save("cid_keyed.otf", font_bytes(cid_font))
    save("cid_keyed.cff", bare_cff(TTFont(os.path.join(HERE, "cid_keyed.otf"))))

    type1c = name_keyed_cff([".notdef", "A", "B", "C"], "BarsType1C")
    top = type1c["CFF "].cff.topDictIndex[0]
    encoding = [".notdef"] * 256
    encoding[0x21:0x24] = ["A", "B", "C"]
    top.Encoding = encoding
    save("type1c.cff", bare_cff(type1c))


if __name__ == "__main__":
    main()
