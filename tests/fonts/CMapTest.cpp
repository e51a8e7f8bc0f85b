// CMaps of composite fonts: Identity, embedded programs with codespace ranges, predefined CMaps
// read by name from the CMap folder, usecmap chains, and the names that must never reach a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FontTestDocument.h"
#include "fonts/CMapExceptions.h"
#include "fonts/PDCMap.h"
#include "objects/PDStream.h"

namespace {

struct TDecoded {
  int64_t CID;
  int ByteCount;
  bool operator==(const TDecoded&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TDecoded& d) {
  return out << "{CID " << d.CID << ", " << d.ByteCount << " bytes}";
}

// Every character of text as the interpreter walks it: index 1, then on by ByteCount.
std::vector<TDecoded> DecodeAll(const TkvPDCMap& cmap, std::u16string_view text) {
  std::vector<TDecoded> out;
  for (int index = 1; index <= static_cast<int>(text.size());) {
    int byteCount = 0;
    int64_t cid = cmap.DecodeCID(text, index, byteCount);
    out.push_back({cid, byteCount});
    index += byteCount;
  }
  return out;
}

std::string CMapProgram(const std::string& body) {
  return "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin 12 dict begin "
         "begincmap\n" +
         body + "\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
}

// A CMap file that maps code to value and builds on usedName (when given).
std::string ChainedCMap(const std::string& usedName, int code, int value) {
  std::string body = usedName.empty() ? "" : "/" + usedName + " usecmap\n";
  return CMapProgram(body + "1 begincidchar " + std::to_string(code) + " " + std::to_string(value) +
                     " endcidchar");
}

}  // namespace

TEST(CMapTest, IdentityTakesTwoBytesPerCharacter) {
  auto cmap = TkvPDCMap::CreateByName("Adobe-Identity-UCS2", "Identity-H", "");
  ASSERT_NE(cmap, nullptr);
  EXPECT_TRUE(cmap->IsIdentity());
  EXPECT_EQ(cmap->WMode(), 0);
  EXPECT_EQ(cmap->Name(), "Identity-H");
  EXPECT_EQ(cmap->UCS2Parser(), nullptr);

  struct TCase {
    std::u16string Text;
    std::vector<TDecoded> Expected;
  };
  const TCase cases[] = {
      {LiteralText(std::string("\x00\x41\x00\x42", 4)), {{0x41, 2}, {0x42, 2}}},
      {LiteralText(std::string("\x01\x02\x7F", 3)), {{0x0102, 2}, {0x7F, 2}}},  // odd length
      {u"\x0041", {{0x41, 2}}},    // one four-digit hex group
      {u"\x4E2D", {{0x4E2D, 2}}},  // a group keeps all 16 bits
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DecodeAll(*cmap, c.Text), c.Expected);
  }
  // The hex groups 0041 and 0042, handed over one at a time, give what the literal string does.
  std::vector<TDecoded> groups;
  for (char16_t group : {u'\x0041', u'\x0042'}) {
    int byteCount = 0;
    groups.push_back({cmap->DecodeCID(std::u16string(1, group), 1, byteCount), byteCount});
  }
  EXPECT_EQ(groups, DecodeAll(*cmap, LiteralText(std::string("\x00\x41\x00\x42", 4))));

  auto vertical = TkvPDCMap::CreateByName("", "Identity-V", "");
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->WMode(), 1);
  EXPECT_EQ(DecodeAll(*vertical, LiteralText("\x12\x34")), (std::vector<TDecoded>{{0x1234, 2}}));
}

TEST(CMapTest, IndexOutsideTheTextTakesOneElement) {
  auto cmap = TkvPDCMap::CreateByName("", "Identity", "");
  ASSERT_NE(cmap, nullptr);
  for (int index : {0, 3, -5}) {
    int byteCount = 0;
    EXPECT_EQ(cmap->DecodeCID(u"ab", index, byteCount), 0);
    EXPECT_EQ(byteCount, 1);
  }
}

