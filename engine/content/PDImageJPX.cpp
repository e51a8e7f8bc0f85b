#include "content/PDImageJPX.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "content/OpenJpegLibrary.h"

namespace {

// How the data's own colour is labelled.
enum class TJPXColor { jcUnknown, jcGray, jcRGB, jcYCC, jcCMYK };

// The encoded bytes as OpenJPEG reads them.
struct TMemoryInput {
  const uint8_t* Data;
  size_t Size;
  size_t Position;
};

OPJ_SIZE_T ReadInput(void* buffer, OPJ_SIZE_T count, void* user) {
  auto& input = *static_cast<TMemoryInput*>(user);
  if (input.Position >= input.Size) return static_cast<OPJ_SIZE_T>(-1);
  size_t n = std::min<size_t>(count, input.Size - input.Position);
  std::memcpy(buffer, input.Data + input.Position, n);
  input.Position += n;
  return n;
}

// Like a file: skipping past the end succeeds and leaves the position at the end.
OPJ_OFF_T SkipInput(OPJ_OFF_T count, void* user) {
  auto& input = *static_cast<TMemoryInput*>(user);
  if (count < 0) {
    if (static_cast<uint64_t>(-count) > input.Position) return -1;
    input.Position -= static_cast<size_t>(-count);
    return count;
  }
  input.Position += std::min<size_t>(static_cast<uint64_t>(count), input.Size - input.Position);
  return count;
}

OPJ_BOOL SeekInput(OPJ_OFF_T offset, void* user) {
  auto& input = *static_cast<TMemoryInput*>(user);
  if (offset < 0 || static_cast<uint64_t>(offset) > input.Size) return OPJ_FALSE;
  input.Position = static_cast<size_t>(offset);
  return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// A JP2 file starts with its signature box; a bare codestream with SOC and SIZ markers.
bool FormatOf(const std::string& bytes, OPJ_CODEC_FORMAT& format) {
  static const char kJP2[] = "\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A";
  static const char kCodestream[] = "\xFF\x4F\xFF\x51";
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), kJP2, 12) == 0) {
    format = OPJ_CODEC_JP2;
    return true;
  }
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kCodestream, 4) == 0) {
    format = OPJ_CODEC_J2K;
    return true;
  }
  return false;
}

uint32_t BigEndian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The columns of a JP2 palette ("pclr" inside the header box "jp2h"): OpenJPEG expands the
// palette's one component into that many after decoding. 1 without a palette.
int PaletteColumns(const std::string& bytes) {
  size_t at = 0, end = bytes.size();
  bool inHeader = false;
  while (at + 8 <= end) {
    uint64_t length = BigEndian(bytes, at, 4);
    uint32_t type = BigEndian(bytes, at + 4, 4);
    size_t header = 8;
    if (length == 1) {
      if (at + 16 > end) break;
      length = (uint64_t{BigEndian(bytes, at + 8, 4)} << 32) | BigEndian(bytes, at + 12, 4);
      header = 16;
    } else if (length == 0) {
      length = end - at;
    }
    if (length < header || length > end - at) break;
    if (type == 0x6A703268 && !inHeader) {  // "jp2h": walk its boxes
      end = at + length;
      at += header;
      inHeader = true;
      continue;
    }
    if (type == 0x70636C72 && inHeader && length >= header + 3) {  // "pclr": NE (2), NPC (1)
      return std::max(1, static_cast<int>(static_cast<uint8_t>(bytes[at + header + 2])));
    }
    at += length;
  }
  return 1;
}

