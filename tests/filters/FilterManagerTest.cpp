// Building filter chains from stream dictionaries.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "document/PDBaseExceptions.h"
#include "filters/JBIG2Stream.h"
#include "filters/PDFilterManager.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"
#include "streams/FilterStream.h"

namespace {

// Array order is decoding order: the first name given becomes the stage next to the stored bytes.
std::unique_ptr<TkvPDArray> Names(std::initializer_list<const char*> names) {
  auto array = std::make_unique<TkvPDArray>(nullptr);
  for (const char* name : names) array->Add(std::make_unique<TkvPDName>(name));
  return array;
}

// The kinds of a chain, outermost first, down to the stored-byte stream.
std::vector<TkvStreamKind> ChainKinds(TkvStream* stream) {
  std::vector<TkvStreamKind> kinds;
  while (stream) {
    // The kind is recorded before the cast is tried, so the stream that ends the walk is listed
    // too. A stream that is not a filter has no source to follow, and the null it yields stops the
    // loop.
    kinds.push_back(stream->GetKind());
    auto* filter = dynamic_cast<TkvFilterStream*>(stream);
    stream = filter ? filter->Source() : nullptr;
  }
  return kinds;
}

// GoogleTest makes a new fixture object for each test, so each test starts with its own file of
// the same twelve bytes. Build takes the dictionary over, which is why tests that build several
// streams make a new dictionary for each.
class FilterManagerTest : public testing::Test {
 protected:
  std::unique_ptr<TkvPDStream> Build(std::unique_ptr<TkvPDDictionary> dict) {
    return TkvPDFilterManager::CreateDecodedStream(std::move(dict), FFile.Stream());
  }
  std::unique_ptr<TkvPDDictionary> Dict() { return std::make_unique<TkvPDDictionary>(nullptr); }

  TestSupport::MemoryFile FFile{"stored bytes"};
};

using K = TkvStreamKind;

}  // namespace

TEST_F(FilterManagerTest, NoFilterReadsTheSourceItself) {
  auto stream = Build(Dict());
  ASSERT_TRUE(stream);
  // A list of one kind shows that no wrapper is put around the source when the dictionary names no
  // filter.
  EXPECT_EQ(ChainKinds(stream->DataStream()), std::vector<K>{K::skPlain});
  EXPECT_EQ(stream->ReadAll(), "stored bytes");
  EXPECT_EQ(stream->Dict()->Count(), 0);
}

TEST_F(FilterManagerTest, FilterNamesAndAbbreviationsSelectTheirStreams) {
  struct Case {
    const char* Name;
    K Kind;
  };
  // The last three names all fall through to skOther: matching is case sensitive, Foo is unknown,
  // and JPX is not accepted as a short form although DCT is.
  for (Case c :
       {Case{"FlateDecode", K::skFlate}, Case{"Fl", K::skFlate},
        Case{"ASCIIHexDecode", K::skASCIIHex}, Case{"AHx", K::skASCIIHex},
        Case{"ASCII85Decode", K::skASCII85}, Case{"A85", K::skASCII85}, Case{"LZWDecode", K::skLZW},
        Case{"LZW", K::skLZW}, Case{"RunLengthDecode", K::skRunLength}, Case{"RL", K::skRunLength},
        Case{"CCITTFaxDecode", K::skCCITTFax}, Case{"CCF", K::skCCITTFax},
        Case{"DCTDecode", K::skDCT}, Case{"DCT", K::skDCT}, Case{"JPXDecode", K::skJPX},
        Case{"JBIG2Decode", K::skJBIG2}, Case{"flatedecode", K::skOther}, Case{"Foo", K::skOther},
        Case{"JPX", K::skOther}}) {
    auto dict = Dict();
    dict->Add("Filter", std::make_unique<TkvPDName>(c.Name));
    auto stream = Build(std::move(dict));
    ASSERT_TRUE(stream) << c.Name;
    EXPECT_EQ(ChainKinds(stream->DataStream()), (std::vector<K>{c.Kind, K::skPlain})) << c.Name;
  }
}

