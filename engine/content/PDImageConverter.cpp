/*
 * Converts one image into a pixel buffer in two stages: its samples are loaded into a uniform
 * form, then mapped row by row to output pixels. ToPixels wraps Convert, which has LoadSamples
 * fill a TSamples through the loader for the stream's coding, then goes to ConvertImageMask or,
 * once the opacity is settled, to ConvertColor. Mask images pass through the same loaders in
 * MaskPlane. The image itself is loaded first, because its loaded size is the one masks are
 * brought to. Each loop over rows stops at the first short row, and the data stream is closed
 * after it.
 */
#include "content/PDImageConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/PDFProcessor.h"
#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDDeviceGrayColorSpace.h"
#include "content/PDDeviceRGBColorSpace.h"
#include "content/PDImage.h"
#include "content/PDImageColorMap.h"
#include "content/PDImageJPX.h"
#include "content/PDImageRowMapper.h"
#include "content/PDImageStream.h"
#include "content/PDState.h"
#include "filters/DCTDecode.h"
#include "filters/DCTStream.h"
#include "filters/JBIG2Decode.h"
#include "filters/JBIG2Stream.h"
#include "objects/PDArray.h"
#include "objects/PDStream.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

using Family = TkvPDColorSpaceFamily;
using TFormat = TkvImagePixels::TFormat;

// Samples per pixel an image in space has: one for Indexed, Separation and no space.
int SamplesPerPixel(const TkvPDColorSpace* space) {
  // This has to agree with the count TkvPDImageColorMap works out for the same space: rows are
  // stepped by this number, while the map reads its own number of samples from each pixel.
  if (!space) return 1;
  Family family = space->GetFamily();
  return family == Family::cfIndexed || family == Family::cfSeparation ? 1
                                                                       : space->GetComponentCount();
}

// The device space for a component count the data itself has, or nullptr.
std::shared_ptr<const TkvPDColorSpace> DeviceSpace(int components) {
  switch (components) {
    case 1:
      return std::make_shared<TkvPDDeviceGrayColorSpace>();
    case 3:
      return std::make_shared<TkvPDDeviceRGBColorSpace>();
    case 4:
      return std::make_shared<TkvPDDeviceCMYKColorSpace>();
    // A count such as 2 has no device space, and LoadDCT refuses the image when it gets nullptr.
    default:
      return nullptr;
  }
}

std::shared_ptr<const TkvPDColorSpace> DeviceSpace(Family family) {
  // Any family other than gray and RGB ends up as CMYK here.
  return DeviceSpace(family == Family::cfDeviceGray ? 1 : family == Family::cfDeviceRGB ? 3 : 4);
}

bool FitsBounds(int64_t width, int64_t height, int64_t components) {
  // Dividing the limit avoids a product that could overflow, and the order of the tests matters:
  // the width test bounds width * components before it is used as a divisor. With width 20000 and
  // 3 components, 268435456 / 60000 allows heights up to 4473.
  return width > 0 && height > 0 && components > 0 &&
         width <= TkvPDImageConverter::kMaxSamples / components &&
         height <= TkvPDImageConverter::kMaxSamples / (width * components);
}

// A stream over bytes the conversion made itself.
TkvRefPtr<TkvStream> MemoryData(std::vector<uint8_t> bytes) {
  return TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::move(bytes))));
}

// Reads a row; a stream that fails ends the data there.
int ReadRow(TkvPDImageStream& rows, uint8_t* samples) {
  try {
    return rows.ReadRow(samples);
  } catch (const EPDFProcessor&) {
    // A count of 0 looks like a short row to the callers, so they stop there and keep the rows
    // already converted.
    return 0;
  }
}

// Pixels with alpha start transparent, where data that ends early leaves them; opaque pixels are
// all written by the conversion, and only the padding at the end of their rows is cleared.
void Allocate(TkvImagePixels& out, TFormat format, int width, int height) {
  out.Format = format;
  out.Width = width;
  out.Height = height;
  const size_t rowBytes = static_cast<size_t>(width) * TkvImagePixels::BytesPerPixel(format);
  // Rows are padded to a multiple of 4 bytes: 5 bytes of pixels take a stride of 8, and 8 bytes
  // stay 8.
  out.Stride = static_cast<int>((rowBytes + 3) & ~size_t{3});
  out.Bytes.resize(static_cast<size_t>(out.Stride) * static_cast<size_t>(height));
  if (format == TFormat::fmARGB32) {
    std::fill(out.Bytes.begin(), out.Bytes.end(), 0);
  } else if (rowBytes < static_cast<size_t>(out.Stride)) {
    for (int y = 0; y < height; ++y) std::fill(out.Row(y) + rowBytes, out.Row(y) + out.Stride, 0);
  }
}

