// Dictionary entry order, lookups, references and copies.
#include <gtest/gtest.h>

#include <map>

#include "document/PDBaseDoc.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDNull.h"
#include "objects/PDReal.h"

namespace {

// A document that hands out integers by number, and nothing for numbers it lacks.
class FakeDoc : public TkvPDBaseDoc {
 public:
  TkvPDBaseObject* GetObject(int32_t number) override {
    auto it = FObjects.find(number);
    return it == FObjects.end() ? nullptr : it->second.get();
  }
  void Put(int32_t number, std::unique_ptr<TkvPDBaseObject> object) {
    object->SetNumbers(number, 0);
    FObjects[number] = std::move(object);
  }

 private:
  std::map<int32_t, std::unique_ptr<TkvPDBaseObject>> FObjects;
};

std::vector<std::string> Keys(const TkvPDDictionary& dict) {
  std::vector<std::string> keys;
  for (int i = 0; i < dict.Count(); ++i) keys.push_back(dict.KeyAt(i));
  return keys;
}

}  // namespace

TEST(DictionaryTest, EmptyDictionaryLookups) {
  TkvPDDictionary dict(nullptr);
  EXPECT_EQ(dict.Count(), 0);
  EXPECT_EQ(dict.Lookup("Type"), nullptr);
  EXPECT_TRUE(dict.LookupCopy("Type")->IsNull());
  EXPECT_EQ(dict.KeyAt(0), "");
  EXPECT_EQ(dict.ValueAt(-1), nullptr);
  EXPECT_TRUE(dict.Modified()) << "new dictionaries start modified";
}

TEST(DictionaryTest, InsertionOrderUntilTheFirstLookupThenSorted) {
  TkvPDDictionary dict(nullptr);
  dict.Add("Type", std::make_unique<TkvPDName>("Pages"));
  dict.Add("Pages", std::make_unique<TkvPDNull>());
  dict.Add("Count", std::make_unique<TkvPDInteger>(3));
  EXPECT_EQ(Keys(dict), (std::vector<std::string>{"Type", "Pages", "Count"}));
  ASSERT_NE(dict.Lookup("Count"), nullptr);
  EXPECT_EQ(Keys(dict), (std::vector<std::string>{"Count", "Pages", "Type"}));
  dict.Add("A", std::make_unique<TkvPDNull>());
  EXPECT_EQ(Keys(dict), (std::vector<std::string>{"Count", "Pages", "Type", "A"}))
      << "an added entry stays last until the next lookup";
  dict.LookupNF("Zzz");
  EXPECT_EQ(Keys(dict), (std::vector<std::string>{"A", "Count", "Pages", "Type"}));
}

TEST(DictionaryTest, KeysCompareCaseSensitively) {
  TkvPDDictionary dict(nullptr);
  dict.Add("b", std::make_unique<TkvPDInteger>(1));
  dict.Add("B", std::make_unique<TkvPDInteger>(2));
  dict.Add("a", std::make_unique<TkvPDInteger>(3));
  EXPECT_EQ(dict.LookupInt("B", 0), 2);
  EXPECT_EQ(dict.LookupInt("b", 0), 1);
  EXPECT_EQ(Keys(dict), (std::vector<std::string>{"B", "a", "b"}));
}

TEST(DictionaryTest, RepeatedKeysAreKeptAndTheFirstIsFound) {
  TkvPDDictionary dict(nullptr);
  dict.Add("K", std::make_unique<TkvPDInteger>(1));
  dict.Add("J", std::make_unique<TkvPDInteger>(0));
  dict.Add("K", std::make_unique<TkvPDInteger>(2));
  EXPECT_EQ(dict.Count(), 3);
  EXPECT_EQ(dict.LookupInt("K", 0), 1);
  dict.Remove("K");
  EXPECT_EQ(dict.LookupInt("K", 0), 2);
  dict.Remove("K");
  EXPECT_EQ(dict.LookupNF("K"), nullptr);
  EXPECT_EQ(dict.Count(), 1);
}

TEST(DictionaryTest, SetValueReplacesAndRemoveMarksModified) {
  TkvPDDictionary dict(nullptr);
  dict.Add("N", std::make_unique<TkvPDInteger>(1));
  dict.SetModified(false);
  dict.Remove("Missing");
  EXPECT_FALSE(dict.Modified());
  dict.SetValue("N", std::make_unique<TkvPDInteger>(5));
  EXPECT_TRUE(dict.Modified());
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_EQ(dict.LookupInt("N", 0), 5);
}

TEST(DictionaryTest, IsDictionaryOfTypeLooksAtTheStoredType) {
  FakeDoc doc;
  doc.Put(9, std::make_unique<TkvPDName>("Page"));
  TkvPDDictionary dict(&doc);
  dict.Add("Type", std::make_unique<TkvPDIndirectRef>(9, 0));
  EXPECT_FALSE(dict.IsDictionaryOfType("Page")) << "the type is not followed";
  dict.SetValue("Type", std::make_unique<TkvPDName>("Page"));
  EXPECT_TRUE(dict.IsDictionaryOfType("Page"));
  EXPECT_FALSE(dict.IsDictionaryOfType("Pages"));
}