TEST_F(FilterManagerTest, UnknownFilterPassesBytesThroughButCannotPeek) {
  auto dict = Dict();
  dict->Add("Filter", std::make_unique<TkvPDName>("Foo"));
  auto stream = Build(std::move(dict));
  TkvStream* data = stream->DataStream();
  EXPECT_EQ(TestSupport::ReadAllChars(*data), "stored bytes");
  // The loop above has read to the end, so the stream is rewound first. Otherwise the -1 from
  // PeekChar could simply mean that no bytes are left.
  data->Reset();
  EXPECT_EQ(data->PeekChar(), -1);
  EXPECT_EQ(data->GetSize(), 0);
  EXPECT_EQ(stream->ReadAll(), "stored bytes") << "bulk reads give what GetChar gives";
}

TEST_F(FilterManagerTest, ArrayChainsDecodeFirstElementFirst) {
  auto dict = Dict();
  dict->Add("Filter", Names({"ASCII85Decode", "FlateDecode"}));
  auto stream = Build(std::move(dict));
  // ASCII85 is the first element and so sits directly on the stored bytes. Flate reads from it and
  // is the stream the caller sees, so the kinds come out in reverse array order.
  EXPECT_EQ(ChainKinds(stream->DataStream()),
            (std::vector<K>{K::skFlate, K::skASCII85, K::skPlain}));
}

TEST_F(FilterManagerTest, InlineImageAbbreviations) {
  auto dict = Dict();
  dict->Add("F", Names({"AHx", "DCT"}));
  // Null parameters must not stop the chain from being built.
  dict->Add("DP", std::make_unique<TkvPDNull>());
  auto stream = Build(std::move(dict));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->DataStream()->GetKind(), K::skDCT);
}

TEST_F(FilterManagerTest, FilterTakesPrecedenceOverF) {
  auto dict = Dict();
  dict->Add("Filter", std::make_unique<TkvPDName>("RL"));
  dict->Add("F", std::make_unique<TkvPDName>("AHx"));
  EXPECT_EQ(Build(std::move(dict))->DataStream()->GetKind(), K::skRunLength);
  // A Filter entry that is null counts as absent, so the lookup goes on to F. With a real name in
  // Filter, as above, F is not used.
  auto nullFilter = Dict();
  nullFilter->Add("Filter", std::make_unique<TkvPDNull>());
  nullFilter->Add("F", std::make_unique<TkvPDName>("AHx"));
  EXPECT_EQ(Build(std::move(nullFilter))->DataStream()->GetKind(), K::skASCIIHex);
}

TEST_F(FilterManagerTest, NonNameElementEndsTheChainInAPassThroughStream) {
  auto dict = Dict();
  auto filters = Names({"FlateDecode"});
  // The integer at index 1 becomes the pass-through stream on top of Flate. The valid name at
  // index 2 gets no stage, because the chain has already ended.
  filters->Add(std::make_unique<TkvPDInteger>(5));
  filters->Add(std::make_unique<TkvPDName>("ASCIIHexDecode"));
  dict->Add("Filter", std::move(filters));
  auto stream = Build(std::move(dict));
  EXPECT_EQ(ChainKinds(stream->DataStream()), (std::vector<K>{K::skOther, K::skFlate, K::skPlain}));
}

TEST_F(FilterManagerTest, OverlongChainsAreCut) {
  auto dict = Dict();
  auto filters = std::make_unique<TkvPDArray>(nullptr);
  for (int i = 0; i < 10000; ++i) filters->Add(std::make_unique<TkvPDName>("RL"));
  dict->Add("Filter", std::move(filters));
  auto stream = Build(std::move(dict));
  std::vector<K> kinds = ChainKinds(stream->DataStream());
  // The count includes the pass-through stream on top and the plain stream at the bottom, so at
  // most 64 stages may lie between them, however many names the array holds.
  EXPECT_LE(kinds.size(), 66u);
  EXPECT_EQ(kinds.front(), K::skOther);
  // The result is not compared. The call only has to get through the nested stages and return.
  stream->ReadAll();
}

TEST_F(FilterManagerTest, ShapesWithoutAStream) {
  // Both shapes give a null result and no exception, so callers have to test the pointer:
  // parameters with no filter to apply them to, and a Filter that is neither a name nor an array.
  auto parmsOnly = Dict();
  parmsOnly->Add("DecodeParms", std::make_unique<TkvPDDictionary>(nullptr));
  EXPECT_EQ(Build(std::move(parmsOnly)), nullptr);
  auto integerFilter = Dict();
  integerFilter->Add("Filter", std::make_unique<TkvPDInteger>(3));
  EXPECT_EQ(Build(std::move(integerFilter)), nullptr);
}