TEST(CMapTest, EmbeddedCMapSplitsLiteralStringsByCodespace) {
  PdfBuilder pdf;
  pdf.Stream(20, "/Type /CMap /CMapName /Mixed",
             CMapProgram("3 begincodespacerange <00> <80> <8140> <9FFC> <A0> <DF> "
                         "endcodespacerange\n"
                         "3 begincidrange <20> <7e> 1 <8140> <817e> 633 <a0> <df> 400 "
                         "endcidrange\n1 begincidchar <8150> 9000 endcidchar"));
  FontTestDocument doc(pdf);
  ASSERT_NE(doc.Stream(20), nullptr);
  auto cmap = TkvPDCMap::CreateFromStream(doc.Stream(20), "Adobe-Japan1-UCS2", "");
  ASSERT_NE(cmap, nullptr);
  EXPECT_EQ(cmap->Name(), "Custom");
  EXPECT_FALSE(cmap->IsIdentity());
  EXPECT_EQ(cmap->UCS2Parser(), nullptr);  // embedded CMaps get no Unicode table

  struct TCase {
    std::string Bytes;
    std::vector<TDecoded> Expected;
  };
  const TCase cases[] = {
      {"A", {{34, 1}}},
      {"A\x81\x40", {{34, 1}, {633, 2}}},
      {"\xA5\x81\x50", {{405, 1}, {9000, 2}}},  // single mappings count too
      {"\x81\x41"
       "B",
       {{634, 2}, {35, 1}}},
      // Bytes that fit no codespace range go one at a time; 0xE0 maps to nothing.
      {"\xE0"
       "A",
       {{0, 1}, {34, 1}}},
      // A lone lead byte at the end is taken as the element it is.
      {"A\x81", {{34, 1}, {0, 1}}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DecodeAll(*cmap, LiteralText(c.Bytes)), c.Expected);
  }
  // A hex group reaches the CMap as one element holding the whole code.
  EXPECT_EQ(DecodeAll(*cmap, u"\x8140"), (std::vector<TDecoded>{{633, 1}}));
  int byteCount = 0;
  EXPECT_EQ(cmap->Decode(u"\x8141", 1, false, byteCount), 634);
}

TEST(CMapTest, MalformedEmbeddedCMapRaises) {
  PdfBuilder pdf;
  pdf.Stream(20, "", CMapProgram("1 begincidrange <20> <7e> x endcidrange"));
  FontTestDocument doc(pdf);
  EXPECT_THROW(TkvPDCMap::CreateFromStream(doc.Stream(20), "", ""), ExCMapConvertError);
}

TEST(CMapTest, PredefinedCMapsFromTheFolder) {
  std::string folder = BuiltCMapFolder();
  if (folder.empty()) GTEST_SKIP() << "the cmaps folder has not been built";

  // Shift-JIS: one byte for ASCII, two for kana; the collection's table gives Unicode.
  auto sjis = TkvPDCMap::CreateByName("", "90ms-RKSJ-H", folder);
  ASSERT_NE(sjis, nullptr);
  EXPECT_EQ(sjis->Name(), "90ms-RKSJ-H");
  EXPECT_EQ(sjis->WMode(), 0);
  ASSERT_NE(sjis->UCS2Parser(), nullptr);
  EXPECT_EQ(DecodeAll(*sjis, LiteralText("\x82\xA0"
                                         "A")),
            (std::vector<TDecoded>{{843, 2}, {264, 1}}));
  std::u16string text = LiteralText(
      "\x82\xA0"
      "A");
  int byteCount = 0;
  EXPECT_EQ(sjis->Decode(text, 1, false, byteCount), 0x3042);  // HIRAGANA LETTER A
  EXPECT_EQ(sjis->Decode(text, 3, false, byteCount), 0x41);
  EXPECT_EQ(sjis->Decode(text, 1, true, byteCount), 843);  // a program draws by CID

  // The vertical CMap builds on the horizontal one and overrides a few codes.
  auto vertical = TkvPDCMap::CreateByName("", "UniJIS-UTF16-V", folder);
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->WMode(), 1);
  EXPECT_EQ(DecodeAll(*vertical, LiteralText("\x20\x15\x30\x42")),
            (std::vector<TDecoded>{{7892, 2}, {843, 2}}));
  auto horizontal = TkvPDCMap::CreateByName("", "UniJIS-UTF16-H", folder);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(DecodeAll(*horizontal, LiteralText("\x20\x15")), (std::vector<TDecoded>{{661, 2}}));

  // Identity with a collection whose table exists: Unicode for fonts without a program.
  auto identity = TkvPDCMap::CreateByName("Adobe-Japan1-UCS2", "Identity-H", folder);
  ASSERT_NE(identity, nullptr);
  ASSERT_NE(identity->UCS2Parser(), nullptr);
  EXPECT_EQ(identity->Decode(LiteralText("\x03\x4B"), 1, false, byteCount), 0x3042);
  EXPECT_EQ(identity->Decode(LiteralText("\x03\x4B"), 1, true, byteCount), 0x034B);
}

