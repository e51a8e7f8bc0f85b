/* Writes a synthetic CMYK JPEG (Adobe marker, transform flag 0) to standard output.
   Usage: make_cmyk WIDTH HEIGHT > out.jpg. Used by make_fixtures.sh. */
#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int width = atoi(argv[1]);
  int height = atoi(argv[2]);
  struct jpeg_compress_struct cinfo;
  struct jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, stdout);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_CMYK);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPLE* row = malloc((size_t)width * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      JSAMPLE* p = row + x * 4;
      p[0] = (JSAMPLE)(x * 255 / (width - 1));
      p[1] = (JSAMPLE)(y * 255 / (height - 1));
      p[2] = ((x / 4 + y / 3) & 1) ? 220 : 30;
      p[3] = (JSAMPLE)((x * y) & 0xFF);
    }
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  free(row);
  return 0;
}