TEST(DictionaryTest, LookupFollowsReferencesThroughTheDocument) {
  FakeDoc doc;
  doc.Put(4, std::make_unique<TkvPDInteger>(99));
  TkvPDDictionary dict(&doc);
  dict.Add("Length", std::make_unique<TkvPDIndirectRef>(4, 7));
  dict.Add("Gone", std::make_unique<TkvPDIndirectRef>(5, 0));
  EXPECT_TRUE(dict.LookupNF("Length")->IsIndirectRef());
  EXPECT_EQ(dict.LookupInt("Length", 0), 99) << "the generation in the reference plays no part";
  EXPECT_EQ(dict.Lookup("Gone"), nullptr);
  EXPECT_TRUE(dict.LookupCopy("Gone")->IsNull());
  auto copy = dict.LookupCopy("Length");
  EXPECT_TRUE(copy->IsInteger());
  EXPECT_NE(copy.get(), doc.GetObject(4));

  TkvPDDictionary orphan(nullptr);
  orphan.Add("Length", std::make_unique<TkvPDIndirectRef>(4, 0));
  EXPECT_TRUE(orphan.Lookup("Length")->IsIndirectRef()) << "without a document nothing is followed";
}

TEST(DictionaryTest, TypedLookups) {
  TkvPDDictionary dict(nullptr);
  dict.Add("I", std::make_unique<TkvPDInteger>(3));
  dict.Add("R", std::make_unique<TkvPDReal>(2.5L));
  dict.Add("N", std::make_unique<TkvPDName>("Fl"));
  EXPECT_EQ(dict.LookupInt("R", -1), -1);
  EXPECT_DOUBLE_EQ(dict.LookupNumber("I", 0), 3.0);
  EXPECT_DOUBLE_EQ(dict.LookupNumber("R", 0), 2.5);
  EXPECT_DOUBLE_EQ(dict.LookupNumber("N", 7), 7.0);
  EXPECT_EQ(dict.LookupName("N"), "Fl");
  EXPECT_EQ(dict.LookupName("I"), "");
}

TEST(DictionaryTest, CloneIsSortedIndependentCopy) {
  TkvPDDictionary dict(nullptr, 8, 0);
  dict.Add("Z", std::make_unique<TkvPDInteger>(1));
  dict.Add("A", std::make_unique<TkvPDInteger>(2));
  auto clone = dict.Clone();
  auto& copy = static_cast<TkvPDDictionary&>(*clone);
  EXPECT_EQ(Keys(copy), (std::vector<std::string>{"A", "Z"}));
  EXPECT_EQ(copy.ObjNum(), 8);
  copy.SetValue("A", std::make_unique<TkvPDInteger>(5));
  copy.Add("New", std::make_unique<TkvPDNull>());
  EXPECT_EQ(dict.LookupInt("A", 0), 2);
  EXPECT_EQ(dict.Count(), 2);
}

TEST(DictionaryTest, AssignMakesADeepCopyKeepingReferences) {
  FakeDoc doc;
  TkvPDDictionary source(nullptr, 3, 0);
  auto inner = std::make_unique<TkvPDArray>(nullptr);
  inner->Add(std::make_unique<TkvPDIndirectRef>(6, 0));
  source.Add("Kids", std::move(inner));
  source.Add("Count", std::make_unique<TkvPDInteger>(1));

  TkvPDDictionary target(&doc);
  target.Assign(source);
  EXPECT_EQ(target.ObjNum(), 3);
  auto* kids = static_cast<TkvPDArray*>(target.LookupNF("Kids"));
  ASSERT_TRUE(kids && kids->IsArray());
  EXPECT_EQ(kids->Doc(), &doc) << "copies are made for the receiver's document";
  EXPECT_TRUE(kids->GetNF(0)->IsIndirectRef());
  kids->Add(std::make_unique<TkvPDNull>());
  EXPECT_EQ(static_cast<TkvPDArray*>(source.LookupNF("Kids"))->Count(), 1);
}

TEST(DictionaryTest, CollectRefsWalksDirectContainersInEntryOrder) {
  TkvPDDictionary dict(nullptr);
  dict.Add("A", std::make_unique<TkvPDIndirectRef>(1, 0));
  auto array = std::make_unique<TkvPDArray>(nullptr);
  array->Add(std::make_unique<TkvPDIndirectRef>(2, 0));
  auto nested = std::make_unique<TkvPDDictionary>(nullptr);
  nested->Add("X", std::make_unique<TkvPDIndirectRef>(3, 0));
  array->Add(std::move(nested));
  dict.Add("B", std::move(array));
  dict.Add("C", std::make_unique<TkvPDInteger>(4));
  std::vector<TkvPDIndirectRef*> refs;
  dict.CollectRefs(refs);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0]->ObjNum(), 1);
  EXPECT_EQ(refs[1]->ObjNum(), 2);
  EXPECT_EQ(refs[2]->ObjNum(), 3);
}
