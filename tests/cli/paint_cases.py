"""The pages paint_vs_mutool.py draws: each a 100 x 100 point page with its content, its
resources and the objects they refer to (numbered from 5 on)."""
from pdf_file import assemble_pdf


def stream(entries, data):
    return b"<< %s /Length %d >>\nstream\n%s\nendstream" % (entries, len(data), data)


def build_pdf(case):
    content = case["content"]
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R %s >>" % case.get("catalog", b""),
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
        b"/Resources << %s >> >>" % case.get("resources", b""),
        stream(b"", content),
    ]
    return assemble_pdf(objects + case.get("objects", []))


def pack(fields):
    """Packs (value, bits) fields most significant bit first, padding the end to a byte."""
    value, bits = 0, 0
    for v, n in fields:
        value, bits = (value << n) | v, bits + n
    pad = -bits % 8
    return (value << pad).to_bytes((bits + pad) // 8, "big")


def exponential(c0, c1, n=1):
    return (b"<< /FunctionType 2 /Domain [0 1] /C0 [%s] /C1 [%s] /N %g >>"
            % (b" ".join(b"%g" % v for v in c0), b" ".join(b"%g" % v for v in c1), n))


RED_TO_BLUE = exponential([1, 0, 0], [0, 0, 1])
# Red to green over the first half, green to blue over the second.
THREE_STOPS = (b"<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [%s %s] >>"
               % (exponential([1, 0, 0], [0, 1, 0]), exponential([0, 1, 0], [0, 0, 1])))


def axial(coords, function=RED_TO_BLUE, extend=b"[true true]", space=b"/DeviceRGB", extra=b""):
    return (b"<< /ShadingType 2 /ColorSpace %s /Coords [%s] /Function %s /Extend %s %s >>"
            % (space, coords, function, extend, extra))


def radial(coords, extend=b"[true true]", function=RED_TO_BLUE, extra=b""):
    return (b"<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [%s] /Function %s /Extend %s %s >>"
            % (coords, function, extend, extra))


def sh(shading, content=b"/Sh sh"):
    """A page painting one shading with sh."""
    return {"content": content, "resources": b"/Shading << /Sh 5 0 R >>", "objects": [shading]}


def pattern_fill(shading, content, matrix=b"[1 0 0 1 0 0]", resources=b""):
    """A page painting with a shading pattern /P0."""
    return {
        "content": content,
        "resources": b"/Pattern << /P0 5 0 R >> " + resources,
        "objects": [b"<< /PatternType 2 /Matrix %s /Shading 7 0 R >>" % matrix,
                    b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", shading],
    }


MESH_RGB = b"/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8"
RGB_DECODE = b"/Decode [0 255 0 255 0 1 0 1 0 1]"


def free_triangles():
    # A triangle with a red, a green and a blue corner, then two more sharing its edges
    # (flags 1 and 2).
    vertices = [(0, 10, 10, (255, 0, 0)), (0, 90, 10, (0, 255, 0)), (0, 10, 60, (0, 0, 255)),
                (1, 90, 60, (255, 255, 0)), (2, 50, 95, (0, 255, 255))]
    data = pack([f for flag, x, y, c in vertices
                 for f in [(flag, 8), (x, 8), (y, 8)] + [(v, 8) for v in c]])
    return stream(b"/ShadingType 4 /BitsPerFlag 8 %s %s" % (MESH_RGB, RGB_DECODE), data)


def free_triangles_parametric():
    vertices = [(0, 10, 10, 0), (0, 90, 10, 128), (0, 50, 90, 255)]
    data = pack([f for flag, x, y, t in vertices for f in [(flag, 8), (x, 8), (y, 8), (t, 8)]])
    return stream(b"/ShadingType 4 /BitsPerFlag 8 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                  b"/BitsPerComponent 8 /Decode [0 255 0 255 0 1] /Function %s" % THREE_STOPS, data)


def lattice():
    rows = [[(10, 10, (255, 0, 0)), (50, 15, (0, 255, 0)), (90, 10, (0, 0, 255))],
            [(15, 50, (255, 255, 0)), (50, 50, (255, 255, 255)), (85, 50, (0, 255, 255))],
            [(10, 90, (255, 0, 255)), (50, 85, (0, 0, 0)), (90, 90, (128, 128, 128))]]
    data = pack([f for row in rows for x, y, c in row
                 for f in [(x, 8), (y, 8)] + [(v, 8) for v in c]])
    return stream(b"/ShadingType 5 /VerticesPerRow 3 %s %s" % (MESH_RGB, RGB_DECODE), data)


# Boundary points in data order: p00 p01 p02 p03 p13 p23 p33 p32 p31 p30 p20 p10.
BOUNDARY = [(0, 0), (0, 1), (0, 2), (0, 3), (1, 3), (2, 3), (3, 3), (3, 2), (3, 1), (3, 0),
            (2, 0), (1, 0)]
CORNERS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]


def patch_point(i, j, bend):
    # p(i, j) on a grid over 10 ... 90, its inner rows bent sideways by bend.
    x, y = 10 + i * 80 // 3, 10 + j * 80 // 3
    return x + (bend if j in (1, 2) else 0), y


def patches(tensor):
    fields = [(0, 8)]
    for i, j in BOUNDARY:
        x, y = patch_point(i, j, 12)
        fields += [(x, 8), (y, 8)]
    if tensor:
        for i, j in [(1, 1), (1, 2), (2, 2), (2, 1)]:
            x, y = patch_point(i, j, -20)
            fields += [(x, 8), (y, 8)]
    for c in CORNERS:
        fields += [(v, 8) for v in c]
    kind = b"7" if tensor else b"6"
    return stream(b"/ShadingType %s /BitsPerFlag 8 %s %s" % (kind, MESH_RGB, RGB_DECODE),
                  pack(fields))


def coons_sharing_an_edge():
    # A left patch, and a right one taking its first edge from the left one's p30...p33 edge
    # (flag 2: p33 p32 p31 p30).
    def point(x, y):
        return [(x, 8), (y, 8)]
    left = [(0, 8)]
    for i, j in BOUNDARY:
        left += point(10 + i * 40 // 3, 10 + j * 80 // 3)
    for c in CORNERS:
        left += [(v, 8) for v in c]
    right = [(2, 8)]
    # The new patch's p00...p03 run down the shared edge; the rest goes round to the right.
    for i, j in BOUNDARY[4:]:
        right += point(50 + i * 40 // 3, 90 - j * 80 // 3)
    right += [(v, 8) for v in (255, 0, 255)] + [(v, 8) for v in (0, 255, 255)]
    return stream(b"/ShadingType 6 /BitsPerFlag 8 %s %s" % (MESH_RGB, RGB_DECODE),
                  pack(left + right))


# Domain 0 ... 1 squared: red with x, green with y, blue with their mean.
XY_FUNCTION = stream(b"/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                     b"{ 2 copy add 2 div }")
XY_SAMPLED = stream(b"/FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Size [2 2] "
                    b"/BitsPerSample 8", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]))
SEPARATION = (b"[/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] "
              b"/C1 [0 0.5 0.2] /N 1 >>]")

def tiling(cell, entries=b"/BBox [0 0 20 20] /XStep 20 /YStep 20", paint_type=1,
           resources=b""):
    return stream(b"/PatternType 1 /PaintType %d /TilingType 1 %s /Resources << %s >>"
                  % (paint_type, entries, resources), cell)


# A red square in the cell's lower left quarter and a blue one in its upper right.
CHECKER = b"1 0 0 rg 0 0 10 10 re f 0 0 1 rg 10 10 10 10 re f"


def turned_checker(x, y):
    """The colour at (x, y) of CHECKER's lattice turned by 30 degrees, filling 5 5 90 90."""
    if not (5 <= x <= 95 and 5 <= y <= 95):
        return (255, 255, 255)
    u, v = (0.866 * x + 0.5 * y) / 0.9999560, (-0.5 * x + 0.866 * y) / 0.9999560
    u, v = u % 20, v % 20
    if u < 10 and v < 10:
        return (255, 0, 0)
    if u >= 10 and v >= 10:
        return (0, 0, 255)
    return (255, 255, 255)


def tiling_fill(pattern, content=b"/Pattern cs /P0 scn 5 5 90 90 re f", resources=b"",
                objects=()):
    """A page painting with the tiling pattern /P0 (object 5)."""
    return {
        "content": content,
        "resources": b"/Pattern << /P0 5 0 R >> /Font << /F1 6 0 R >> " + resources,
        "objects": [pattern, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                    *objects],
    }


def layers(content, config, extra_resources=b"", objects=(), catalog=b""):
    """A page with the optional content groups /L1 (object 5, on) and /L2 (object 6), the
    default configuration config, and the membership dictionaries /M (7) and /V (8)."""
    return {
        "content": content,
        "catalog": b"/OCProperties << /OCGs [5 0 R 6 0 R] /D << %s >> >> %s" % (config, catalog),
        "resources": b"/Properties << /L1 5 0 R /L2 6 0 R /M 7 0 R /V 8 0 R >> " + extra_resources,
        "objects": [b"<< /Type /OCG /Name (one) >>", b"<< /Type /OCG /Name (two) >>",
                    b"<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOn >>",
                    b"<< /Type /OCMD /VE [/And 5 0 R [/Not 6 0 R]] >>", *objects],
    }


RED_LEFT = b"1 0 0 rg 10 10 35 80 re f"
BLUE_RIGHT = b"0 0 1 rg 55 10 35 80 re f"


def blue_right_only(x, y):
    return (0, 0, 255) if 55 <= x <= 90 and 10 <= y <= 90 else (255, 255, 255)

# Four stripes of backdrop: red, green, a dark blue and a light gray.
STRIPES = (b"1 0 0 rg 0 0 25 100 re f 0 1 0 rg 25 0 25 100 re f 0.1 0.2 0.6 rg 50 0 25 100 re f "
           b"0.8 g 75 0 25 100 re f")
BLEND_MODES = [b"Normal", b"Multiply", b"Screen", b"Overlay", b"Darken", b"Lighten", b"ColorDodge",
               b"ColorBurn", b"HardLight", b"SoftLight", b"Difference", b"Exclusion", b"Hue",
               b"Saturation", b"Color", b"Luminosity"]


def blended(mode):
    """The stripes, then an orange band in mode, and a half-transparent band below it."""
    return {
        "content": STRIPES + b" /B gs 0.9 0.5 0.2 rg 5 55 90 35 re f /H gs 5 10 90 35 re f",
        "resources": b"/ExtGState << /B << /BM /%s >> /H << /BM /%s /ca 0.5 >> >>" % (mode, mode),
    }


def masked(mask, content=b"1 0 0 rg 0 0 100 100 re f", group=b"", objects=()):
    """A page painting content through the soft mask mask, whose group is object 6 (with the
    shading /Sh, white to black from left to right, and the ExtGState /Half)."""
    return {
        "content": b"0 0 1 rg 0 0 50 100 re f /M gs " + content,
        "resources": b"/ExtGState << /M << /SMask %s >> >> /Font << /F1 5 0 R >>" % mask,
        "objects": [b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                    stream(b"/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                           b"/Group << /S /Transparency %s >> /Resources << /Shading << /Sh 7 0 R "
                           b">> /ExtGState << /Half << /ca 0.4 >> >> >>" % group, objects[0]),
                    axial(b"0 0 100 0", exponential([1], [0]), space=b"/DeviceGray",
                          extend=b"[false false]"),
                    *objects[1:]],
    }


def red_through_squared_mask(x, y):
    """Red over blue (left) or white, through a mask of 1 - L squared, L falling from 1 to 0
    from left to right."""
    m = 1 - (1 - x / 100) ** 2
    below = (0, 0, 255) if x < 50 else (255, 255, 255)
    return tuple(m * r + (1 - m) * b for r, b in zip((255, 0, 0), below))


def group_page(group, content_entries=b"/G gs"):
    """Two overlapping opaque squares drawn by the form /Fm (a group when group is given)
    at fill alpha 0.5."""
    return {
        "content": STRIPES + b" " + content_entries + b" /Fm Do",
        "resources": b"/ExtGState << /G << /ca 0.5 /CA 0.5 >> /Mul << /BM /Multiply >> >> "
                     b"/XObject << /Fm 5 0 R >>",
        "objects": [stream(b"/Type /XObject /Subtype /Form /BBox [0 0 100 100] %s" % group,
                           b"1 1 0 rg 10 10 50 50 re f 0 0.5 1 rg 40 40 50 50 re f")],
    }


CASES = {
    # Shadings painted with sh, over the clip.
    "shading-axial-extended": sh(axial(b"30 0 70 0"), b"5 5 90 90 re W n /Sh sh"),
    "shading-axial-not-extended": sh(axial(b"30 0 70 0", extend=b"[false false]")),
    "shading-axial-extended-start": sh(axial(b"30 0 70 30", extend=b"[true false]")),
    "shading-axial-gray-curve": sh(axial(b"0 0 100 0", exponential([0], [1], 2),
                                         space=b"/DeviceGray")),
    "shading-axial-function-array": sh(axial(
        b"0 0 0 100", b"[%s %s %s]" % (exponential([1], [0]), exponential([0], [1]),
                                        exponential([0.5], [0.5])))),
    "shading-axial-stitched": sh(axial(b"10 10 90 90", THREE_STOPS)),
    "shading-axial-separation": sh(axial(b"0 0 100 0", exponential([0], [1]), space=SEPARATION)),
    "shading-axial-rotated": sh(axial(b"0 0 60 0"), b"0.7 0.7 -0.7 0.7 50 0 cm /Sh sh"),
    "shading-axial-bbox": sh(axial(b"0 0 100 0", extra=b"/BBox [20 30 70 60]")),
    "shading-radial-concentric": sh(radial(b"50 50 0 50 50 40")),
    "shading-radial-focus": sh(radial(b"35 40 0 50 50 45", b"[false true]")),
    "shading-radial-cone": sh(radial(b"30 50 10 70 50 25", b"[false false]")),
    "shading-radial-cone-extended": sh(radial(b"30 50 10 70 50 25")),
    "shading-function-postscript": {
        "content": b"/Sh sh", "resources": b"/Shading << /Sh 5 0 R >>",
        "objects": [b"<< /ShadingType 1 /ColorSpace /DeviceRGB /Matrix [80 0 0 80 10 10] "
                    b"/Function 6 0 R >>", XY_FUNCTION]},
    "shading-function-sampled": {
        "content": b"/Sh sh", "resources": b"/Shading << /Sh 5 0 R >>",
        "objects": [b"<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] "
                    b"/Matrix [60 0 20 60 10 20] /Function 6 0 R >>", XY_SAMPLED]},
    "shading-free-triangles": sh(free_triangles()),
    "shading-free-triangles-function": sh(free_triangles_parametric()),
    "shading-lattice": sh(lattice()),
    "shading-coons": sh(patches(False)),
    "shading-coons-shared-edge": sh(coons_sharing_an_edge()),
    "shading-tensor": sh(patches(True)),
    "shading-mesh-scaled": sh(lattice(), b"0.5 0 0 0.5 25 25 cm /Sh sh"),
    # Shading patterns filling, stroking and showing text.
    "pattern-shading-fill": pattern_fill(axial(b"0 0 100 100"),
                                         b"/Pattern cs /P0 scn 10 10 80 80 re f"),
    "pattern-shading-matrix": pattern_fill(radial(b"0 0 0 0 0 40"),
                                           b"/Pattern cs /P0 scn 10 10 80 80 re f",
                                           b"[1 0 0 0.5 50 50]"),
    "pattern-shading-ignores-cm": pattern_fill(axial(b"0 0 100 0"),
                                               b"0.5 0 0 0.5 0 0 cm /Pattern cs /P0 scn "
                                               b"20 20 160 160 re f"),
    "pattern-shading-background": pattern_fill(
        radial(b"50 50 0 50 50 30", b"[false false]", extra=b"/Background [0 0.6 0]"),
        b"/Pattern cs /P0 scn 5 5 90 90 re f"),
    "pattern-shading-stroke": pattern_fill(axial(b"0 0 100 0"),
                                           b"16 w /Pattern CS /P0 SCN 10 50 m 90 80 l 50 10 l S"),
    "pattern-shading-text": pattern_fill(axial(b"0 0 100 0", THREE_STOPS),
                                         b"BT /F1 80 Tf /Pattern cs /P0 scn 5 20 Td (W) Tj ET",
                                         resources=b"/Font << /F1 6 0 R >>"),
    "pattern-shading-mesh": pattern_fill(lattice(), b"/Pattern cs /P0 scn 20 0 60 100 re f"),
    # Tiling patterns.
    "tiling-coloured": tiling_fill(tiling(CHECKER)),
    "tiling-scaled": tiling_fill(tiling(CHECKER, b"/BBox [0 0 20 20] /XStep 20 /YStep 20 "
                                                 b"/Matrix [0.5 0 0 0.5 3 7]")),
    # mutool places a turned lattice a pixel or two away from where it lies; this page is
    # compared with the checkerboard itself.
    "tiling-rotated": dict(tiling_fill(tiling(CHECKER, b"/BBox [0 0 20 20] /XStep 20 /YStep 20 "
                                                       b"/Matrix [0.866 0.5 -0.5 0.866 0 0]")),
                           expected=turned_checker),
    "tiling-gaps": tiling_fill(tiling(b"0 0.5 0 rg 0 0 10 10 re f",
                                      b"/BBox [0 0 10 10] /XStep 16 /YStep 13")),
    "tiling-negative-steps": tiling_fill(tiling(CHECKER, b"/BBox [0 0 20 20] /XStep -20 /YStep -20")),
    "tiling-overlapping-box": tiling_fill(tiling(
        b"2 w 0 0 1 RG -5 5 m 15 5 l S 1 0 0 RG 5 -5 m 5 15 l S",
        b"/BBox [-5 -5 15 15] /XStep 10 /YStep 10")),
    "tiling-clipped-to-box": tiling_fill(tiling(b"0 0 0 rg 0 0 20 20 re f",
                                                b"/BBox [0 0 8 8] /XStep 12 /YStep 12")),
    "tiling-many-small-cells": tiling_fill(tiling(
        b"0 0 0 rg 1 1 m 2 1 l 2 2 l f", b"/BBox [0 0 3 3] /XStep 3 /YStep 3")),
    "tiling-uncoloured": tiling_fill(
        tiling(b"0 0 5 5 re f 5 5 m 10 10 l S",
               b"/BBox [0 0 10 10] /XStep 10 /YStep 10", paint_type=2),
        b"/CsP cs 0 0.6 0.9 /P0 scn 5 5 90 90 re f", b"/ColorSpace << /CsP [/Pattern /DeviceRGB] >>"),
    "tiling-uncoloured-gray-stroke": tiling_fill(
        tiling(b"0 0 3 3 re f", b"/BBox [0 0 6 6] /XStep 6 /YStep 6", paint_type=2),
        b"/CsP CS 0.4 /P0 SCN 12 w 10 10 m 90 90 l S",
        b"/ColorSpace << /CsP [/Pattern /DeviceGray] >>"),
    "tiling-text": tiling_fill(tiling(CHECKER, b"/BBox [0 0 20 20] /XStep 20 /YStep 20 "
                                               b"/Matrix [0.25 0 0 0.25 0 0]"),
                               b"BT /F1 90 Tf /Pattern cs /P0 scn 5 20 Td (M) Tj ET"),
    "tiling-nested": tiling_fill(
        tiling(b"/Pattern cs /Inner scn 0 0 15 15 re f",
               b"/BBox [0 0 20 20] /XStep 20 /YStep 20", resources=b"/Pattern << /Inner 7 0 R >>"),
        objects=[tiling(b"1 0 0 rg 0 0 2 2 re f", b"/BBox [0 0 4 4] /XStep 4 /YStep 4")]),
    # Optional content: the second group is off.
    "layers-group-off": layers(b"/OC /L1 BDC %s EMC /OC /L2 BDC %s EMC" % (RED_LEFT, BLUE_RIGHT),
                               b"/OFF [6 0 R]"),
    "layers-base-state-off": layers(b"/OC /L1 BDC %s EMC /OC /L2 BDC %s EMC"
                                    % (RED_LEFT, BLUE_RIGHT), b"/BaseState /OFF /ON [6 0 R]"),
    # mutool shows a membership whose groups are not all on as if /P were /AnyOn.
    "layers-membership-all-on": dict(layers(b"/OC /M BDC %s EMC %s" % (RED_LEFT, BLUE_RIGHT),
                                            b"/OFF [6 0 R]"), expected=blue_right_only),
    "layers-visibility-expression": layers(b"/OC /V BDC %s EMC /OC /V BDC %s EMC"
                                           % (RED_LEFT, BLUE_RIGHT), b"/OFF [6 0 R]"),
    "layers-nested-and-state": layers(
        b"/OC /L2 BDC q 0.5 0 0 0.5 0 0 cm /Tag BMC 0 1 0 rg 0 0 100 100 re f EMC Q "
        b"2 0 0 2 0 0 cm EMC %s" % RED_LEFT, b"/OFF [6 0 R]"),
    "layers-xobject": layers(b"/Fm Do %s" % BLUE_RIGHT, b"/OFF [6 0 R]",
                             b"/XObject << /Fm 9 0 R >>",
                             [stream(b"/Type /XObject /Subtype /Form /BBox [0 0 100 100] /OC 6 0 R",
                                     RED_LEFT)]),
    # Soft masks: a luminosity mask fading from white to black left to right.
    "mask-luminosity": masked(b"<< /S /Luminosity /G 6 0 R >>", objects=[b"/Sh sh"]),
    "mask-luminosity-backdrop": masked(b"<< /S /Luminosity /G 6 0 R /BC [1] >>",
                                       group=b"/CS /DeviceGray",
                                       objects=[b"0.5 g 20 20 60 60 re f"]),
    # mutool leaves transfer functions out; the page is compared with the colours they give.
    "mask-luminosity-transfer": dict(masked(
        b"<< /S /Luminosity /G 6 0 R /TR << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] "
        b"/N 2 >> >>", objects=[b"/Sh sh"]), expected=red_through_squared_mask),
    "mask-alpha": masked(b"<< /S /Alpha /G 6 0 R >>",
                         objects=[b"0 g 10 10 40 80 re f /Half gs 50 10 40 80 re f"]),
    "mask-alpha-text": masked(b"<< /S /Alpha /G 6 0 R >>",
                              b"BT /F1 60 Tf 0 1 0 rg 5 30 Td (Wg) Tj ET",
                              objects=[b"0 g 0 0 60 100 re f"]),
    "mask-luminosity-image": masked(
        b"<< /S /Luminosity /G 6 0 R >>",
        b"q 100 0 0 100 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /RGB ID \xff\x80\x00 EI Q",
        objects=[b"/Sh sh"]),
    "mask-on-a-stroke": masked(b"<< /S /Luminosity /G 6 0 R >>",
                               b"0 0 0 RG 12 w 10 50 m 90 50 l S", objects=[b"/Sh sh"]),
    # Transparency groups.
    "group-isolated-at-half-alpha": group_page(b"/Group << /S /Transparency /I true >>"),
    "group-non-isolated-at-half-alpha": group_page(b"/Group << /S /Transparency >>"),
    "group-knockout": group_page(b"/Group << /S /Transparency /K true >>", b""),
    "group-knockout-transparent-objects": {
        "content": STRIPES + b" /Fm Do",
        "resources": b"/XObject << /Fm 5 0 R >>",
        "objects": [stream(b"/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                           b"/Group << /S /Transparency /K true >> "
                           b"/Resources << /ExtGState << /H << /ca 0.5 >> >> >>",
                           b"/H gs 1 1 0 rg 10 10 50 50 re f 0 0.5 1 rg 40 40 50 50 re f")]},
    "group-plain-form-at-half-alpha": group_page(b""),
    "group-with-blend-mode": group_page(b"/Group << /S /Transparency >>", b"/G gs /Mul gs"),
    "tiling-in-a-form": tiling_fill(
        tiling(CHECKER), b"/Fm Do", b"/XObject << /Fm 7 0 R >>",
        objects=[stream(b"/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                        b"/Matrix [0.5 0 0 0.5 25 25] /Resources << /Pattern << /P0 5 0 R >> >>",
                        b"/Pattern cs /P0 scn 0 0 100 100 re f")]),
}
CASES.update({"blend-" + mode.decode().lower(): blended(mode) for mode in BLEND_MODES})
