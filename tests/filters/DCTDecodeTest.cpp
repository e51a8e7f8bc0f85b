// The DCT decoder against libjpeg on the JPEG fixtures, and the colour-transform,
// output and restart rules.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "DCTJpegFixtures.h"
#include "TestSupport.h"
#include "base/RefPtr.h"
#include "filters/DCTDecode.h"
#include "filters/DCTStream.h"
#include "streams/EmbededStream.h"
#include "streams/StreamExceptions.h"

using DCTJpegFixtures::DecodeOurs;
using DCTJpegFixtures::FindSegment;
using DCTJpegFixtures::Load;
using DCTJpegFixtures::TDecoded;
using DCTJpegFixtures::TSegment;

namespace {

struct TLibjpegError {
  jpeg_error_mgr Manager;
  jmp_buf Jump;
};

void LibjpegExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<TLibjpegError*>(cinfo->err)->Jump, 1);
}
void LibjpegQuiet(j_common_ptr) {}

// libjpeg's decode with its accurate integer IDCT and upsampling by replication (the
// decoder under test replicates too). inSpace overrides libjpeg's guess of the stored
// colour space, outSpace its output space (JCS_UNKNOWN: keep libjpeg's choice).
TDecoded DecodeLibjpeg(const std::string& jpeg, J_COLOR_SPACE inSpace = JCS_UNKNOWN,
                       J_COLOR_SPACE outSpace = JCS_UNKNOWN) {
  TDecoded decoded;
  jpeg_decompress_struct cinfo;
  TLibjpegError error;
  cinfo.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = LibjpegExit;
  error.Manager.output_message = LibjpegQuiet;
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    ADD_FAILURE() << "libjpeg failed";
    return decoded;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  if (inSpace != JCS_UNKNOWN) cinfo.jpeg_color_space = inSpace;
  if (outSpace != JCS_UNKNOWN) cinfo.out_color_space = outSpace;
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&cinfo);
  decoded.Width = static_cast<int>(cinfo.output_width);
  decoded.Height = static_cast<int>(cinfo.output_height);
  decoded.Comps = cinfo.output_components;
  size_t rowLen = static_cast<size_t>(decoded.Width) * decoded.Comps;
  decoded.Samples.resize(rowLen * decoded.Height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = decoded.Samples.data() + rowLen * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return decoded;
}

int MaxDifference(const TDecoded& a, const TDecoded& b) {
  int worst = 0;
  for (size_t i = 0; i < a.Samples.size() && i < b.Samples.size(); ++i) {
    worst = std::max(worst, std::abs(a.Samples[i] - b.Samples[i]));
  }
  return worst;
}

void ExpectCloseToLibjpeg(const TDecoded& ours, const TDecoded& reference) {
  ASSERT_EQ(ours.Width, reference.Width);
  ASSERT_EQ(ours.Height, reference.Height);
  ASSERT_EQ(ours.Comps, reference.Comps);
  ASSERT_EQ(ours.Samples.size(), reference.Samples.size());
  EXPECT_LE(MaxDifference(ours, reference), 2);
}

// An APP14 Adobe segment with the given transform flag.
std::string AdobeSegment(int transform) {
  std::string segment(
      "\xFF\xEE\x00\x0E"
      "Adobe\x00\x64\x00\x00\x00\x00",
      15);
  segment += static_cast<char>(transform);
  return segment;
}