// The collection's Unicode table is read when a value is first asked of it, not with the CMap;
// a damaged table file costs the Unicode values only, never the CMap.
TEST(CMapTest, CollectionTableIsReadWhenFirstNeeded) {
  TempFolder root;
  std::filesystem::create_directories(root.Path() / "cmaps");
  std::string folder = (root.Path() / "cmaps").string();
  root.Write("cmaps/Two", CMapProgram("/Registry (Test) def /Ordering (Late) def\n"
                                      "1 begincidrange <00> <ff> 1 endcidrange"));
  auto identity = TkvPDCMap::CreateByName("Test-Late-UCS2", "Identity-H", folder);
  auto named = TkvPDCMap::CreateByName("", "Two", folder);
  ASSERT_NE(identity, nullptr);
  ASSERT_NE(named, nullptr);

  // Written after the CMaps were made: found all the same.
  root.Write("cmaps/Test-Late-UCS2", CMapProgram("1 begincidchar <0042> 233 endcidchar"));
  int byteCount = 0;
  EXPECT_EQ(identity->Decode(LiteralText(std::string("\x00\x42", 2)), 1, false, byteCount), 233);
  EXPECT_EQ(named->Decode(LiteralText("A"), 1, false, byteCount), 233);  // code 0x41 is CID 0x42
  EXPECT_NE(identity->UCS2Parser(), nullptr);

  root.Write("cmaps/Test-Late-UCS2", CMapProgram("1 begincidchar <0042> x endcidchar"));
  auto damaged = TkvPDCMap::CreateByName("Test-Late-UCS2", "Identity-H", folder);
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->Decode(LiteralText(std::string("\x00\x42", 2)), 1, false, byteCount), 0x42);
  EXPECT_EQ(damaged->UCS2Parser(), nullptr);
}

TEST(CMapTest, NamesThatCouldLeaveTheFolderAreMissingCMaps) {
  TempFolder root;
  std::filesystem::create_directories(root.Path() / "cmaps" / "sub");
  std::string valid = CMapProgram("1 begincidrange <00> <ff> 1 endcidrange");
  root.Write("secret", valid);
  root.Write("cmaps/Good", valid);
  root.Write("cmaps/sub/Inner", valid);
  root.Write("cmaps/..x", valid);
  std::string folder = (root.Path() / "cmaps").string();

  ASSERT_NE(TkvPDCMap::CreateByName("", "Good", folder), nullptr);
  const std::string rejected[] = {
      "../secret",          "..", "sub/Inner",   "sub\\Inner", "..x",     std::string("Good\0x", 6),
      std::string("\0", 1), "",   "/etc/passwd", ".",          "Missing",
  };
  for (const std::string& name : rejected) {
    EXPECT_EQ(TkvPDCMap::CreateByName("", name, folder), nullptr) << name;
  }
  // No folder, no predefined CMaps (and never the root of the file system).
  EXPECT_EQ(TkvPDCMap::CreateByName("", "Good", ""), nullptr);

  // The Unicode table's name comes from the file too.
  auto identity = TkvPDCMap::CreateByName("../secret", "Identity-H", folder);
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->UCS2Parser(), nullptr);
  root.Write("cmaps/Sneaky", CMapProgram("/Registry (..) def /Ordering (/secret) def\n"
                                         "1 begincidrange <00> <ff> 1 endcidrange"));
  auto sneaky = TkvPDCMap::CreateByName("", "Sneaky", folder);
  ASSERT_NE(sneaky, nullptr);
  EXPECT_EQ(sneaky->UCS2Parser(), nullptr);

  struct TNameCase {
    std::string Name;
    bool Safe;
  };
  const TNameCase names[] = {
      {"UniJIS-UCS2-H", true},
      {"Adobe-Japan1-UCS2", true},
      {"a.b", true},
      {"a..b", false},
      {"a/b", false},
      {"a\\b", false},
      {"", false},
      {std::string("a\0b", 3), false},
  };
  for (const TNameCase& c : names) {
    EXPECT_EQ(TkvPDCMap::IsSafeCMapName(c.Name), c.Safe) << c.Name;
  }
}

