/*
 * Builds stream dictionaries in memory, has the filter manager turn them into decoded streams and
 * compares the bytes read with known results. Small helpers make the dictionary objects, Chain
 * hands a dictionary and a memory file to the manager, and DecodeWith also reads the result to its
 * end. The manager takes the dictionary over, so a new one is made for each stream, while the file
 * stays with the caller for as long as the stream is read. Tests that need the ASCIIHex or ASCII85
 * decoder probe it with Decodes first and skip themselves if it still passes data through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "FlateDecodeTestSupport.h"
#include "TestSupport.h"
#include "filters/PDFilterManager.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"
#include "streams/FilterStream.h"

using namespace FlateTest;
using TestSupport::MemoryFile;

// Flate streams and their predictors in filter chains, built from stream dictionaries.
namespace {

std::unique_ptr<TkvPDBaseObject> Name(std::string_view name) {
  return std::make_unique<TkvPDName>(name);
}
std::unique_ptr<TkvPDBaseObject> Int(int value) {
  return std::make_unique<TkvPDInteger>(value);
}

template <typename... Items>
std::unique_ptr<TkvPDBaseObject> Array(Items... items) {
  // The fold over the comma operator adds the items from left to right, so argument order becomes
  // array index. Items are taken by value and moved on, because the object pointers cannot be
  // copied.
  auto array = std::make_unique<TkvPDArray>(nullptr);
  (array->Add(std::move(items)), ...);
  return array;
}

std::unique_ptr<TkvPDDictionary> Dict() {
  return std::make_unique<TkvPDDictionary>(nullptr);
}

// PNG Up predictor parameters for rows of the given width.
std::unique_ptr<TkvPDBaseObject> UpParms(int columns) {
  auto parms = Dict();
  parms->Add("Predictor", Int(12));
  parms->Add("Columns", Int(columns));
  return parms;
}

// Two rows of four bytes with the Up filter, and what they decode to.
const std::string kUpRows("\x02\x01\x01\x01\x01\x02\x01\x01\x01\x01", 10);
// Each row starts with the tag byte 2, and each further byte is added to the one above it. The row
// above the first counts as zeros, so row one gives 0 + 1 = 1 and row two 1 + 1 = 2. Ten stored
// bytes become eight.
const std::string kUpDecoded("\x01\x01\x01\x01\x02\x02\x02\x02", 8);

std::unique_ptr<TkvPDStream> Chain(std::unique_ptr<TkvPDDictionary> dict, MemoryFile& file) {
  return TkvPDFilterManager::CreateDecodedStream(std::move(dict), file.Stream());
}

std::string DecodeWith(std::unique_ptr<TkvPDDictionary> dict, std::string_view stored) {
  MemoryFile file(stored);
  std::unique_ptr<TkvPDStream> stream = Chain(std::move(dict), file);
  // A null result is turned into a text that matches no expected value, so the comparison fails
  // readably where a dereference would crash.
  return stream ? stream->ReadAll() : "<no stream>";
}

// Whether the decoder of a filter other than Flate decodes yet: until it lands, its
// stream passes the data through.
bool Decodes(std::string_view filter, std::string_view encoded, std::string_view decoded) {
  auto dict = Dict();
  dict->Add("Filter", Name(filter));
  return DecodeWith(std::move(dict), encoded) == decoded;
}

// Packs four bytes, most significant first, into a 32-bit value and writes it as five base-85
// digits, filled in from the last to the first. A short last group is padded with zeros and n
// bytes give n + 1 digits. "Hell" is 0x48656C6C, whose digits 23, 22, 66, 52, 49 give "87cUR".
std::string Ascii85(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t value = 0;
    const size_t n = std::min<size_t>(4, bytes.size() - i);
    for (size_t k = 0; k < 4; ++k) {
      value = value << 8 | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0);
    }
    char group[5];
    for (int k = 4; k >= 0; --k, value /= 85) group[k] = static_cast<char>('!' + value % 85);
    out.append(group, n + 1);
  }
  return out + "~>";
}

std::string Hex(std::string_view bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and index before the digit
    // table.
    out += kDigits[static_cast<uint8_t>(c) >> 4];
    out += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return out + ">";
}

TEST(FlateDecodeChain, PredictorParameters) {
  struct Case {
    const char* Name;
    // A function makes the dictionary because decoding consumes it and the cases, copied out of an
    // initializer list, cannot hold a unique_ptr.
    std::function<std::unique_ptr<TkvPDDictionary>()> Make;
    const std::string& Expected;
  };
  const std::vector<Case> cases = {
      {"Up predictor",
       [] {
         auto d = Dict();
         d->Add("Filter", Name("FlateDecode"));
         d->Add("DecodeParms", UpParms(4));
         return d;
       },
       kUpDecoded},
      {"parameters [<< >>] mean no predictor",
       [] {
         auto d = Dict();
         d->Add("Filter", Name("FlateDecode"));
         d->Add("DecodeParms", Array(Dict()));
         return d;
       },
       kUpRows},
      {"a real Predictor is ignored",
       [] {
         auto d = Dict();
         d->Add("Filter", Name("FlateDecode"));
         auto parms = Dict();
         // The value equals the Up predictor's number but is a real, so it is not taken. The rows
         // then come out with their tag bytes, ten bytes in place of eight.
         parms->Add("Predictor", std::make_unique<TkvPDReal>(12.0L));
         parms->Add("Columns", Int(4));
         d->Add("DecodeParms", std::move(parms));
         return d;
       },
       kUpRows},
      {"abbreviated keys and name of an inline image",
       [] {
         auto d = Dict();
         d->Add("F", Name("Fl"));
         d->Add("DP", UpParms(4));
         return d;
       },
       kUpDecoded},
      {"the parameters at the filter's index",
       [] {
         auto d = Dict();
         d->Add("Filter", Array(Name("FlateDecode")));
         d->Add("DecodeParms", Array(UpParms(4)));
         return d;
       },
       kUpDecoded},
  };
  const std::string stored = ZlibCompress(kUpRows);
  for (const Case& c : cases) EXPECT_EQ(DecodeWith(c.Make(), stored), c.Expected) << c.Name;
}

TEST(FlateDecodeChain, TiffPredictorParameters) {
  auto dict = Dict();
  dict->Add("Filter", Name("FlateDecode"));
  auto parms = Dict();
  parms->Add("Predictor", Int(2));
  // Three colours of 8 bits and two columns make one row of two three-byte pixels. The second
  // pixel is stored as the difference to the first: 0x10 + 0x01 = 0x11, 0x20 + 0x02 = 0x22, 0x30 +
  // 0x03 = 0x33.
  parms->Add("Colors", Int(3));
  parms->Add("BitsPerComponent", Int(8));
  parms->Add("Columns", Int(2));
  dict->Add("DecodeParms", std::move(parms));
  EXPECT_EQ(DecodeWith(std::move(dict), ZlibCompress("\x10\x20\x30\x01\x02\x03")),
            "\x10\x20\x30\x11\x22\x33");
}

TEST(FlateDecodeChain, FilterNamesAreCaseSensitive) {
  auto dict = Dict();
  dict->Add("Filter", Name("flatedecode"));
  const std::string stored = ZlibCompress("text");
  MemoryFile file(stored);
  std::unique_ptr<TkvPDStream> stream = Chain(std::move(dict), file);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->DataStream()->GetKind(), TkvStreamKind::skOther);
  EXPECT_EQ(TestSupport::ReadAllChars(*stream->DataStream()), stored);
}

TEST(FlateDecodeChain, ANonNameEndsTheChainAboveTheFlateStage) {
  auto dict = Dict();
  dict->Add("Filter", Array(Name("FlateDecode"), Int(5)));
  MemoryFile file(ZlibCompress("inflated"));
  std::unique_ptr<TkvPDStream> stream = Chain(std::move(dict), file);
  ASSERT_TRUE(stream);
  TkvStream* top = stream->DataStream();
  EXPECT_EQ(top->GetKind(), TkvStreamKind::skOther);
  // The integer at index 1 takes a place in the chain, so the Flate stage is one Source step below
  // the top.
  EXPECT_EQ(static_cast<TkvFilterStream*>(top)->Source()->GetKind(), TkvStreamKind::skFlate);
  EXPECT_EQ(TestSupport::ReadAllChars(*top), "inflated");
}

TEST(FlateDecodeChain, ASingleParameterDictionaryBesideAFilterArrayAppliesToNoFilter) {
  auto dict = Dict();
  dict->Add("Filter", Array(Name("FlateDecode"), Name("ASCIIHexDecode")));
  dict->Add("DecodeParms", UpParms(4));
  const std::string hex = Hex(kUpRows);
  MemoryFile file(ZlibCompress(hex));
  std::unique_ptr<TkvPDStream> stream = Chain(std::move(dict), file);
  ASSERT_TRUE(stream);
  // The Flate stage hands on its inflated bytes unpredicted.
  auto* flate = static_cast<TkvFilterStream*>(stream->DataStream())->Source();
  ASSERT_EQ(flate->GetKind(), TkvStreamKind::skFlate);
  // Reading the Flate stage directly tests the parameter rule even where the ASCIIHex decoder is
  // absent, so this check comes before the skip.
  EXPECT_EQ(TestSupport::ReadAllChars(*flate), hex);
  if (!Decodes("ASCIIHexDecode", "41>", "A")) GTEST_SKIP() << "no ASCIIHex decoder yet";
  // The Flate stage has just been read to its end, so this holds only if ReadAll starts the whole
  // chain from the beginning.
  EXPECT_EQ(stream->ReadAll(), kUpRows);
}

TEST(FlateDecodeChain, PredictorOnTheFlateStageAfterASCII85) {
  if (!Decodes("ASCII85Decode", "87cUR~>", "Hell")) GTEST_SKIP() << "no ASCII85 decoder yet";
  const std::string rows("\x02\x01\x02\x03\x04\x05\x02\x01\x01\x01\x01\x01", 12);
  auto dict = Dict();
  dict->Add("Filter", Array(Name("ASCII85Decode"), Name("FlateDecode")));
  // Parameters are matched to filters by index: the null belongs to ASCII85 and the Up dictionary
  // to Flate. The first row gives 1 to 5, and the second adds 1 to each, giving 2 to 6.
  dict->Add("DecodeParms", Array(std::make_unique<TkvPDNull>(), UpParms(5)));
  EXPECT_EQ(DecodeWith(std::move(dict), Ascii85(ZlibCompress(rows))),
            std::string("\x01\x02\x03\x04\x05\x02\x03\x04\x05\x06", 10));
}

}  // namespace