// Where the codestream starts and ends: the whole of a bare codestream, the contiguous
// codestream box ("jp2c") of a JP2 file. False when there is none.
bool FindCodestream(const std::string& bytes, OPJ_CODEC_FORMAT format, size_t& start, size_t& end) {
  start = 0;
  end = bytes.size();
  if (format == OPJ_CODEC_J2K) return true;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    uint64_t length = BigEndian(bytes, at, 4);
    size_t header = 8;
    if (length == 1 && at + 16 <= bytes.size()) {
      length = (uint64_t{BigEndian(bytes, at + 8, 4)} << 32) | BigEndian(bytes, at + 12, 4);
      header = 16;
    } else if (length == 0) {
      length = bytes.size() - at;
    }
    if (length < header || length > bytes.size() - at) return false;
    if (BigEndian(bytes, at + 4, 4) == 0x6A703263) {  // "jp2c"
      start = at + header;
      end = at + length;
      return true;
    }
    at += length;
  }
  return false;
}

// Where the lengths (Psot) of the tile parts after start that claim more bytes than the data
// has left stand. OpenJPEG, reading leniently, would allocate what each claims; it reads a JP2
// file's codestream on past the end of its box, so the search runs to the end of the data.
// Tile parts are found by their marker and its fixed length (FF90 000A) rather than by walking
// the header's marker lengths: OpenJPEG steps over an unknown marker, or a tile part it cannot
// use, by searching for the next known marker, so a walk can miss the tile part it reads.
// Coded data never holds a byte pair from FF90 to FFFF.
std::vector<size_t> OversizedTileParts(const std::string& bytes, size_t start) {
  static const char kSOT[] = "\xFF\x90\x00\x0A";
  const std::string_view data(bytes);
  std::vector<size_t> lengths;
  for (size_t at = data.find(kSOT, start + 2, 4);
       at != std::string_view::npos && at + 10 <= data.size(); at = data.find(kSOT, at + 1, 4)) {
    if (BigEndian(bytes, at + 6, 4) > data.size() - at) lengths.push_back(at + 6);
  }
  return lengths;
}

// What the codestream's main header declares, as far as the checks below need it.
struct TCodestreamLayout {
  uint64_t Tiles = 0;
  uint64_t Pixels = 0;
  uint64_t Components = 0;
  uint64_t Layers = 0;       // of the default coding style (COD); 0 without one
  uint64_t Resolutions = 0;  // decomposition levels + 1
};

// The layout from the SIZ marker (which follows SOC) and the first COD marker of the main
// header; false when SIZ is not there or not sound, which OpenJPEG then reports itself.
bool ReadLayout(const std::string& bytes, size_t start, size_t end, TCodestreamLayout& layout) {
  constexpr uint32_t kSIZ = 0xFF51, kCOD = 0xFF52, kSOT = 0xFF90;
  size_t at = start + 2;  // after SOC
  if (at + 40 > end || BigEndian(bytes, at, 2) != kSIZ) return false;
  uint64_t width = BigEndian(bytes, at + 6, 4), height = BigEndian(bytes, at + 10, 4);
  uint64_t left = BigEndian(bytes, at + 14, 4), top = BigEndian(bytes, at + 18, 4);
  uint64_t tileWidth = BigEndian(bytes, at + 22, 4), tileHeight = BigEndian(bytes, at + 26, 4);
  uint64_t tileLeft = BigEndian(bytes, at + 30, 4), tileTop = BigEndian(bytes, at + 34, 4);
  if (tileWidth == 0 || tileHeight == 0 || width <= std::max(left, tileLeft) ||
      height <= std::max(top, tileTop)) {
    return false;
  }
  layout.Tiles = ((width - tileLeft + tileWidth - 1) / tileWidth) *
                 ((height - tileTop + tileHeight - 1) / tileHeight);
  layout.Pixels = (width - left) * (height - top);
  layout.Components = BigEndian(bytes, at + 38, 2);
  // The markers up to the first tile part: Scod, the progression order, then the layers (2
  // bytes), the component transform and the decomposition levels.
  while (at + 4 <= end && BigEndian(bytes, at, 2) != kSOT) {
    uint32_t marker = BigEndian(bytes, at, 2);
    if (marker == kCOD && BigEndian(bytes, at + 2, 2) >= 12 && at + 10 <= end) {
      layout.Layers = BigEndian(bytes, at + 6, 2);
      layout.Resolutions = static_cast<uint8_t>(bytes[at + 9]) + uint64_t{1};
      break;
    }
    bool withoutLength = marker >= 0xFF30 && marker <= 0xFF3F;
    at += withoutLength ? 2 : 2 + BigEndian(bytes, at + 2, 2);
  }
  return true;
}