TEST(CMapTest, UseCMapChainsEnd) {
  TempFolder folder;
  folder.Write("Self", ChainedCMap("Self", 1, 11));
  folder.Write("Ping", ChainedCMap("Pong", 1, 21));
  folder.Write("Pong", ChainedCMap("Ping", 2, 22));
  for (int i = 0; i < 30; ++i) {
    folder.Write("Deep" + std::to_string(i),
                 ChainedCMap("Deep" + std::to_string(i + 1), i, 100 + i));
  }
  // A name cannot hold "/" (it ends the name), but it can hold "\\" and "..".
  folder.Write("Escape", ChainedCMap("..\\Self", 3, 33));
  folder.Write("Up", ChainedCMap("..", 4, 44));
  folder.Write("..\\Self", ChainedCMap("", 1, 99));  // a real file, yet never read
  std::string path = folder.Path().string();

  auto self = TkvPDCMap::CreateByName("", "Self", path);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->Parser()->Lookup(1), 11);

  auto ping = TkvPDCMap::CreateByName("", "Ping", path);
  ASSERT_NE(ping, nullptr);
  EXPECT_EQ(ping->Parser()->Lookup(1), 21);  // its own entry over Pong's
  EXPECT_EQ(ping->Parser()->Lookup(2), 22);  // from Pong

  auto deep = TkvPDCMap::CreateByName("", "Deep0", path);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->Parser()->Lookup(0), 100);
  EXPECT_EQ(deep->Parser()->Lookup(1), 101);
  EXPECT_EQ(deep->Parser()->Lookup(29), -1);  // far beyond any sane depth

  for (const char* name : {"Escape", "Up"}) {
    auto escape = TkvPDCMap::CreateByName("", name, path);
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->Parser()->UseCMapName().substr(0, 2), "..");
    EXPECT_EQ(escape->Parser()->Lookup(1), -1) << name;
    EXPECT_EQ(escape->Parser()->Ranges().size() + escape->Parser()->Chars().size(), 1u);
  }
}

TEST(CMapTest, EmbeddedCMapsBuildOnOthers) {
  TempFolder folder;
  folder.Write("Base", CMapProgram("/Registry (Adobe) def\n1 begincidrange <00> <ff> 1000 "
                                   "endcidrange"));
  PdfBuilder pdf;
  pdf.Stream(20, "", CMapProgram("/Base usecmap\n1 begincidchar <41> 7 endcidchar"))
      .Stream(21, "/UseCMap /Base", CMapProgram("1 begincidchar <42> 8 endcidchar"))
      .Stream(22, "/UseCMap 23 0 R", CMapProgram("1 begincidchar <43> 9 endcidchar"))
      .Stream(23, "/UseCMap 22 0 R", CMapProgram("1 begincidchar <44> 10 endcidchar"));
  FontTestDocument doc(pdf);
  struct TCase {
    int Stream;
    int64_t Code;
    int64_t Expected;
  };
  const TCase cases[] = {
      {20, 0x41, 7},  {20, 0x42, 1066},  // the operator form
      {21, 0x42, 8},  {21, 0x41, 1065},  // the /UseCMap name
      {22, 0x43, 9},  {22, 0x44, 10},    // streams that use each other end
      {23, 0x44, 10}, {23, 0x43, 9},
  };
  for (const TCase& c : cases) {
    auto cmap = TkvPDCMap::CreateFromStream(doc.Stream(c.Stream), "", folder.Path().string());
    ASSERT_NE(cmap, nullptr);
    EXPECT_EQ(cmap->Parser()->Lookup(c.Code), c.Expected) << c.Stream << " " << c.Code;
  }
}