std::string InsertAfterSOI(const std::string& jpeg, const std::string& segment) {
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// ---------------------------------------------------------------------------------------
// Every fixture decodes to libjpeg's samples within +-2.

struct TFixtureCase {
  const char* Name;
  int Comps;
};

class DCTDecodeFixtureTest : public testing::TestWithParam<TFixtureCase> {};

TEST_P(DCTDecodeFixtureTest, MatchesLibjpeg) {
  std::string jpeg = Load(GetParam().Name);
  TDecoded ours = DecodeOurs(jpeg);
  TDecoded reference = DecodeLibjpeg(jpeg);
  EXPECT_EQ(ours.Comps, GetParam().Comps);
  ExpectCloseToLibjpeg(ours, reference);
  RecordProperty("MaxDifference", MaxDifference(ours, reference));
}

const TFixtureCase kFixtures[] = {
    {"gray_10x10.jpg", 1},
    {"gray_33x17.jpg", 1},
    {"baseline_444_33x17.jpg", 3},
    {"baseline_420_33x17.jpg", 3},
    {"baseline_420_17x33.jpg", 3},
    {"baseline_420_64x48.jpg", 3},
    {"baseline_422_33x17.jpg", 3},
    {"baseline_422_64x48.jpg", 3},
    {"baseline_440_33x17.jpg", 3},
    {"baseline_411_64x48.jpg", 3},
    {"baseline_mixed_33x17.jpg", 3},
    {"baseline_3x1_33x17.jpg", 3},
    {"baseline_lumalow_33x17.jpg", 3},
    {"baseline_q100_33x17.jpg", 3},
    {"baseline_q5_64x48.jpg", 3},
    {"baseline_optimized_64x48.jpg", 3},
    {"restart_420_64x48.jpg", 3},
    {"restart_444_33x17.jpg", 3},
    {"restart_gray_33x17.jpg", 1},
    {"rgb_33x17.jpg", 3},
    {"noninterleaved_420_33x17.jpg", 3},
    {"progressive_420_33x17.jpg", 3},
    {"progressive_420_17x33.jpg", 3},
    {"progressive_420_64x48.jpg", 3},
    {"progressive_444_33x17.jpg", 3},
    {"progressive_restart_422_64x48.jpg", 3},
    {"progressive_gray_17x33.jpg", 1},
    {"progressive_optimized_420_33x17.jpg", 3},
    {"ycck_33x17.jpg", 4},
    {"ycck_420_64x48.jpg", 4},
    {"cmyk_33x17.jpg", 4},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, DCTDecodeFixtureTest, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<TFixtureCase>& info) {
                           std::string name = info.param.Name;
                           return name.substr(0, name.find('.'));
                         });

// ---------------------------------------------------------------------------------------
// Output shape and the decoder contract.

TEST(DCTDecodeTest, Grey10x10YieldsExactly100BytesThenEnd) {
  TestSupport::MemoryFile file(Load("gray_10x10.jpg"));
  auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(file.Stream(), -1));
  stream->Reset();
  int count = 0;
  while (stream->GetChar() >= 0) ++count;
  EXPECT_EQ(count, 100);
  EXPECT_EQ(stream->GetChar(), -1);
  EXPECT_EQ(stream->PeekChar(), -1);
  EXPECT_EQ(stream->GetKind(), TkvStreamKind::skDCT);
}

TEST(DCTDecodeTest, ReportsTheHeader) {
  TestSupport::MemoryFile file(Load("ycck_420_64x48.jpg"));
  auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(file.Stream(), -1));
  stream->Reset();
  const TkvDCTDecode& decoder = stream->Decoder();
  EXPECT_EQ(decoder.Width(), 64);
  EXPECT_EQ(decoder.Height(), 48);
  EXPECT_EQ(decoder.NumComps(), 4);
  EXPECT_TRUE(decoder.GotAdobeMarker());
  EXPECT_FALSE(decoder.GotJFIFMarker());
  EXPECT_EQ(decoder.AdobeTransform(), 2);
  EXPECT_EQ(decoder.ColorTransform(), 2);
  EXPECT_FALSE(decoder.Progressive());
}

TEST(DCTDecodeTest, PeekCharDoesNotConsume) {
  TestSupport::MemoryFile file(Load("baseline_420_33x17.jpg"));
  auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(file.Stream(), -1));
  std::vector<uint8_t> expected = DecodeOurs(Load("baseline_420_33x17.jpg")).Samples;
  stream->Reset();
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(stream->PeekChar(), expected[i]) << i;
    ASSERT_EQ(stream->GetChar(), expected[i]) << i;
  }
  EXPECT_EQ(stream->PeekChar(), -1);
}