TEST_F(FilterManagerTest, EmptyParameterArraysCountAsNone) {
  // The variants are [], [<< >>] and [<< >> null]. None of them holds a parameter, so a stream is
  // built, whereas a bare dictionary under DecodeParms with no filter gives none.
  for (int variant = 0; variant < 3; ++variant) {
    auto dict = Dict();
    auto parms = std::make_unique<TkvPDArray>(nullptr);
    if (variant >= 1) parms->Add(std::make_unique<TkvPDDictionary>(nullptr));
    if (variant == 2) parms->Add(std::make_unique<TkvPDNull>());
    dict->Add("DecodeParms", std::move(parms));
    EXPECT_NE(Build(std::move(dict)), nullptr) << "variant " << variant;
  }
}

TEST_F(FilterManagerTest, MissingDictionaryOrSource) {
  // The two missing arguments raise different exception types, so a caller can tell a missing
  // dictionary from an empty source reference.
  EXPECT_THROW(TkvPDFilterManager::CreateDecodedStream(nullptr, FFile.Stream()), ExInvalidObject);
  EXPECT_THROW(TkvPDFilterManager::CreateDecodedStream(Dict(), TkvRefPtr<TkvStream>()),
               ExInvalidStream);
}

TEST_F(FilterManagerTest, JBIG2PolarityFollowsTheDecodeArray) {
  struct Case {
    std::unique_ptr<TkvPDBaseObject> First;
    int Polarity;
  };
  // The cases are pushed one by one because they hold a unique_ptr, which an initializer list
  // could not move into the vector.
  std::vector<Case> cases;
  cases.push_back({std::make_unique<TkvPDInteger>(1), 0});
  cases.push_back({std::make_unique<TkvPDReal>(1.0L), 0});
  cases.push_back({std::make_unique<TkvPDInteger>(0), 1});
  // A null First stands for a dictionary with no Decode entry, which gives the same polarity as a
  // first element of 0.
  cases.push_back({nullptr, 1});
  // The loop takes the cases by non-const reference because each object is moved into its
  // dictionary.
  for (auto& c : cases) {
    auto dict = Dict();
    dict->Add("Filter", std::make_unique<TkvPDName>("JBIG2Decode"));
    if (c.First) {
      auto decode = std::make_unique<TkvPDArray>(nullptr);
      decode->Add(std::move(c.First));
      dict->Add("Decode", std::move(decode));
    }
    auto stream = Build(std::move(dict));
    auto* jbig2 = dynamic_cast<TkvJBIG2Stream*>(stream->DataStream());
    ASSERT_NE(jbig2, nullptr);
    EXPECT_EQ(jbig2->Polarity(), c.Polarity);
    EXPECT_EQ(jbig2->Globals(), nullptr);
    // The decoder stream is selected and configured, yet the bytes come through as stored.
    EXPECT_EQ(stream->ReadAll(), "stored bytes");
  }
}

TEST_F(FilterManagerTest, JBIG2GlobalsComeFromTheDecodeParms) {
  TestSupport::MemoryFile globalsFile("globals");
  auto globals = std::make_unique<TkvPDStream>(globalsFile.Stream(), Dict());
  auto parms = Dict();
  // The globals are a stream object of their own inside the parameter dictionary. That dictionary
  // stands directly beside a single filter name, so no array index is involved.
  parms->Add("JBIG2Globals", std::move(globals));
  auto dict = Dict();
  dict->Add("Filter", std::make_unique<TkvPDName>("JBIG2Decode"));
  dict->Add("DecodeParms", std::move(parms));
  auto stream = Build(std::move(dict));
  auto* jbig2 = dynamic_cast<TkvJBIG2Stream*>(stream->DataStream());
  ASSERT_NE(jbig2, nullptr);
  // This check has to be fatal, since the next line dereferences the pointer.
  ASSERT_NE(jbig2->Globals(), nullptr);
  EXPECT_EQ(TestSupport::ReadAllChars(*jbig2->Globals()), "globals");
}