void StorePixel(uint8_t* row, int x, uint32_t argb) {
  // memcpy writes the pixel without asking for an aligned row pointer. The bytes land in the
  // machine's own order, so on a little-endian machine blue comes first and alpha last.
  std::memcpy(row + static_cast<size_t>(x) * 4, &argb, sizeof argb);
}

uint32_t ARGB(uint8_t alpha, const uint8_t* rgb) {
  // The casts to uint32_t come before the shifts, because an alpha of 255 shifted by 24 would
  // overflow int. Alpha 255 with 1, 2, 3 gives 0xFF010203. The colour is not multiplied by alpha.
  return (uint32_t{alpha} << 24) | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// Nearest-neighbour resampling of a plane to another size.
TkvImagePixels::TBytes Resample(const TkvImagePixels::TBytes& plane, int width, int height,
                                int toWidth, int toHeight) {
  TkvImagePixels::TBytes result(static_cast<size_t>(toWidth) * static_cast<size_t>(toHeight));
  std::vector<size_t> columns(static_cast<size_t>(toWidth));
  for (int x = 0; x < toWidth; ++x) {
    // The source column is rounded down and stays below width because x is below toWidth. Going
    // from 2 columns to 4 picks 0, 0, 1, 1; going from 4 to 2 picks 0 and 2. The columns are the
    // same for each row, so they are worked out once.
    columns[x] = static_cast<size_t>(int64_t{x} * width / toWidth);
  }
  for (int y = 0; y < toHeight; ++y) {
    const uint8_t* from =
        plane.data() + static_cast<size_t>(int64_t{y} * height / toHeight) * width;
    uint8_t* to = result.data() + static_cast<size_t>(y) * toWidth;
    for (int x = 0; x < toWidth; ++x) to[x] = from[columns[x]];
  }
  return result;
}

}  // namespace

TkvPDImageConverter::TkvPDImageConverter(TkvPDImage& image) : FImage(image) {}

TkvPDImageConverter::~TkvPDImageConverter() = default;

// ---- samples ----

bool TkvPDImageConverter::LoadSamples(TkvPDImage& image, bool asMask, bool wantAlpha,
                                      TSamples& samples) {
  // Without a stream there is nothing to read. Past this point a loader's EPDFProcessor becomes a
  // plain false, while std::bad_alloc travels on to ToPixels.
  if (!image.Stream()) return false;
  try {
    switch (image.GetStreamKind()) {
      case TkvStreamKind::skDCT:
        return LoadDCT(image, asMask, samples);
      case TkvStreamKind::skJBIG2:
        return LoadJBIG2(image, asMask, samples);
      case TkvStreamKind::skJPX:
        return LoadJPX(image, asMask, wantAlpha, samples);
      default:
        return LoadStored(image, asMask, samples);
    }
  } catch (const EPDFProcessor&) {
    return false;
  }
}

// Samples as the decoded data holds them, at the size and depth the dictionary declares.
bool TkvPDImageConverter::LoadStored(TkvPDImage& image, bool asMask, TSamples& samples) {
  samples.Bits = image.BitsPerComponent();
  // A mask with a negative depth is read as 1 bit; any other image with such a depth is refused by
  // the next test.
  if (asMask && samples.Bits < 0) samples.Bits = 1;
  if (samples.Bits != 1 && samples.Bits != 2 && samples.Bits != 4 && samples.Bits != 8 &&
      samples.Bits != 16) {
    return false;
  }
  // A mask gets no space, which makes SamplesPerPixel return 1 and the colour map treat the sample
  // as gray.
  samples.Space = asMask ? nullptr : image.ColorSpace();
  samples.Components = SamplesPerPixel(samples.Space.get());
  samples.Width = image.Width();
  samples.Height = image.Height();
  samples.Decode = image.Decode();
  // The size is checked before the data is touched, and this also turns away a space with no
  // components.
  if (!FitsBounds(samples.Width, samples.Height, samples.Components)) return false;
  // The reset comes before the stream is handed over, since TSamples promises data positioned at
  // the first row.
  image.Stream()->ResetData();
  samples.Data = TkvRefPtr<TkvStream>(image.Stream()->DataStream());
  return true;
}