// Whether the header asks for far more than the codestream could hold. OpenJPEG sets up
// several kilobytes of coding parameters per tile while it reads the header, so a few bytes
// asking for 65,000 tiles of one pixel cost hundreds of megabytes before any size check: up
// to one tile per 1,024 pixels (and a few for any image) is allowed, which keeps the tiles'
// bookkeeping below the samples' own memory. And it visits every packet (layer × resolution ×
// component × tile) even where the data has ended, while a packet takes at least a byte: a
// codestream declaring many times more packets than it has bytes is cut off or made up.
bool OutOfProportion(const std::string& bytes, size_t start, size_t end) {
  constexpr uint64_t kPixelsPerTile = 1024, kTilesForAnyImage = 16;
  constexpr uint64_t kPacketsPerByte = 64, kPacketsForAnyImage = 65536;
  TCodestreamLayout layout;
  if (!ReadLayout(bytes, start, end, layout)) return false;
  if (layout.Tiles > kTilesForAnyImage + layout.Pixels / kPixelsPerTile) return true;
  uint64_t packets = layout.Layers * layout.Resolutions * layout.Components;  // below 2^40
  if (__builtin_mul_overflow(packets, layout.Tiles, &packets)) return true;
  return packets > kPacketsForAnyImage + kPacketsPerByte * (end - start);
}

// The header's sizes, checked before OpenJPEG allocates the component planes (a palette
// multiplies its component).
bool FitsBounds(const opj_image_t& image, int paletteColumns, int64_t maxSamples) {
  if (image.x1 <= image.x0 || image.y1 <= image.y0 || image.numcomps < 1) return false;
  int64_t width = image.x1 - image.x0, height = image.y1 - image.y0;
  if (width > INT_MAX || height > INT_MAX) return false;
  int64_t components = int64_t{image.numcomps} + paletteColumns - 1;
  if (components > maxSamples || width * height > maxSamples / components) return false;
  for (uint32_t c = 0; c < image.numcomps; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    if (comp.dx < 1 || comp.dy < 1 || comp.prec < 1 || comp.prec > 31) return false;
  }
  return true;
}

TJPXColor ColorOf(const opj_image_t& image) {
  switch (image.color_space) {
    case OPJ_CLRSPC_GRAY:
      return TJPXColor::jcGray;
    case OPJ_CLRSPC_SRGB:
      return TJPXColor::jcRGB;
    case OPJ_CLRSPC_SYCC:
    case OPJ_CLRSPC_EYCC:
      return TJPXColor::jcYCC;
    case OPJ_CLRSPC_CMYK:
      return TJPXColor::jcCMYK;
    default:
      return TJPXColor::jcUnknown;
  }
}

// One component brought to the image's grid and to 8 bits.
class TComponentReader {
 public:
  TComponentReader(const opj_image_t& image, const opj_image_comp_t& comp, bool raw)
      : FComp(comp),
        FOffset(comp.sgnd ? int64_t{1} << (comp.prec - 1) : 0),
        FMax((int64_t{1} << comp.prec) - 1),
        FRaw(raw) {
    FColumns.resize(image.x1 - image.x0);
    for (uint32_t x = 0; x < FColumns.size(); ++x) {
      FColumns[x] = Place(image.x0 + x, comp.dx, comp.x0, comp.w);
    }
    FRowOrigin = image.y0;
  }

  // The component's samples for image row y, one per image column, into out (stride apart).
  void ReadRow(uint32_t y, uint8_t* out, size_t stride) const {
    const OPJ_INT32* row =
        FComp.data +
        static_cast<size_t>(Place(FRowOrigin + y, FComp.dy, FComp.y0, FComp.h)) * FComp.w;
    for (size_t x = 0; x < FColumns.size(); ++x, out += stride) *out = Scale(row[FColumns[x]]);
  }

