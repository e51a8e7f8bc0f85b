#include "stamp/JpegImage.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <vector>

#include "stamp/StampExceptions.h"

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// to the call that started the work, with the library's message kept.
struct TkvJpegErrors {
  jpeg_error_mgr Manager;
  std::jmp_buf Return;
  char Message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<TkvJpegErrors*>(info->err);
  info->err->format_message(info, errors->Message);
  std::longjmp(errors->Return, 1);
}

// Warnings (data that ends early, say) are not written to standard error: the image is
// taken as libjpeg decodes it, the way viewers show it.
void IgnoreMessage(j_common_ptr) {}

void InstallErrors(j_common_ptr info, TkvJpegErrors& errors) {
  info->err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = JumpOnError;
  errors.Manager.output_message = IgnoreMessage;
  errors.Message[0] = '\0';
}

struct TkvJpegHeader {
  int Width = 0;
  int Height = 0;
  int Components = 0;
  bool Inverted = false;
};

// Reads the header and decodes every row (so damaged data is found now rather than in a
// viewer). Only plain C values live across the jump. Returns false with errors.Message set.
bool DecodeAll(const std::string& data, TkvJpegHeader& header, TkvJpegErrors& errors,
               std::vector<JSAMPLE>& row) {
  jpeg_decompress_struct info{};
  InstallErrors(reinterpret_cast<j_common_ptr>(&info), errors);
  if (setjmp(errors.Return)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  header.Width = static_cast<int>(info.image_width);
  header.Height = static_cast<int>(info.image_height);
  header.Components = info.num_components;
  header.Inverted = info.saw_Adobe_marker && info.num_components == 4;
  if (header.Components != 1 && header.Components != 3 && header.Components != 4) {
    std::snprintf(errors.Message, sizeof errors.Message, "%d components", header.Components);
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (int64_t{header.Width} * header.Height > TkvJpegImage::kMaxPixels) {
    std::snprintf(errors.Message, sizeof errors.Message, "too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  row.resize(static_cast<size_t>(info.output_width) * info.output_components);
  JSAMPROW rows[1] = {row.data()};
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool Compress(int width, int height, int components, const uint8_t* pixels, int quality,
              unsigned char*& output, unsigned long& size, TkvJpegErrors& errors) {
  jpeg_compress_struct info{};
  InstallErrors(reinterpret_cast<j_common_ptr>(&info), errors);
  if (setjmp(errors.Return)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &output, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(width) * components;
  while (info.next_scanline < info.image_height) {
    // libjpeg takes rows as non-const pointers but only reads them.
    JSAMPROW row = const_cast<JSAMPLE*>(pixels + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::shared_ptr<const TkvJpegImage> TkvJpegImage::FromJpeg(std::string data) {
  TkvJpegHeader header;
  TkvJpegErrors errors;
  std::vector<JSAMPLE> row;
  if (data.empty()) throw ExStampError::InvalidImage("no data");
  if (!DecodeAll(data, header, errors, row)) throw ExStampError::InvalidImage(errors.Message);
  return std::shared_ptr<const TkvJpegImage>(new TkvJpegImage(
      std::move(data), header.Width, header.Height, header.Components, header.Inverted));
}

std::shared_ptr<const TkvJpegImage> TkvJpegImage::FromPixels(int width, int height, int components,
                                                             const uint8_t* pixels, int quality) {
  if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION ||
      (components != 1 && components != 3) || !pixels) {
    throw ExStampError::InvalidImage("bad pixel layout");
  }
  unsigned char* output = nullptr;
  unsigned long size = 0;
  TkvJpegErrors errors;
  bool done = Compress(width, height, components, pixels, std::clamp(quality, 1, 100), output, size,
                       errors);
  std::string data = output ? std::string(reinterpret_cast<char*>(output), size) : std::string();
  std::free(output);
  if (!done) throw ExStampError::InvalidImage(errors.Message);
  return std::shared_ptr<const TkvJpegImage>(
      new TkvJpegImage(std::move(data), width, height, components, false));
}
