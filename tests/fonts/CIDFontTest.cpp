// Composite fonts: descendant and collection, CMaps by name and embedded, W and DW widths,
// CIDToGIDMap, ToUnicode, and decoding shown strings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FontTestDocument.h"
#include "fonts/PDCIDFont.h"

namespace {

using enum TkvFontFileType;

constexpr const char* kJapan1 =
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>";
constexpr const char* kIdentity =
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";

// A Type0 font (object 10) over a descendant (object 11) and a descriptor (object 12); the font
// program, when wanted, is object 13.
struct TCIDFont {
  TCIDFont(const std::string& type0Entries, const std::string& descendantEntries,
           const std::string& descriptorEntries = "", PdfBuilder pdf = PdfBuilder(),
           const std::string& cmapFolder = "")
      : Doc(pdf.Object(10, "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Gothic " +
                               type0Entries + " /DescendantFonts [11 0 R] >>")
                .Object(11, "<< /Type /Font /BaseFont /ABCDEF+Gothic /FontDescriptor 12 0 R " +
                                descendantEntries + " >>")
                .Object(12, "<< /Type /FontDescriptor /FontName /ABCDEF+Gothic /Flags 4 " +
                                descriptorEntries + " >>")
                .Stream(13, "", "program"),
            cmapFolder),
        Font(Doc.Font(10)) {}

  TkvPDCIDFont* operator->() const { return static_cast<TkvPDCIDFont*>(Font.get()); }

  FontTestDocument Doc;
  std::unique_ptr<TkvPDFont> Font;
};

struct TChar {
  uint16_t Value;
  double Width;
  int ByteCount;
  bool operator==(const TChar& other) const {
    return Value == other.Value && std::abs(Width - other.Width) < 1e-12 &&
           ByteCount == other.ByteCount;
  }
};

std::ostream& operator<<(std::ostream& out, const TChar& c) {
  return out << "{" << c.Value << ", " << c.Width << ", " << c.ByteCount << "}";
}

std::vector<TChar> DecodeAll(TkvPDFont& font, std::u16string_view text) {
  std::vector<TChar> out;
  for (int index = 1; index <= static_cast<int>(text.size());) {
    TkvDecodedChar decoded;
    font.DecodeChar(text, index, decoded);
    out.push_back({decoded.CharValue, decoded.AdvanceX, decoded.ByteCount});
    index += decoded.ByteCount;
  }
  return out;
}

}  // namespace

TEST(CIDFontTest, IdentityHWithEmbeddedTrueType) {
  TCIDFont font("/Encoding /Identity-H", "/Subtype /CIDFontType2 /DW 500 " + std::string(kIdentity),
                "/FontFile2 13 0 R");
  ASSERT_NE(font.Font, nullptr);
  EXPECT_TRUE(font->IsCIDFont());
  EXPECT_EQ(font->GetWMode(), 0);
  EXPECT_EQ(font->FontType(), ftCIDType2);
  EXPECT_EQ(font->Embedding(), 2);
  EXPECT_EQ(font->BaseFont(), "ABCDEF+Gothic");
  EXPECT_DOUBLE_EQ(font->Ascent(), 0.95);
  EXPECT_DOUBLE_EQ(font->Descent(), -0.35);
  ASSERT_NE(font->CMap(), nullptr);
  EXPECT_EQ(font->CMap()->CollectionUCS2(), "Adobe-Identity-UCS2");
  EXPECT_TRUE(font->CIDToGID().empty());

  struct TCase {
    std::u16string Text;
    std::vector<TChar> Expected;
  };
  const TCase cases[] = {
      {LiteralText(std::string("\x00\x41\x00\x42", 4)), {{0x41, 0.5, 2}, {0x42, 0.5, 2}}},
      {LiteralText(std::string("\x00\x41\x42", 3)), {{0x41, 0.5, 2}, {0x42, 0.5, 2}}},
      {u"\x0041", {{0x41, 0.5, 2}}},  // a hex group
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DecodeAll(*font.Font, c.Text), c.Expected);
  }
  TkvDecodedChar decoded;
  ASSERT_TRUE(font->DecodeChar(u"\x0041", 1, decoded));
  EXPECT_EQ(decoded.GlyphName, "");
  EXPECT_EQ(decoded.OriginX, 0);
  EXPECT_EQ(decoded.AdvanceY, 0);
}

TEST(CIDFontTest, WidthArraysInBothForms) {
  TCIDFont font("/Encoding /Identity-H",
                "/Subtype /CIDFontType0 " + std::string(kIdentity) +
                    " /DW 900 /W [1 [500 600] 10 20 300 /junk 40 [700 (x) 800] 5 6 1000 "
                    "15 15 999 70000 70010 5 -5 2 111 60 61 [] 62]");
  ASSERT_NE(font.Font, nullptr);
  EXPECT_EQ(font->FontType(), ftCIDType0);
  EXPECT_DOUBLE_EQ(font->DefaultWidth(), 0.9);
  struct TCase {
    uint16_t CID;
    double Width;
  };
  const TCase cases[] = {
      {1, 0.5},     {2, 0.6},  {3, 0.9},   // the array form
      {10, 0.3},    {15, 0.3}, {20, 0.3},  // the triple form; the first range wins over 15 15 999
      {30, 0.9},                           // the default width
      {40, 0.7},    {41, 0.8}, {42, 0.9},  // a non-number in the array does not advance the CID
      {5, 1.0},     {6, 1.0},              // later ranges still count where none came before
      {0, 0.111},                          // negative CIDs are cut off
      {65535, 0.9},                        // a range beyond 16 bits is dropped
      {60, 0.9},    {62, 0.9},
  };
  for (const TCase& c : cases) {
    EXPECT_DOUBLE_EQ(font->GetCharWidth(c.CID), c.Width) << c.CID;
  }
}