 private:
  // The component sample covering reference-grid position p.
  static uint32_t Place(uint32_t p, uint32_t step, uint32_t origin, uint32_t count) {
    int64_t at = static_cast<int64_t>(p / step) - origin;
    return static_cast<uint32_t>(std::clamp<int64_t>(at, 0, int64_t{count} - 1));
  }

  uint8_t Scale(OPJ_INT32 sample) const {
    int64_t v = std::clamp<int64_t>(int64_t{sample} + FOffset, 0, FMax);
    if (FRaw || FMax == 255) return static_cast<uint8_t>(std::min<int64_t>(v, 255));
    return static_cast<uint8_t>((v * 255 + FMax / 2) / FMax);
  }

  const opj_image_comp_t& FComp;
  int64_t FOffset;
  int64_t FMax;
  bool FRaw;
  std::vector<uint32_t> FColumns;
  uint32_t FRowOrigin;
};

// sYCC (8-bit, chroma centred on 128) to RGB, in place.
void YCCToRGB(std::vector<uint8_t>& samples) {
  for (size_t i = 0; i + 2 < samples.size(); i += 3) {
    double y = samples[i], cb = samples[i + 1] - 128.0, cr = samples[i + 2] - 128.0;
    auto channel = [](double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    samples[i] = channel(y + 1.402 * cr);
    samples[i + 1] = channel(y - 0.344136 * cb - 0.714136 * cr);
    samples[i + 2] = channel(y + 1.772 * cb);
  }
}

}  // namespace