TEST(DCTDecodeTest, BulkReadAndGetCharAgree) {
  for (const char* name : {"baseline_420_33x17.jpg", "progressive_420_64x48.jpg"}) {
    std::string jpeg = Load(name);
    std::vector<uint8_t> byByte = DecodeOurs(jpeg, -1, 0).Samples;
    for (int chunk : {1, 7, 99, 100, 4096, 1 << 20}) {
      EXPECT_EQ(DecodeOurs(jpeg, -1, chunk).Samples, byByte) << name << " chunk " << chunk;
    }
  }
}

TEST(DCTDecodeTest, ResetDecodesAgainFromTheStart) {
  TestSupport::MemoryFile file(Load("progressive_444_33x17.jpg"));
  auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(file.Stream(), -1));
  std::string first = TestSupport::ReadAllChars(*stream);
  // A second pass after reading only part of the data.
  stream->Reset();
  for (int i = 0; i < 50; ++i) stream->GetChar();
  std::string second = TestSupport::ReadAllChars(*stream);
  EXPECT_EQ(first.size(), 33u * 17 * 3);
  EXPECT_EQ(first, second);
}

TEST(DCTDecodeTest, ProgressiveEqualsItsBaselineEquivalent) {
  // jpegtran made the progressive files from the baseline ones without requantising.
  for (const char* size : {"33x17", "17x33"}) {
    TDecoded baseline = DecodeOurs(Load(std::string("baseline_420_") + size + ".jpg"));
    TDecoded progressive = DecodeOurs(Load(std::string("progressive_420_") + size + ".jpg"));
    EXPECT_EQ(progressive.Samples, baseline.Samples) << size;
    EXPECT_FALSE(progressive.Samples.empty());
  }
}

TEST(DCTDecodeTest, ComponentWithoutScanIsMidGrey) {
  // The non-interleaved file has one scan per component; without the last one, Cr is
  // never coded.
  std::string jpeg = Load("noninterleaved_420_33x17.jpg");
  std::optional<TSegment> lastScan = FindSegment(jpeg, 0xDA, 2);
  ASSERT_TRUE(lastScan);
  std::string partial = jpeg.substr(0, lastScan->Start) + jpeg.substr(lastScan->End);
  TDecoded full = DecodeOurs(jpeg, 0);
  TDecoded decoded = DecodeOurs(partial, 0);
  ASSERT_EQ(decoded.Samples.size(), full.Samples.size());
  for (size_t i = 0; i < decoded.Samples.size(); i += 3) {
    ASSERT_EQ(decoded.Samples[i], full.Samples[i]);
    ASSERT_EQ(decoded.Samples[i + 1], full.Samples[i + 1]);
    ASSERT_EQ(decoded.Samples[i + 2], 128);
  }
}

TEST(DCTDecodeTest, ArithmeticCodingYieldsNoBytes) {
  TDecoded decoded = DecodeOurs(Load("arithmetic_33x17.jpg"));
  EXPECT_TRUE(decoded.Samples.empty());
  EXPECT_EQ(decoded.Width, 0);
}

TEST(DCTDecodeTest, ResetWithoutSourceRaises) {
  TkvDCTDecode decoder(nullptr, -1);
  EXPECT_THROW(decoder.Reset(), ExInvalidStream);
}