// JPEG data: the size and the components are the JPEG header's; a colour space that does
// not take that many components gives way to the device space that does.
bool TkvPDImageConverter::LoadDCT(TkvPDImage& image, bool asMask, TSamples& samples) {
  image.Stream()->ResetData();
  TkvStream* data = image.Stream()->DataStream();
  // The cast relies on LoadSamples coming here only for skDCT streams.
  const TkvDCTDecode& decoder = static_cast<TkvDCTStream*>(data)->Decoder();
  samples.Width = decoder.Width();
  samples.Height = decoder.Height();
  samples.Components = decoder.NumComps();
  samples.Bits = 8;
  if (!FitsBounds(samples.Width, samples.Height, samples.Components)) return false;
  if (asMask) {
    // A mask needs exactly one sample per pixel, so a colour JPEG cannot serve as one.
    if (samples.Components != 1) return false;
    samples.Decode = image.Decode();
  } else {
    samples.Space = image.ColorSpace();
    samples.Decode = image.Decode();
    // A three-component JPEG without a colour space lands here, as no space counts as 1, and
    // becomes DeviceRGB. One component without a space passes and is read as gray.
    if (SamplesPerPixel(samples.Space.get()) != samples.Components) {
      samples.Space = DeviceSpace(samples.Components);
      // The Decode pairs were meant for the space just replaced, so they are dropped with it.
      samples.Decode = nullptr;
      if (!samples.Space) return false;
    }
  }
  samples.Data = TkvRefPtr<TkvStream>(data);
  return true;
}

// JBIG2 data: the page jbig2dec makes of it, one bit per pixel at the page's size; the
// polarity already holds the image's Decode array.
bool TkvPDImageConverter::LoadJBIG2(TkvPDImage& image, bool asMask, TSamples& samples) {
  image.Stream()->ResetData();
  auto* stream = static_cast<TkvJBIG2Stream*>(image.Stream()->DataStream());
  TkvStream* globals = stream->Globals();
  // The globals stream is optional; when there is one, it has to be rewound before the decoder
  // reads it.
  if (globals) globals->Reset();
  TkvJBIG2Decode decoder;
  std::vector<uint8_t> rows;
  bool decoded = decoder.Decode(*stream, globals, stream->Polarity(), rows);
  // Both streams are closed before the result is looked at, so a decode that returns false leaves
  // neither open.
  stream->Close();
  if (globals) globals->Close();
  if (!decoded || !FitsBounds(decoder.Width(), decoder.Height(), 1)) return false;
  samples.Width = decoder.Width();
  samples.Height = decoder.Height();
  samples.Bits = 1;
  samples.Components = 1;
  if (!asMask) {
    samples.Space = image.ColorSpace();
    // A one-bit page has one sample per pixel; a space that wants more gives way to plain gray.
    // Decode stays nullptr throughout, otherwise the array would be applied twice.
    if (SamplesPerPixel(samples.Space.get()) != 1) samples.Space = nullptr;
  }
  samples.Data = MemoryData(std::move(rows));
  return true;
}

// JPEG 2000 data: OpenJPEG's 8-bit samples; the image's colour space when it fits the data,
// else the data's own colour. wantAlpha takes an opacity channel out of the data.
bool TkvPDImageConverter::LoadJPX(TkvPDImage& image, bool asMask, bool wantAlpha,
                                  TSamples& samples) {
  std::shared_ptr<const TkvPDColorSpace> space = asMask ? nullptr : image.ColorSpace();
  TkvPDImageJPX::TRequest request;
  // The request holds 1 for a mask, the space's sample count for an image with a space, and 0 for
  // an image without one, where no count is known beforehand.
  request.ColorComponents = asMask ? 1 : space ? SamplesPerPixel(space.get()) : 0;
  // Indexed samples are palette positions, so scaling them to the 8-bit range would select other
  // entries.
  request.RawSamples = space && space->GetFamily() == Family::cfIndexed;
  request.WantAlpha = wantAlpha;
  request.MaxSamples = kMaxSamples;
  TkvPDImageJPX jpx;
  if (!jpx.Decode(image.Stream()->ReadAll(), request)) return false;

  samples.Width = jpx.Width();
  samples.Height = jpx.Height();
  samples.Bits = 8;
  samples.Components = jpx.ColorComponents();
  samples.Decode = image.Decode();
  // The device space for the data's own family steps in when there is no space or the decoder
  // could not follow the request. A mask keeps its null space either way.
  if (!asMask && (!space || !jpx.FollowsRequest())) {
    space = DeviceSpace(jpx.Family());
    // A Decode array is kept only if it still has one pair per component, such as 6 numbers for 3
    // components. A wrong size would make the colour map invalid and leave its tables at 0.
    if (samples.Decode && samples.Decode->Count() != 2 * samples.Components) {
      samples.Decode = nullptr;
    }
  }
  samples.Space = std::move(space);
  samples.Alpha = std::move(jpx.Alpha());
  samples.Data = MemoryData(std::move(jpx.Samples()));
  return true;
}