bool TkvPDImageJPX::Decode(const std::string& bytes, const TRequest& request) {
  FWidth = FHeight = FColorComponents = 0;
  FFollowsRequest = true;
  FSamples.clear();
  FAlpha.clear();

  OPJ_CODEC_FORMAT format;
  size_t start = 0, end = 0;
  if (!FormatOf(bytes, format) || !FindCodestream(bytes, format, start, end) ||
      OutOfProportion(bytes, start, end)) {
    return false;
  }
  // Oversized tile parts are cut to "up to the end" (Psot 0) in a copy.
  std::string clamped;
  const std::string* data = &bytes;
  if (std::vector<size_t> lengths = OversizedTileParts(bytes, start); !lengths.empty()) {
    clamped = bytes;
    for (size_t at : lengths) clamped.replace(at, 4, 4, '\0');
    data = &clamped;
  }
  TMemoryInput input{reinterpret_cast<const uint8_t*>(data->data()), data->size(), 0};
  const TkvOpenJpegLibrary& jpx = TkvOpenJpegLibrary::Get();
  std::unique_ptr<opj_stream_t, decltype(jpx.StreamDestroy)> stream(
      jpx.StreamCreate(1 << 16, OPJ_TRUE), jpx.StreamDestroy);
  std::unique_ptr<opj_codec_t, decltype(jpx.DestroyCodec)> codec(jpx.CreateDecompress(format),
                                                                 jpx.DestroyCodec);
  if (!stream || !codec) return false;
  jpx.StreamSetReadFunction(stream.get(), ReadInput);
  jpx.StreamSetSkipFunction(stream.get(), SkipInput);
  jpx.StreamSetSeekFunction(stream.get(), SeekInput);
  jpx.StreamSetUserData(stream.get(), &input, nullptr);
  jpx.StreamSetUserDataLength(stream.get(), data->size());
  jpx.SetInfoHandler(codec.get(), Quiet, nullptr);
  jpx.SetWarningHandler(codec.get(), Quiet, nullptr);
  jpx.SetErrorHandler(codec.get(), Quiet, nullptr);

  opj_dparameters_t parameters;
  jpx.SetDefaultDecoderParameters(&parameters);
  if (!jpx.SetupDecoder(codec.get(), &parameters)) return false;
  // A truncated codestream gives what its packets hold instead of nothing.
  jpx.DecoderSetStrictMode(codec.get(), OPJ_FALSE);

  opj_image_t* header = nullptr;
  bool read = jpx.ReadHeader(stream.get(), codec.get(), &header);
  std::unique_ptr<opj_image_t, decltype(jpx.ImageDestroy)> image(header, jpx.ImageDestroy);
  if (!read || !image || !FitsBounds(*image, PaletteColumns(bytes), request.MaxSamples))
    return false;
  if (!jpx.Decode(codec.get(), stream.get(), image.get())) return false;
  jpx.EndDecompress(codec.get(), stream.get());

  // The opacity channel: the one the file labels so, or with SMaskInData the one after the
  // colour components.
  const opj_image_t& img = *image;
  int alpha = -1;
  std::vector<int> colour;
  for (uint32_t c = 0; c < img.numcomps; ++c) {
    if (alpha < 0 && img.comps[c].alpha) {
      alpha = static_cast<int>(c);
    } else {
      colour.push_back(static_cast<int>(c));
    }
  }
  TJPXColor label = ColorOf(img);
  int wanted = request.ColorComponents;
  if (wanted > 0 && static_cast<int>(colour.size()) >= wanted) {
    if (alpha < 0 && request.WantAlpha && static_cast<int>(colour.size()) > wanted) {
      alpha = colour[wanted];
    }
    colour.resize(wanted);
  } else {
    FFollowsRequest = wanted == 0;
    size_t n = colour.size();
    if (alpha < 0 && request.WantAlpha &&
        (n == 2 || n == 5 || (n == 4 && label != TJPXColor::jcCMYK))) {
      alpha = colour.back();
      colour.pop_back();
      --n;
    }
    if ((label == TJPXColor::jcCMYK && n >= 4) || (label == TJPXColor::jcUnknown && n >= 4)) {
      colour.resize(4);
      FFamily = TkvPDColorSpaceFamily::cfDeviceCMYK;
    } else if (label != TJPXColor::jcGray && n >= 3) {
      colour.resize(3);
      FFamily = TkvPDColorSpaceFamily::cfDeviceRGB;
    } else {
      colour.resize(1);
      FFamily = TkvPDColorSpaceFamily::cfDeviceGray;
    }
  }
  if (!request.WantAlpha) alpha = -1;
  for (int c : colour) {
    if (!img.comps[c].data || img.comps[c].w < 1 || img.comps[c].h < 1) return false;
  }
  if (alpha >= 0 && (!img.comps[alpha].data || img.comps[alpha].w < 1 || img.comps[alpha].h < 1)) {
    alpha = -1;
  }

  // Chroma at a lower resolution than luma means YCC even when the file does not say so.
  bool ycc =
      label == TJPXColor::jcYCC || (label == TJPXColor::jcUnknown && colour.size() == 3 &&
                                    img.comps[colour[0]].dx == 1 && img.comps[colour[0]].dy == 1 &&
                                    (img.comps[colour[1]].dx > 1 || img.comps[colour[1]].dy > 1));

  FWidth = static_cast<int>(img.x1 - img.x0);
  FHeight = static_cast<int>(img.y1 - img.y0);
  FColorComponents = static_cast<int>(colour.size());
  const size_t pixels = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
  FSamples.resize(pixels * colour.size());
  for (size_t k = 0; k < colour.size(); ++k) {
    TComponentReader reader(img, img.comps[colour[k]], request.RawSamples);
    for (int y = 0; y < FHeight; ++y) {
      reader.ReadRow(static_cast<uint32_t>(y),
                     FSamples.data() + static_cast<size_t>(y) * FWidth * colour.size() + k,
                     colour.size());
    }
  }
  if (ycc && colour.size() == 3 && !request.RawSamples) YCCToRGB(FSamples);
  if (alpha >= 0) {
    FAlpha.resize(pixels);
    TComponentReader reader(img, img.comps[alpha], false);
    for (int y = 0; y < FHeight; ++y) {
      reader.ReadRow(static_cast<uint32_t>(y), FAlpha.data() + static_cast<size_t>(y) * FWidth, 1);
    }
  }
  return true;
}