TEST(CIDFontTest, MissingPiecesLeaveNoCMap) {
  struct TCase {
    const char* Type0;
    const char* Descendant;
  };
  const TCase cases[] = {
      {"/Encoding /NoSuchCMap-H",
       "/Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) "
       "/Ordering (Japan1) /Supplement 6 >>"},
      {"/Encoding /Identity-H", "/Subtype /CIDFontType1"},
      {"/Encoding /Identity-H", "/Subtype /CIDFontType2"},  // no CIDSystemInfo
      {"/Encoding /Identity-H",
       "/Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) /Ordering (X) >>"},
      {"/Encoding /Identity-H",
       "/Subtype /CIDFontType2 /CIDSystemInfo << /Registry /Adobe /Ordering (X) /Supplement 0 >>"},
      {"/Encoding /..#2F..#2Fetc#2Fpasswd",
       "/Subtype /CIDFontType2 /CIDSystemInfo << /Registry "
       "(Adobe) /Ordering (Japan1) /Supplement 6 >>"},
      {"",
       "/Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
       "/Supplement 6 >>"},
  };
  for (const TCase& c : cases) {
    TCIDFont font(c.Type0, c.Descendant);
    ASSERT_NE(font.Font, nullptr);
    SCOPED_TRACE(std::string(c.Type0) + " " + c.Descendant);
    EXPECT_EQ(font->CMap(), nullptr);
    TkvDecodedChar decoded;
    EXPECT_FALSE(font->DecodeChar(LiteralText("AB"), 1, decoded));
    EXPECT_EQ(decoded.CharValue, 0);
    EXPECT_EQ(decoded.AdvanceX, 0);
    EXPECT_EQ(decoded.ByteCount, 1);
    EXPECT_EQ(font->GetCharWidth(0x41), 0);
  }
  // A Type0 font without a proper descendant at all.
  PdfBuilder pdf;
  pdf.Object(10,
             "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H "
             "/DescendantFonts 5 >>");
  FontTestDocument doc(pdf);
  auto font = doc.Font(10);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(static_cast<TkvPDCIDFont&>(*font).CMap(), nullptr);
  EXPECT_EQ(font->FontType(), ftUnknown);
}

TEST(CIDFontTest, CIDToGIDMapStream) {
  PdfBuilder pdf;
  pdf.Stream(14, "/Filter /ASCIIHexDecode", "0000 0007 0009 0003>");
  TCIDFont font("/Encoding /Identity-H",
                "/Subtype /CIDFontType2 /CIDToGIDMap 14 0 R " + std::string(kIdentity),
                "/FontFile2 13 0 R", pdf);
  ASSERT_NE(font.Font, nullptr);
  EXPECT_EQ(font->CIDToGID(), (std::vector<uint16_t>{0, 7, 9, 3}));
  EXPECT_EQ(DecodeAll(*font.Font, LiteralText(std::string("\x00\x01\x00\x03\x00\x09", 6))),
            (std::vector<TChar>{{7, 1.0, 2}, {3, 1.0, 2}, {0, 1.0, 2}}));

  // A name (Identity) leaves the table empty; a CIDFontType0 never reads one.
  TCIDFont identity("/Encoding /Identity-H",
                    "/Subtype /CIDFontType2 /CIDToGIDMap /Identity " + std::string(kIdentity));
  EXPECT_TRUE(identity->CIDToGID().empty());
  TCIDFont type0("/Encoding /Identity-H",
                 "/Subtype /CIDFontType0 /CIDToGIDMap 14 0 R " + std::string(kIdentity), "", pdf);
  EXPECT_TRUE(type0->CIDToGID().empty());
}

TEST(CIDFontTest, FontFileKinds) {
  struct TCase {
    const char* Subtype;
    const char* Descriptor;
    const char* FileSubtype;
    TkvFontFileType Type;
  };
  const TCase cases[] = {
      {"CIDFontType0", "/FontFile2 14 0 R", "", ftCIDType2},
      {"CIDFontType2", "/FontFile2 14 0 R", "", ftCIDType2},
      {"CIDFontType0", "/FontFile3 14 0 R", "/Subtype /CIDFontType0C", ftCIDType0C},
      {"CIDFontType0", "/FontFile3 14 0 R", "/Subtype /OpenType", ftCIDType0COT},
      {"CIDFontType2", "/FontFile3 14 0 R", "/Subtype /OpenType", ftCIDType2OT},
      {"CIDFontType0", "", "", ftCIDType0},
  };
  for (const TCase& c : cases) {
    PdfBuilder pdf;
    pdf.Stream(14, c.FileSubtype, "font");
    TCIDFont font("/Encoding /Identity-H", "/Subtype /" + std::string(c.Subtype) + " " + kIdentity,
                  c.Descriptor, pdf);
    EXPECT_EQ(font->FontType(), c.Type) << c.Subtype << " " << c.Descriptor;
  }
}