// ---- masks ----

bool TkvPDImageConverter::MaskPlane(TkvPDImage& mask, bool soft, int width, int height,
                                    TkvImagePixels::TBytes& plane) {
  TSamples samples;
  // A soft mask is loaded as an ordinary image with its own colour space, a stencil as a bare
  // one-component mask. An opacity channel inside the mask's data is not asked for.
  if (!LoadSamples(mask, !soft, false, samples)) return false;
  TkvPDImageStream rows(samples.Data.Get(), samples.Bits, samples.Components, samples.Width);
  // The tables are sized by the depth the row reader delivers, not by samples.Bits, which can be
  // 16 while the row buffer holds bytes.
  TkvPDImageColorMap map(rows.SampleBits(), samples.Space.get(), samples.Decode);
  // Per sample value of a one-sample mask: its opacity.
  std::vector<uint8_t> opacity;
  // With one sample per pixel the opacity of each value is worked out once, at most 256 of them.
  // For more samples the vector stays empty, which sends the loop below to GetGray for each pixel.
  if (map.IsSingleSample()) {
    opacity.resize(static_cast<size_t>(map.MaxValue() + 1));
    for (int v = 0; v <= map.MaxValue(); ++v) {
      uint8_t sample = static_cast<uint8_t>(v);
      int32_t gray = 0;
      map.GetGray(&sample, gray);
      // In a soft mask the gray is the opacity itself. In a stencil a value that maps to 0 is
      // opaque and anything else hides the image: without Decode, 1-bit sample 0 gives 255 and
      // sample 1 gives 0.
      opacity[v] = soft ? TkvPDImageColorMap::ToByte(gray) : gray == 0 ? 255 : 0;
    }
  }

  // Rows the data does not hold leave the image unmasked there.
  TkvImagePixels::TBytes own(static_cast<size_t>(samples.Width) * samples.Height, 255);
  std::vector<uint8_t> row(static_cast<size_t>(rows.RowSamples()));
  for (int y = 0; y < samples.Height; ++y) {
    // The division drops a pixel whose samples are incomplete: 8 samples at 3 per pixel give 2
    // pixels.
    int pixels = ReadRow(rows, row.data()) / samples.Components;
    uint8_t* out = own.data() + static_cast<size_t>(y) * samples.Width;
    for (int x = 0; x < pixels; ++x) {
      const uint8_t* pixel = row.data() + static_cast<size_t>(x) * samples.Components;
      if (!opacity.empty()) {
        out[x] = opacity[pixel[0] & map.MaxValue()];
      } else {
        int32_t gray = 0;
        map.GetGray(pixel, gray);
        out[x] = TkvPDImageColorMap::ToByte(gray);
      }
    }
    if (pixels < samples.Width) break;
  }
  samples.Data->Close();

  // A plane of the right size is moved rather than copied. In both cases plane ends up with width
  // × height bytes, the layout ConvertColor indexes. It is not written when loading fails, so the
  // caller can try the next kind of mask.
  if (samples.Width == width && samples.Height == height) {
    plane = std::move(own);
  } else {
    plane = Resample(own, samples.Width, samples.Height, width, height);
  }
  return true;
}