TEST(DCTDecodeTest, InlineImageLeavesTheFollowingContentUnread) {
  // An inline image is read through an unlimited view of its content stream; what
  // follows the image's EOI marker belongs to the content.
  for (const char* name : {"baseline_420_33x17.jpg", "progressive_420_33x17.jpg"}) {
    std::string jpeg = Load(name);
    TestSupport::MemoryFile file(jpeg + "\nEI Q\n");
    TkvRefPtr<TkvBaseStream> content = file.Stream();
    auto view = TkvRefPtr<TkvStream>::Adopt(new TkvEmbededStream(content, false, 0));
    auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(view, -1));
    std::string samples = TestSupport::ReadAllChars(*stream);
    EXPECT_EQ(samples.size(), 33u * 17 * 3) << name;
    std::string rest;
    for (int c = content->GetChar(); c >= 0; c = content->GetChar()) rest += static_cast<char>(c);
    EXPECT_EQ(rest, "\nEI Q\n") << name;
  }
}

TEST(DCTDecodeTest, NothingBeforeReset) {
  TestSupport::MemoryFile file(Load("gray_10x10.jpg"));
  auto stream = TkvRefPtr<TkvDCTStream>::Adopt(new TkvDCTStream(file.Stream(), -1));
  EXPECT_EQ(stream->GetChar(), -1);
}

// ---------------------------------------------------------------------------------------
// Colour transform: the filter parameter, the JFIF and Adobe markers and the component
// identifiers decide whether YCbCr (YCCK) data is converted.

TEST(DCTDecodeColorTest, WithoutMarkersNumberedComponentsAreConverted) {
  std::string jpeg = Load("baseline_444_33x17.jpg");
  std::string bare = DCTJpegFixtures::WithoutSegments(jpeg, 0xE0);
  ASSERT_LT(bare.size(), jpeg.size());
  TDecoded ours = DecodeOurs(bare);
  EXPECT_EQ(ours.Samples, DecodeOurs(jpeg).Samples);
  ExpectCloseToLibjpeg(ours, DecodeLibjpeg(bare, JCS_YCbCr, JCS_RGB));
}

TEST(DCTDecodeColorTest, WithoutMarkersRGBComponentsPassThrough) {
  std::string bare = DCTJpegFixtures::WithoutSegments(Load("rgb_33x17.jpg"), 0xEE);
  TDecoded ours = DecodeOurs(bare);
  ExpectCloseToLibjpeg(ours, DecodeLibjpeg(bare, JCS_RGB, JCS_RGB));
  // The filter's ColorTransform 1 converts them all the same.
  ExpectCloseToLibjpeg(DecodeOurs(bare, 1), DecodeLibjpeg(bare, JCS_YCbCr, JCS_RGB));
}

TEST(DCTDecodeColorTest, AdobeTransformZeroKeepsYCbCr) {
  std::string jpeg = Load("baseline_444_33x17.jpg");
  std::string marked = InsertAfterSOI(jpeg, AdobeSegment(0));
  TDecoded ours = DecodeOurs(marked);
  ExpectCloseToLibjpeg(ours, DecodeLibjpeg(jpeg, JCS_YCbCr, JCS_YCbCr));
  EXPECT_NE(ours.Samples, DecodeOurs(jpeg).Samples);
  // The marker outranks the filter parameter.
  EXPECT_EQ(DecodeOurs(marked, 1).Samples, ours.Samples);
}

TEST(DCTDecodeColorTest, FilterParameterZeroKeepsYCbCr) {
  std::string jpeg = Load("baseline_420_33x17.jpg");
  ExpectCloseToLibjpeg(DecodeOurs(jpeg, 0), DecodeLibjpeg(jpeg, JCS_YCbCr, JCS_YCbCr));
}

TEST(DCTDecodeColorTest, FourComponentsFollowTheAdobeFlag) {
  std::string ycck = Load("ycck_33x17.jpg");
  // Transform flag 2: converted to CMYK whatever the filter says.
  EXPECT_EQ(DecodeOurs(ycck, 0).Samples, DecodeOurs(ycck).Samples);
  // The same data with flag 0 is handed out as stored.
  std::optional<TSegment> adobe = FindSegment(ycck, 0xEE);
  ASSERT_TRUE(adobe);
  std::string flagged = ycck;
  flagged[adobe->Start + 4 + 11] = 0;
  ExpectCloseToLibjpeg(DecodeOurs(flagged), DecodeLibjpeg(ycck, JCS_YCCK, JCS_YCCK));
}

