// Stream data in a saved copy: copied as stored when it carries a filter, compressed with
// Flate when it does not, and /Length always right.
#include <gtest/gtest.h>
#include <zlib.h>

#include "PdfBuilder.h"
#include "SaveFixture.h"
#include "objects/PDStream.h"

namespace {

std::string Deflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// Two rows of four bytes with PNG Up tags, as a predictor 12 stream stores them.
std::string PredictedRows() {
  return Deflate(std::string("\x02\x01\x01\x01\x01\x02\x01\x01\x01\x01", 10));
}

// The dictionary text and the bytes of stream object number in a saved file.
struct SavedStream {
  std::string Dict;
  std::string Data;
};

SavedStream StreamIn(const std::string& file, int number) {
  std::string text = ObjectText(file, number);
  size_t keyword = text.find("\r\nstream\r\n");
  size_t end = text.rfind("\r\nendstream");
  if (keyword == std::string::npos || end == std::string::npos) return {};
  return {text.substr(0, keyword), text.substr(keyword + 10, end - keyword - 10)};
}

// A one-page file whose page refers to stream object 4 (as contents, or through a resource).
std::string WithStream(const std::string& extraDict, const std::string& data) {
  return OnePageDocument("/MediaBox [0 0 10 10] /Contents 4 0 R")
      .Stream(4, extraDict, data)
      .Build();
}

std::string DecodedData(const std::string& file, int number) {
  OpenedPdf reopened(file);
  auto* stream = static_cast<TkvPDStream*>(reopened.Object(number));
  return stream ? stream->ReadAll() : std::string();
}

}  // namespace

TEST(StreamSaveTest, DataWithoutFilterIsCompressedWithFlate) {
  std::string content = "0 0 m 100 100 l S\n" + std::string(2000, ' ') + "Q";
  std::string saved = Save(OpenedPdf(WithStream("", content)).Document());
  SavedStream stream = StreamIn(saved, 4);
  EXPECT_NE(stream.Dict.find("/Filter /FlateDecode"), std::string::npos) << stream.Dict;
  EXPECT_NE(stream.Dict.find("/Length " + std::to_string(stream.Data.size()) + " "),
            std::string::npos)
      << stream.Dict;
  EXPECT_LT(stream.Data.size(), content.size());
  EXPECT_EQ(DecodedData(saved, 4), content);
}

struct StoredCase {
  const char* Name;
  std::string Dict;
  std::string Data;
};

class StoredStreamTest : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredStreamTest, FilteredDataIsCopiedByteForByte) {
  const StoredCase& c = GetParam();
  std::string saved = Save(OpenedPdf(WithStream(c.Dict, c.Data)).Document());
  SavedStream stream = StreamIn(saved, 4);
  EXPECT_EQ(stream.Data, c.Data);
  EXPECT_NE(stream.Dict.find("/Length " + std::to_string(c.Data.size()) + " "), std::string::npos)
      << stream.Dict;
  // Filters and their parameters stay as they were.
  OpenedPdf reopened(saved);
  auto* written = static_cast<TkvPDStream*>(reopened.Object(4));
  ASSERT_NE(written, nullptr);
  OpenedPdf original(WithStream(c.Dict, c.Data));
  auto* read = static_cast<TkvPDStream*>(original.Object(4));
  for (const char* key : {"Filter", "DecodeParms", "Width"}) {
    TkvPDBaseObject* before = read->Dict()->Lookup(key);
    TkvPDBaseObject* after = written->Dict()->Lookup(key);
    ASSERT_EQ(before == nullptr, after == nullptr) << key;
  }
  EXPECT_EQ(written->ReadAll(), read->ReadAll());
}

INSTANTIATE_TEST_SUITE_P(
    Filters, StoredStreamTest,
    testing::Values(StoredCase{"PngPredictor",
                               "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>",
                               PredictedRows()},
                    StoredCase{"Jpx", "/Subtype /Image /Width 1 /Height 1 /Filter /JPXDecode",
                               std::string("\xFF\x4F\xFF\x51 not decoded here", 22)},
                    StoredCase{"Dct", "/Subtype /Image /Width 1 /Height 1 /Filter /DCTDecode",
                               std::string("\xFF\xD8\xFF\xE0 jpeg bytes \xFF\xD9", 18)},
                    StoredCase{"FilterChain", "/Filter [/ASCIIHexDecode /FlateDecode]",
                               "789c4b4c4a0600024d0127>"},
                    // Damaged data is kept as it is, not cut short where a decoder would give up.
                    StoredCase{
                        "BrokenFlate", "/Filter /FlateDecode",
                        Deflate("content that goes on for a while").substr(0, 12) + "garbage"},
                    StoredCase{"UnknownFilter", "/Filter /NoSuchDecode", "opaque"}),
    [](const testing::TestParamInfo<StoredCase>& info) { return info.param.Name; });

TEST(StreamSaveTest, ALengthThatFallsShortIsCorrectedAtEndstream) {
  std::string data = "0 0 m 10 10 l S % twenty-odd bytes";
  std::string file =
      OnePageDocument("/MediaBox [0 0 10 10] /Contents 4 0 R")
          .Object(4, "<< /Length 5 /Filter /FlateDecode >>\nstream\n" + data + "\nendstream")
          .Build();
  SavedStream stream = StreamIn(Save(OpenedPdf(file).Document()), 4);
  EXPECT_EQ(stream.Data, data);
}

TEST(StreamSaveTest, AnIndirectLengthIsWrittenDirectly) {
  std::string file = OnePageDocument("/MediaBox [0 0 10 10] /Contents 4 0 R")
                         .Object(4, "<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n" +
                                        PredictedRows() + "\nendstream")
                         .Object(5, std::to_string(PredictedRows().size()))
                         .Build();
  std::string saved = Save(OpenedPdf(file).Document());
  SavedStream stream = StreamIn(saved, 4);
  EXPECT_EQ(stream.Data, PredictedRows());
  EXPECT_NE(stream.Dict.find("/Length " + std::to_string(PredictedRows().size())),
            std::string::npos);
  // The length object is no longer referred to: page tree, page, contents, Info.
  EXPECT_NE(saved.find("xref\r\n0 6\r\n"), std::string::npos);
}
