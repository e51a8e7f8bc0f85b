#!/bin/sh
# Regenerates the JPEG fixtures of tests/filters/DCTDecodeTest.cpp. They were made once
# with this script and are checked in; the test compares our decoder with libjpeg on
# them, so regenerating them with another libjpeg build is harmless.
#
# Needs: python3, cjpeg and jpegtran (libjpeg-turbo-progs), ImageMagick's convert, and a
# C compiler with libjpeg-dev (for the plain CMYK fixture, which neither tool writes).
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Synthetic sources: smooth gradients, hard colour edges, a disc and a little noise, so
# that both the low and the high frequencies are exercised.
python3 - "$work" <<'PY'
import sys
out = sys.argv[1]
def image(w, h, path):
    seed = 12345
    rows = bytearray()
    for y in range(h):
        for x in range(w):
            seed = (seed * 1103515245 + 12345) & 0x7fffffff
            noise = (seed >> 16) % 9 - 4
            r = x * 255 // max(w - 1, 1)
            g = y * 255 // max(h - 1, 1)
            b = 230 if (x // 5 + y // 4) % 2 else 20
            if (x - w / 2) ** 2 + (y - h / 2) ** 2 < (min(w, h) / 3) ** 2:
                r, g, b = 250 - g // 2, 40, 200 - r // 3
            rows += bytes(max(0, min(255, v + noise)) for v in (r, g, b))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(rows))
for w, h in ((10, 10), (33, 17), (17, 33), (64, 48)):
    image(w, h, "%s/src_%dx%d.ppm" % (out, w, h))
PY
src() { echo "$work/src_$1.ppm"; }

cjpeg -grayscale -quality 90 "$(src 10x10)" > gray_10x10.jpg
cjpeg -grayscale -quality 90 "$(src 33x17)" > gray_33x17.jpg
cjpeg -quality 90 -sample 1x1 "$(src 33x17)" > baseline_444_33x17.jpg
cjpeg -quality 85 -sample 2x2 "$(src 33x17)" > baseline_420_33x17.jpg
cjpeg -quality 85 -sample 2x2 "$(src 17x33)" > baseline_420_17x33.jpg
cjpeg -quality 85 -sample 2x2 "$(src 64x48)" > baseline_420_64x48.jpg
cjpeg -quality 85 -sample 2x1 "$(src 64x48)" > baseline_422_64x48.jpg
cjpeg -quality 85 -sample 2x1 "$(src 33x17)" > baseline_422_33x17.jpg
cjpeg -quality 85 -sample 1x2 "$(src 33x17)" > baseline_440_33x17.jpg
cjpeg -quality 85 -sample 4x1 "$(src 64x48)" > baseline_411_64x48.jpg
cjpeg -quality 85 -sample 2x2,2x1,1x2 "$(src 33x17)" > baseline_mixed_33x17.jpg
cjpeg -quality 85 -sample 3x1,1x1,1x1 "$(src 33x17)" > baseline_3x1_33x17.jpg
cjpeg -quality 85 -sample 1x1,2x2,1x2 "$(src 33x17)" > baseline_lumalow_33x17.jpg
cjpeg -quality 100 -sample 1x1 "$(src 33x17)" > baseline_q100_33x17.jpg
cjpeg -quality 5 -sample 2x2 "$(src 64x48)" > baseline_q5_64x48.jpg
cjpeg -quality 85 -sample 2x2 -optimize "$(src 64x48)" > baseline_optimized_64x48.jpg
cjpeg -quality 85 -sample 2x2 -restart 3B "$(src 64x48)" > restart_420_64x48.jpg
cjpeg -quality 85 -sample 1x1 -restart 1 "$(src 33x17)" > restart_444_33x17.jpg
cjpeg -grayscale -quality 85 -restart 2B "$(src 33x17)" > restart_gray_33x17.jpg
cjpeg -quality 85 -rgb "$(src 33x17)" > rgb_33x17.jpg

# Sequential, one scan per component (non-interleaved).
printf '0;\n1;\n2;\n' > "$work/separate.scans"
cjpeg -quality 85 -sample 2x2 -scans "$work/separate.scans" "$(src 33x17)" > noninterleaved_420_33x17.jpg

# Progressive: libjpeg's default script (DC and AC first and refinement scans).
cjpeg -quality 85 -sample 2x2 -progressive "$(src 64x48)" > progressive_420_64x48.jpg
cjpeg -quality 90 -sample 1x1 -progressive "$(src 33x17)" > progressive_444_33x17.jpg
cjpeg -quality 85 -sample 2x1 -progressive -restart 2B "$(src 64x48)" > progressive_restart_422_64x48.jpg
cjpeg -grayscale -quality 90 -progressive "$(src 17x33)" > progressive_gray_17x33.jpg
cjpeg -quality 85 -sample 2x2 -progressive -optimize "$(src 33x17)" > progressive_optimized_420_33x17.jpg
# Lossless rewrites of baseline files: the same coefficients, so the same samples.
jpegtran -progressive baseline_420_33x17.jpg > progressive_420_33x17.jpg
jpegtran -progressive baseline_420_17x33.jpg > progressive_420_17x33.jpg

# Arithmetic coding (SOF9), which the decoder does not take.
cjpeg -quality 85 -arithmetic "$(src 33x17)" > arithmetic_33x17.jpg

# Four components. ImageMagick writes CMYK as Adobe YCCK (transform flag 2).
convert "$(src 33x17)" -colorspace CMYK -quality 90 ycck_33x17.jpg
convert "$(src 64x48)" -colorspace CMYK -quality 85 -sampling-factor 2x2,1x1,1x1,2x2 ycck_420_64x48.jpg
# Plain CMYK (Adobe transform flag 0) from a small libjpeg program.
cc -O2 -o "$work/make_cmyk" make_cmyk.c -ljpeg
"$work/make_cmyk" 33 17 > cmyk_33x17.jpg

echo "fixtures written"