bool TkvPDImageConverter::ColorKeyRanges(const TSamples& samples,
                                         std::vector<std::array<int, 2>>& ranges) const {
  const auto& key = FImage.ColorKey();
  // An empty key fails this test, since there is at least one component. Ranges beyond the
  // component count are ignored.
  if (key.size() < static_cast<size_t>(samples.Components)) return false;
  // 16-bit samples are compared by their high byte, as the conversion reads them.
  const double scale = samples.Bits == 16 ? 256.0 : 1.0;
  for (int c = 0; c < samples.Components; ++c) {
    auto bound = [&](double v) {
      // The limits are clamped before the cast so that huge values stay defined. -1 and 256 lie
      // just outside what a byte can hold, so an upper limit of 300 admits each sample and a lower
      // limit of 300 admits none. For 16 bits, 1000 becomes 3.
      return std::isnan(v) ? -1 : static_cast<int>(std::clamp(std::floor(v / scale), -1.0, 256.0));
    };
    ranges.push_back({bound(key[c][0]), bound(key[c][1])});
  }
  return true;
}

// ---- conversion ----

// Memory running out for an image that passed the size bound ends this image only.
bool TkvPDImageConverter::ToPixels(TkvImagePixels& out) {
  // The buffer is emptied at the start so that nothing from an earlier call survives, and again on
  // failure, when Convert may already have allocated part of it.
  out = TkvImagePixels();
  try {
    if (Convert(out)) return true;
  } catch (const std::bad_alloc&) {
    // what was allocated is given back below
  }
  out = TkvImagePixels();
  return false;
}

bool TkvPDImageConverter::Convert(TkvImagePixels& out) {
  const bool imageMask = FImage.IsImageMask();
  // A mask that is the image itself would read the image's data while the image reads it.
  auto maskOf = [&](TkvPDImage* mask) {
    // An image mask takes no further mask, so both kinds are dropped for it.
    return imageMask || !mask || mask->Object() == FImage.Object() ? nullptr : mask;
  };
  TkvPDImage* softMask = maskOf(FImage.SoftMaskImage());
  TSamples samples;
  // A soft mask image takes precedence over the data's own channel. If that mask then cannot be
  // read, the channel has not been requested either.
  bool wantAlpha = !softMask && FImage.SMaskInData() != 0;
  if (!LoadSamples(FImage, imageMask, wantAlpha, samples)) return false;
  // The row loops divide by the component count, so zero must not get past this point.
  if (samples.Components < 1) return false;

  if (imageMask) {
    ConvertImageMask(samples, out);
    return true;
  }

  // The opacity: a soft mask, else a stencil mask, else colour-key ranges, else the data's
  // own channel.
  TkvImagePixels::TBytes alpha;
  std::vector<std::array<int, 2>> colorKey;
  TkvPDImage* stencil = maskOf(FImage.StencilMaskImage());
  // The order of the operands is the order of precedence, and evaluation stops at the first source
  // that works. An unreadable soft mask therefore falls through to the stencil, then to the colour
  // key. As a result alpha and colorKey are never both filled.
  bool masked = (softMask && MaskPlane(*softMask, true, samples.Width, samples.Height, alpha)) ||
                (stencil && MaskPlane(*stencil, false, samples.Width, samples.Height, alpha)) ||
                ColorKeyRanges(samples, colorKey);
  if (!masked) alpha = std::move(samples.Alpha);
  ConvertColor(samples, alpha, colorKey, out);
  return true;
}

void TkvPDImageConverter::ConvertImageMask(TSamples& samples, TkvImagePixels& out) const {
  TkvPDImageStream rows(samples.Data.Get(), samples.Bits, 1, samples.Width);
  TkvPDImageColorMap map(rows.SampleBits(), nullptr, samples.Decode);
  TkvPDColorSpace::TRGB fill{0, 0, 0};
  // Without a state the mask paints in black.
  if (FImage.State()) fill = FImage.State()->GetFillRGB();
  const uint8_t rgb[3] = {TkvPDImageColorMap::ToByte(fill[0]), TkvPDImageColorMap::ToByte(fill[1]),
                          TkvPDImageColorMap::ToByte(fill[2])};
  const uint32_t paint = ARGB(255, rgb);
  // Per sample value: whether it paints (maps to 0).
  std::vector<uint32_t> pixel(static_cast<size_t>(map.MaxValue() + 1));
  for (int v = 0; v <= map.MaxValue(); ++v) {
    uint8_t sample = static_cast<uint8_t>(v);
    int32_t gray = 0;
    map.GetGray(&sample, gray);
    // Samples that do not paint become 0, which is fully transparent. With 1 bit and no Decode,
    // sample 0 paints; with Decode 1 0, sample 1 does.
    pixel[v] = gray == 0 ? paint : 0;
  }

  Allocate(out, TFormat::fmARGB32, samples.Width, samples.Height);
  std::vector<uint8_t> row(static_cast<size_t>(rows.RowSamples()));
  for (int y = 0; y < samples.Height; ++y) {
    int got = ReadRow(rows, row.data());
    uint8_t* target = out.Row(y);
    // The mask has one sample per pixel, so the number of samples read is also the number of
    // pixels.
    for (int x = 0; x < got; ++x) StorePixel(target, x, pixel[row[x] & map.MaxValue()]);
    if (got < samples.Width) break;  // the rest stays transparent
  }
  samples.Data->Close();
}