// ---------------------------------------------------------------------------------------
// A restart marker out of sequence ends the data in front of the MCU row it guards.

struct TRestartCase {
  const char* Name;
  // Which restart marker of the file is replaced by a wrong one.
  int MarkerIndex;
  // Rows delivered: whole MCU rows above the MCU that follows the marker.
  int Rows;
};

class DCTDecodeRestartTest : public testing::TestWithParam<TRestartCase> {};

TEST_P(DCTDecodeRestartTest, WrongMarkerEndsTheData) {
  std::string jpeg = Load(GetParam().Name);
  TDecoded full = DecodeOurs(jpeg);
  int rst = 0xD0 + GetParam().MarkerIndex % 8;
  std::optional<TSegment> marker = FindSegment(jpeg, rst, GetParam().MarkerIndex / 8);
  ASSERT_TRUE(marker);
  std::string damaged = jpeg;
  damaged[marker->Start + 1] = static_cast<char>(0xD0 + (GetParam().MarkerIndex + 3) % 8);
  TDecoded decoded = DecodeOurs(damaged);
  size_t rowLen = static_cast<size_t>(full.Width) * full.Comps;
  ASSERT_EQ(decoded.Samples.size(), rowLen * GetParam().Rows);
  if (!std::string(GetParam().Name).starts_with("progressive")) {
    // Sequential rows above the damage are exactly those of the undamaged file.
    EXPECT_TRUE(std::equal(decoded.Samples.begin(), decoded.Samples.end(), full.Samples.begin()));
  }
}

// restart_420_64x48: 4 x 3 MCUs of 16 x 16, a marker every 3 MCUs. restart_444_33x17: 5 x 3
// MCUs of 8 x 8, a marker every MCU row. progressive_restart_422_64x48: its first (DC)
// scan has 4 x 6 MCUs of 16 x 8, a marker every 2 MCUs.
const TRestartCase kRestartCases[] = {
    {"restart_420_64x48.jpg", 0, 0},
    {"restart_420_64x48.jpg", 1, 16},
    {"restart_420_64x48.jpg", 2, 32},
    {"restart_444_33x17.jpg", 1, 16},
    {"progressive_restart_422_64x48.jpg", 2, 8},
};

INSTANTIATE_TEST_SUITE_P(Cases, DCTDecodeRestartTest, testing::ValuesIn(kRestartCases),
                         [](const auto& info) {
                           return TestSupport::CaseName(info.index, info.param.Name);
                         });

// ---------------------------------------------------------------------------------------
// JPEG images inside the shared corpus decode like libjpeg decodes them.

std::vector<std::string> JpegStreamsIn(const std::string& pdf) {
  std::vector<std::string> jpegs;
  for (size_t at = pdf.find("\xFF\xD8\xFF"); at != std::string::npos;
       at = pdf.find("\xFF\xD8\xFF", at + 3)) {
    size_t end = pdf.find("endstream", at);
    if (end == std::string::npos) break;
    size_t eoi = pdf.rfind("\xFF\xD9", end);
    if (eoi != std::string::npos && eoi > at) jpegs.push_back(pdf.substr(at, eoi + 2 - at));
  }
  return jpegs;
}

TEST(DCTDecodeCorpusTest, StoredJpegStreamsMatchLibjpeg) {
  int checked = 0;
  for (const char* name :
       {"pdflatex-image.pdf", "imagemagick-images.pdf", "unreadablemetadata.pdf"}) {
    std::string path = TestSupport::CorpusFile(name);
    if (path.empty()) continue;
    for (const std::string& jpeg : JpegStreamsIn(TestSupport::ReadFile(path))) {
      SCOPED_TRACE(name);
      ExpectCloseToLibjpeg(DecodeOurs(jpeg), DecodeLibjpeg(jpeg));
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "no corpus JPEG streams";
}

}  // namespace
