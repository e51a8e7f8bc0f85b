// How saves compress stream data without a filter: Flate at the writer's levels, or
// run-length encoding, through the document component's Compression.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "SaveFixture.h"
#include "document/PDPage.h"
#include "filters/RunLengthEncode.h"
#include "kvCstPDFDoc.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

namespace {

// A content stream that compresses well: the same drawing many times.
std::string Drawing() {
  // Each round adds 20 bytes, so the content comes to 8000 bytes, the figure the size checks
  // further down compare with.
  std::string content;
  for (int i = 0; i < 400; ++i) content += "10 10 m 200 200 l S\n";
  return content;
}

std::string SavedWith(const TkvPDCompression& compression) {
  std::string pdf =
      OnePageDocument("/MediaBox [0 0 300 300] /Contents 4 0 R").Stream(4, "", Drawing()).Build();
  TkvCustomPDFDocument document;
  TkvMemoryDataStream data{std::string_view(pdf)};
  document.LoadFromStream(data);
  // The compression is a setting of the document, while the save options stay at their defaults,
  // so nothing else differs between two calls.
  document.Compression = compression;
  TkvMemoryDataStream out;
  document.SaveToStream(out, TkvPDSaveOptions{});
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

}  // namespace

TEST(CompressionSaveTest, EachTypeAndLevelDecodesToTheSameContent) {
  using Level = TkvPDCompressionLevel;
  struct Case {
    TkvPDCompression Compression;
    const char* Filter;
  };
  const Case cases[] = {
      {{TkvPDCompressionType::ctFlate, Level::clNone}, "FlateDecode"},
      {{TkvPDCompressionType::ctFlate, Level::clFastest}, "FlateDecode"},
      {{TkvPDCompressionType::ctFlate, Level::clNormal}, "FlateDecode"},
      {{TkvPDCompressionType::ctFlate, Level::clMaximum}, "FlateDecode"},
      {{TkvPDCompressionType::ctRunLength, Level::clNone}, "RunLengthDecode"},
  };
  std::map<Level, size_t> flateSizes;
  for (const Case& c : cases) {
    std::string saved = SavedWith(c.Compression);
    OpenedPdf reopened(saved);
    ASSERT_NE(reopened.Document().Page(1), nullptr);
    TkvPDBaseObject* contents = reopened.Document().Page(1)->Dict()->Lookup("Contents");
    ASSERT_TRUE(contents && contents->IsStream());
    auto* content = static_cast<TkvPDStream*>(contents);
    EXPECT_EQ(content->Dict()->LookupName("Filter"), c.Filter);
    EXPECT_EQ(content->ReadAll(), Drawing()) << c.Filter;
    if (c.Compression.Type == TkvPDCompressionType::ctFlate) {
      flateSizes[c.Compression.Level] =
          static_cast<size_t>(content->Dict()->LookupInt("Length", 0));
    }
  }
  // Level none still wraps the data in the Flate format, whose header, block headers and checksum
  // come on top of the 8000 bytes, so the stored length must exceed them.
  EXPECT_GT(flateSizes[Level::clNone], Drawing().size()) << "stored blocks only";
  EXPECT_LT(flateSizes[Level::clMaximum], flateSizes[Level::clNone]);
  // Two levels may reach the same size on such repetitive data, hence less or equal here.
  EXPECT_LE(flateSizes[Level::clMaximum], flateSizes[Level::clFastest]);
}

// A length byte n up to 127 is followed by n + 1 literal bytes; from 129 up the next byte repeats
// 257 - n times; 128 ends the data. So 0xFD repeats 4 times, and 130 equal bytes split into 0x81
// (128 times) and 0xFF (twice). Expected values that contain a zero byte need an explicit length,
// or the string would end there.
TEST(CompressionSaveTest, RunLengthEncodingRoundTrips) {
  struct Case {
    std::string Data;
    std::string Encoded;
  };
  const Case cases[] = {
      {"", "\x80"},
      {"a", std::string("\x00"
                        "a\x80",
                        3)},
      {"aaaa",
       "\xFD"
       "a\x80"},
      {"abc", std::string("\x02"
                          "abc\x80",
                          5)},
      {"abbb", std::string("\x00"
                           "a\xFE"
                           "b\x80",
                           5)},
      {std::string(130, 'x'), "\x81x\xFFx\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(TkvRunLengthEncode::Encode(c.Data), c.Encoded) << c.Data;
  // A long literal stretch splits into groups of 128.
  std::string literal;
  // Neighbouring bytes differ, also where 250 wraps to 0, so there is no run to encode.
  for (int i = 0; i < 300; ++i) literal += static_cast<char>(i % 251);
  std::string encoded = TkvRunLengthEncode::Encode(literal);
  // 300 bytes make groups of 128, 128 and 44: three length bytes and the end marker are added, 304
  // in all.
  EXPECT_EQ(encoded.size(), 300u + 3 + 1);
  EXPECT_EQ(static_cast<unsigned char>(encoded[0]), 127);
}