void TkvPDImageConverter::ConvertColor(TSamples& samples, const TkvImagePixels::TBytes& alpha,
                                       const std::vector<std::array<int, 2>>& colorKey,
                                       TkvImagePixels& out) const {
  const int width = samples.Width, comps = samples.Components;
  TkvPDImageStream rows(samples.Data.Get(), samples.Bits, comps, width);
  const TkvPDColorSpace* space = samples.Space.get();
  TkvPDImageColorMap map(rows.SampleBits(), space, samples.Decode);
  const bool withAlpha = !alpha.empty() || !colorKey.empty();
  // Gray output has no room for opacity, so a gray image with a mask still goes out as fmARGB32.
  const bool gray = !withAlpha && TkvPDImageRowMapper::IsGrayOnly(space);
  TkvPDImageRowMapper mapper(map, space, gray);

  Allocate(out,
           withAlpha ? TFormat::fmARGB32
           : gray    ? TFormat::fmGray8
                     : TFormat::fmRGB32,
           width, samples.Height);
  std::vector<uint8_t> row(static_cast<size_t>(rows.RowSamples()));
  // Gray rows are mapped straight into the output and need no buffer; otherwise the mapper fills
  // three bytes per pixel here, which are then packed.
  std::vector<uint8_t> rgb(gray ? 0 : static_cast<size_t>(width) * 3);
  const int bytesPerPixel = TkvImagePixels::BytesPerPixel(out.Format);
  int y = 0;
  for (; y < samples.Height; ++y) {
    int pixels = ReadRow(rows, row.data()) / comps;
    uint8_t* target = out.Row(y);
    if (!withAlpha) {
      if (gray) {
        mapper.Map(row.data(), pixels, target);
      } else {
        mapper.Map(row.data(), pixels, rgb.data());
        for (int x = 0; x < pixels; ++x) {
          StorePixel(target, x, ARGB(255, rgb.data() + static_cast<size_t>(x) * 3));
        }
      }
      // Where the data ends the page shows through as white.
      std::fill(target + static_cast<size_t>(pixels) * bytesPerPixel,
                target + static_cast<size_t>(width) * bytesPerPixel, 255);
    } else {
      mapper.Map(row.data(), pixels, rgb.data());
      // The plane has exactly width bytes per row without padding, unlike the output rows with
      // their stride.
      const uint8_t* opacity =
          alpha.empty() ? nullptr : alpha.data() + static_cast<size_t>(y) * width;
      for (int x = 0; x < pixels; ++x) {
        uint8_t a = 255;
        if (opacity) {
          a = opacity[x];
        } else {
          const uint8_t* pixel = row.data() + static_cast<size_t>(x) * comps;
          // A pixel is keyed out only if each of its components lies within its range, limits
          // included. With 250 ... 255 for three components, 252 251 255 turns transparent and 252
          // 251 100 stays opaque. The raw samples are compared, before Decode or the colour space
          // is applied.
          bool keyed = true;
          for (int c = 0; c < comps && keyed; ++c) {
            keyed = pixel[c] >= colorKey[c][0] && pixel[c] <= colorKey[c][1];
          }
          if (keyed) a = 0;
        }
        StorePixel(target, x, ARGB(a, rgb.data() + static_cast<size_t>(x) * 3));
      }
      // Where the data ends the rest stays transparent.
    }
    if (pixels < width) break;
  }
  if (!withAlpha) {
    // The loop above has already filled the rest of row y, so whitening starts one row below. If
    // all rows were complete, y is past the end and nothing happens. Allocate does not clear
    // opaque pixels, so skipping this would leave rows unset.
    for (++y; y < samples.Height; ++y) {
      std::fill(out.Row(y), out.Row(y) + static_cast<size_t>(width) * bytesPerPixel, 255);
    }
  }
  samples.Data->Close();
}