TEST(CIDFontTest, ToUnicodeForFontsWithoutAProgram) {
  PdfBuilder pdf;
  pdf.Stream(15, "",
             "begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
             "2 beginbfchar <0001> <0066> <0001> <0067> endbfchar\n"
             "1 beginbfrange <0003> <0005> <0041> endbfrange endcmap");
  TCIDFont font("/Encoding /Identity-H /ToUnicode 15 0 R",
                "/Subtype /CIDFontType0 /W [1 5 250] " + std::string(kIdentity), "", pdf);
  ASSERT_NE(font->GetToUnicode(), nullptr);
  EXPECT_EQ(font->GetToUnicode()->Lookup(4), 0x42);
  EXPECT_EQ(font->GetToUnicode()->Lookup(1), 0x67);
  // Without a program the map gives the value; widths stay those of the CIDs; a code the map
  // lacks keeps its value.
  EXPECT_EQ(DecodeAll(*font.Font, LiteralText(std::string("\x00\x04\x00\x01\x00\x09", 6))),
            (std::vector<TChar>{{0x42, 0.25, 2}, {0x67, 0.25, 2}, {9, 1.0, 2}}));

  // With a program the CID stands.
  TCIDFont embedded("/Encoding /Identity-H /ToUnicode 15 0 R",
                    "/Subtype /CIDFontType0 " + std::string(kIdentity), "/FontFile3 14 0 R", [] {
                      PdfBuilder extra;
                      extra
                          .Stream(15, "", "begincmap 1 beginbfchar <0004> <0042> endbfchar endcmap")
                          .Stream(14, "/Subtype /CIDFontType0C", "cff");
                      return extra;
                    }());
  EXPECT_EQ(DecodeAll(*embedded.Font, LiteralText(std::string("\x00\x04", 2))),
            (std::vector<TChar>{{4, 1.0, 2}}));
}

TEST(CIDFontTest, EmbeddedCMapWithMixedCodeLengths) {
  PdfBuilder pdf;
  pdf.Stream(16, "/Type /CMap /CMapName /Mixed /WMode 0",
             "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
             "2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange\n"
             "2 begincidrange <20> <7E> 1 <8000> <80FF> 1000 endcidrange\n"
             "endcmap end end");
  TCIDFont font("/Encoding 16 0 R",
                "/Subtype /CIDFontType0 /W [1 [400] 1000 1001 700] " + std::string(kIdentity),
                "/FontFile3 14 0 R", [&] {
                  pdf.Stream(14, "/Subtype /CIDFontType0C", "cff");
                  return pdf;
                }());
  ASSERT_NE(font->CMap(), nullptr);
  EXPECT_EQ(font->CMap()->Name(), "Custom");
  EXPECT_EQ(DecodeAll(*font.Font, LiteralText(std::string(" \x80\x01!", 4))),
            (std::vector<TChar>{{1, 0.4, 1}, {1001, 0.7, 2}, {2, 1.0, 1}}));

  // A CMap with a malformed number leaves the font without a CMap instead of failing it.
  PdfBuilder bad;
  bad.Stream(16, "", "begincmap 1 begincidrange <20> <7E> one endcidrange endcmap");
  TCIDFont broken("/Encoding 16 0 R", "/Subtype /CIDFontType0 " + std::string(kIdentity), "", bad);
  ASSERT_NE(broken.Font, nullptr);
  EXPECT_EQ(broken->CMap(), nullptr);
}

TEST(CIDFontTest, PredefinedCMapFromTheFolder) {
  std::string folder = BuiltCMapFolder();
  if (folder.empty()) GTEST_SKIP() << "the cmaps folder has not been built";
  TCIDFont font("/Encoding /90ms-RKSJ-H",
                "/Subtype /CIDFontType0 /W [843 [1000] 231 326 500] " + std::string(kJapan1), "",
                PdfBuilder(), folder);
  ASSERT_NE(font->CMap(), nullptr);
  EXPECT_EQ(font->CMap()->Name(), "90ms-RKSJ-H");
  ASSERT_NE(font->CMap()->UCS2Parser(), nullptr);
  // Not embedded: Unicode values from Adobe-Japan1-UCS2, widths by CID.
  EXPECT_EQ(DecodeAll(*font.Font, LiteralText("\x82\xA0"
                                              "A")),
            (std::vector<TChar>{{0x3042, 1.0, 2}, {0x41, 0.5, 1}}));

  TCIDFont withoutFolder("/Encoding /90ms-RKSJ-H",
                         "/Subtype /CIDFontType0 " + std::string(kJapan1));
  EXPECT_EQ(withoutFolder->CMap(), nullptr);
}
