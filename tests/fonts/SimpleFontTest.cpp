// Simple fonts: the factory, standard-font metrics and aliases, FontDescriptor, encodings and
// Differences, widths and the fixed-pitch flag, character decoding, Type 3 data and programs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FontTestDocument.h"
#include "fonts/BuiltInFont.h"
#include "fonts/GlyphList.h"
#include "fonts/PD8bitFont.h"
#include "fonts/PDEncoding.h"
#include "objects/PDDictionary.h"

namespace {

using enum TkvFontFileType;

// A document with the font dictionary as object 10 and the given further objects.
struct TSimpleFont {
  // The builder is taken by value, so the caller's copy stays unchanged and can be reused. Object
  // 10 is added last and then loaded, which means that number must stay free in the extra objects.
  explicit TSimpleFont(const std::string& fontDict, PdfBuilder extra = PdfBuilder())
      : Doc(extra.Object(10, fontDict)), Font(Doc.Font(10)) {}

  // The cast is unchecked: it holds only for subtypes that the factory builds as 8-bit fonts. It
  // also dereferences the pointer, so a test that may get no font has to check font.Font for null
  // before using * or ->.
  TkvPD8bitFont& operator*() const { return static_cast<TkvPD8bitFont&>(*Font); }
  TkvPD8bitFont* operator->() const { return static_cast<TkvPD8bitFont*>(Font.get()); }

  // Declaration order matters here. Members are initialised top to bottom and the Font initialiser
  // calls Doc.Font(10), so Doc has to come first; it is then also destroyed after the font that
  // was loaded from it.
  FontTestDocument Doc;
  std::unique_ptr<TkvPDFont> Font;
};

// Starts a document with the descriptor as object 11, the number the font dictionaries below refer
// to. It is returned by value so that a test can go on to add the font file, by convention stream
// 12.
PdfBuilder WithDescriptor(const std::string& descriptor) {
  PdfBuilder pdf;
  pdf.Object(11, descriptor);
  return pdf;
}

// Decodes one byte code as a one-element text. The unsigned parameter keeps codes from 128 up from
// being sign-extended when widened. A failed decode is recorded with EXPECT because ASSERT cannot
// be used in a function that returns a value; the caller then gets whatever is in out.
TkvDecodedChar Decode(TkvPDFont& font, uint8_t code) {
  TkvDecodedChar out;
  std::u16string text(1, static_cast<char16_t>(code));
  EXPECT_TRUE(font.DecodeChar(text, 1, out));
  return out;
}

// The widths a standard font gives for an encoding, by glyph name.
void ExpectBuiltInWidths(const TkvPD8bitFont& font, const char* standardName) {
  // A fatal failure here leaves only this helper, not the calling test, which runs on with its
  // remaining checks.
  auto builtIn = TkvBuiltInFont::CreateBuiltInFont(standardName);
  ASSERT_NE(builtIn, nullptr);
  for (int code = 0; code < 256; ++code) {
    // Built-in widths are in thousandths of the font size, so 722 becomes 0.722. The glyph names
    // come from the font under test, so this checks that widths agree with the font's encoding,
    // not that the encoding itself is right.
    EXPECT_DOUBLE_EQ(font.Widths()[code], builtIn->GetGlyphWidth(font.Encoding()[code]) * 0.001)
        << standardName << " code " << code;
  }
}

}  // namespace

// Separates input that gives no font at all from a dictionary whose subtype is merely unknown,
// which still gives a font object.
TEST(FontFactoryTest, NeedsADictionaryWithASubtypeName) {
  PdfBuilder pdf;
  // Each object has one thing out of the ordinary: 10 lacks a Subtype, 11 has it as a string
  // instead of a name, 12 has a name that no font kind uses, and 13 is an array holding a valid
  // name.
  pdf.Object(10, "<< /Type /Font /BaseFont /Helvetica >>")
      .Object(11, "<< /Type /Font /Subtype (Type1) >>")
      .Object(12, "<< /Type /Font /Subtype /Type42 /BaseFont /Foo >>")
      .Object(13, "[/Type1]");
  FontTestDocument doc(pdf);
  EXPECT_EQ(TkvPDFont::CreateFont(nullptr, nullptr, nullptr, "F1"), nullptr);
  EXPECT_EQ(doc.Font(10), nullptr);
  EXPECT_EQ(doc.Font(11), nullptr);
  EXPECT_EQ(doc.Font(13), nullptr);
  auto unknown = doc.Font(12);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->FontType(), ftUnknown);
  EXPECT_FALSE(unknown->IsCIDFont());
  EXPECT_EQ(unknown->ResourceName(), "F1");
}

// None of these fonts has a descriptor, so the subtype alone decides the type. MMType1 is folded
// onto Type1, while OpenType names a font file format and not a font subtype, so it ends as
// unknown.
TEST(FontFactoryTest, SubtypeChoosesTheKind) {
  struct TCase {
    const char* Subtype;
    TkvFontFileType Type;
  };
  const TCase cases[] = {{"Type1", ftType1}, {"MMType1", ftType1},     {"Type1C", ftType1C},
                         {"Type3", ftType3}, {"TrueType", ftTrueType}, {"OpenType", ftUnknown}};
  for (const TCase& c : cases) {
    TSimpleFont font("<< /Type /Font /Subtype /" + std::string(c.Subtype) + " /BaseFont /Foo >>");
    ASSERT_NE(font.Font, nullptr) << c.Subtype;
    EXPECT_EQ(font.Font->FontType(), c.Type) << c.Subtype;
  }
}

// With neither Widths nor a descriptor in the dictionary, the metrics, the encoding and the widths
// all have to come from the built-in font.
TEST(StandardFontTest, HelveticaBoldWithoutWidths) {
  TSimpleFont font("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>");
  ASSERT_NE(font.Font, nullptr);
  // The font is renamed to its Arial counterpart, yet the metrics checked below are still those of
  // Helvetica-Bold. The metrics lookup must therefore not depend on the renamed value.
  EXPECT_EQ(font->BaseFont(), "Arial,Bold");
  EXPECT_EQ(font->SystemFontName(), "Arial,Bold");
  EXPECT_DOUBLE_EQ(font->Ascent(), 0.718);
  EXPECT_DOUBLE_EQ(font->Descent(), -0.207);
  EXPECT_DOUBLE_EQ(font->FontBBox().Left(), -0.170);
  EXPECT_DOUBLE_EQ(font->FontBBox().Top(), 0.962);
  EXPECT_EQ(font->EncodingName(), "StandardEncoding");
  EXPECT_TRUE(font->HasEncoding());
  EXPECT_DOUBLE_EQ(font->GetCharWidth(65), 0.722);  // "A"
  EXPECT_DOUBLE_EQ(font->GetCharWidth(32), 0.278);  // "space"
  // The built-in font reports -1 for a name it does not know, and the scaling by 0.001 turns that
  // into -0.001. Callers that add up widths will meet this small negative value.
  EXPECT_DOUBLE_EQ(font->GetCharWidth(0), -0.001);  // no glyph at code 0
  // A code above 255 lies outside the width table and gives 0, which differs from the -0.001 of a
  // code in range that has no glyph.
  EXPECT_EQ(font->GetCharWidth(300), 0);
  ExpectBuiltInWidths(*font, "Helvetica-Bold");
  EXPECT_EQ(font->Embedding(), 0);
  // No descriptor supplies flags, so the default of 2 remains, which is the serif bit.
  EXPECT_EQ(font->Flags(), 2u);
  EXPECT_EQ(font->GetFontProgram(), nullptr);
}

// Renaming and metrics are two separate results. Helvetica becomes Arial and gets Helvetica
// metrics, whereas "Helvetica,Italic" keeps its name and still gets the Helvetica-Oblique metrics.
// A change to one mapping must leave the other column intact.
TEST(StandardFontTest, AliasesFoldOntoTheStandardFonts) {
  struct TCase {
    const char* BaseFont;  // as written in the file
    const char* Alias;     // FBaseFont afterwards
    const char* SystemFontName;
    const char* Metrics;  // the standard font whose metrics it gets, or "" for none
  };
  // In a PDF name #20 stands for a space, so that row has a blank on both sides of the name. Fonts
  // without a text family to fall back on, among them ZapfDingbats and unknown names, get Arial
  // Unicode MS as their system font.
  const TCase cases[] = {
      {"Arial", "Arial", "Arial", "Helvetica"},
      {"ArialMT", "ArialMT", "ArialMT", "Helvetica"},
      {"Helvetica", "Arial", "Arial", "Helvetica"},
      {"Helvetica-Compressed", "Helvetica-Compressed", "Helvetica-Compressed", "Helvetica"},
      {"Helvetica-BoldOblique", "Arial,BoldItalic", "Arial,BoldItalic", "Helvetica-BoldOblique"},
      {"Helvetica,Italic", "Helvetica,Italic", "Helvetica,Italic", "Helvetica-Oblique"},
      {"Courier", "CourierNew", "CourierNew", "Courier"},
      {"CourierNewPS-BoldItalicMT", "CourierNewPS-BoldItalicMT", "CourierNewPS-BoldItalicMT",
       "Courier-BoldOblique"},
      {"Times-Roman", "TimesNewRoman", "TimesNewRoman", "Times-Roman"},
      {"TimesNewRomanPSMT,Italic", "TimesNewRomanPSMT,Italic", "TimesNewRomanPSMT,Italic",
       "Times-Italic"},
      {"Symbol", "Symbol,Bold", "Symbol,Bold", "Symbol"},
      {"ZapfDingbats", "ZapfDingbats", "Arial Unicode MS", "ZapfDingbats"},
      {"#20Helvetica#20", "Arial", "Arial", "Helvetica"},  // trimmed first
      {"arial", "arial", "Arial Unicode MS", ""},          // case-sensitive
      {"Verdana", "Verdana", "Arial Unicode MS", ""},
  };
  for (const TCase& c : cases) {
    TSimpleFont font("<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(c.BaseFont) +
                     " >>");
    ASSERT_NE(font.Font, nullptr) << c.BaseFont;
    EXPECT_EQ(font->BaseFont(), c.Alias) << c.BaseFont;
    EXPECT_EQ(font->SystemFontName(), c.SystemFontName) << c.BaseFont;
    auto builtIn = TkvBuiltInFont::CreateBuiltInFont(c.Metrics);
    // Where there is no built-in font, the general defaults of 0.95 and -0.35 are expected, and
    // the width comparison further down is skipped.
    EXPECT_DOUBLE_EQ(font->Ascent(), builtIn ? builtIn->Ascent() * 0.001 : 0.95) << c.BaseFont;
    EXPECT_DOUBLE_EQ(font->Descent(), builtIn ? builtIn->Descent() * 0.001 : -0.35) << c.BaseFont;
    if (builtIn) ExpectBuiltInWidths(*font, c.Metrics);
  }
}

// The encoding name and the encoding table disagree on purpose here: the name reads
// WinAnsiEncoding while the glyph names come from the ZapfDingbats table. Code that picks a table
// by the name alone would get the wrong glyphs.
TEST(StandardFontTest, ZapfDingbatsUsesItsOwnEncoding) {
  TSimpleFont font("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
  EXPECT_EQ(font->EncodingName(), "WinAnsiEncoding");
  EXPECT_EQ(font->Encoding()[0x21], PDEncoding::ZapfDingbatsEncoding[0x21]);
  TkvDecodedChar decoded = Decode(*font.Font, 0x21);
  EXPECT_EQ(decoded.GlyphName, "a1");
  EXPECT_EQ(decoded.CharValue, GlyphNameToUnicode("a1", true));
  // Guards the comparison above, which would also pass if both sides had failed to find the glyph
  // and returned 0.
  EXPECT_NE(decoded.CharValue, 0);
}

// A TrueType font with no font file and no Widths borrows widths from a standard font picked by
// its descriptor. Only the widths are borrowed: ascent and descent keep their defaults.
TEST(StandardFontTest, NonEmbeddedTrueTypeGetsWidthsFromTheFlags) {
  struct TCase {
    const char* FontName;
    int Flags;
    const char* Metrics;
  };
  // Flag 32 marks a nonsymbolic font, 1 fixed pitch, 2 serif, 64 italic and 262144 forced bold. So
  // 33 = 32 + 1 leads to Courier, 34 = 32 + 2 to Times, and plain 32 to Helvetica.
  const TCase cases[] = {
      {"Verdana", 32, "Helvetica"},
      {"Georgia", 34, "Times-Roman"},
      {"Consolas", 33, "Courier"},
      {"Georgia,BoldItalic", 34, "Times-BoldItalic"},          // style from the name
      {"Verdana", 32 + 64 + 262144, "Helvetica-BoldOblique"},  // style from the flags
  };
  for (const TCase& c : cases) {
    TSimpleFont font(
        "<< /Type /Font /Subtype /TrueType /BaseFont /" + std::string(c.FontName) +
            " /FontDescriptor 11 0 R >>",
        WithDescriptor("<< /Type /FontDescriptor /FontName /" + std::string(c.FontName) +
                       " /Flags " + std::to_string(c.Flags) + " >>"));
    ASSERT_NE(font.Font, nullptr);
    EXPECT_DOUBLE_EQ(font->Ascent(), 0.95) << c.FontName;
    EXPECT_DOUBLE_EQ(font->Descent(), -0.35) << c.FontName;
    EXPECT_EQ(font->EncodingName(), "WinAnsiEncoding") << c.FontName;
    // WinAnsiEncoding is only the fallback for this font. HasEncoding stays false because the
    // dictionary did not ask for it, and character decoding depends on that difference.
    EXPECT_FALSE(font->HasEncoding());
    ExpectBuiltInWidths(*font, c.Metrics);
  }
  TSimpleFont verdana(
      "<< /Type /Font /Subtype /TrueType /BaseFont /Verdana /FontDescriptor 11 0 R >>",
      WithDescriptor("<< /FontName /Verdana /Flags 32 >>"));
  // A literal value pins the result independently of the built-in table that the loop compares
  // against.
  EXPECT_DOUBLE_EQ(verdana->GetCharWidth(65), 0.667);  // Helvetica's "A"
}

// BaseFont is always Foo, so the results can only come from the descriptor's FontName. Flags 32
// carries no style bits either, which leaves the name as the one source of bold and italic.
TEST(StandardFontTest, FontNamesOfSystemFontsAreNormalised) {
  struct TCase {
    const char* FontName;
    bool Embedded;
    const char* Expected;
    bool Bold;
    bool Italic;
  };
  const TCase cases[] = {
      {"Helvetica", false, "Arial", false, false},
      {"CourierPSMT", false, "CourierNew", false, false},
      {"Symbol", false, "Symbol", false, false},
      {"Arial,BoldItalic", false, "Arial,BoldItalic", true, true},
      {"Times-Italic", false, "Times-Italic", false, true},  // hyphen gone: no standard match
      {"Helvetica", true, "Helvetica", false, false},        // a font file keeps its name
      {"Arial-Bold", true, "Arial-Bold", false, false},
  };
  for (const TCase& c : cases) {
    // The font file entry is what makes a case embedded. Stream 12 is added in both cases, but
    // without that entry nothing refers to it.
    PdfBuilder pdf = WithDescriptor("<< /FontName /" + std::string(c.FontName) + " /Flags 32" +
                                    (c.Embedded ? " /FontFile2 12 0 R" : "") + " >>");
    pdf.Stream(12, "", "program");
    TSimpleFont font("<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor 11 0 R >>",
                     pdf);
    EXPECT_EQ(font->FontName(), c.Expected) << c.FontName;
    EXPECT_EQ(font->IsBold(), c.Bold) << c.FontName;
    EXPECT_EQ(font->IsItalic(), c.Italic) << c.FontName;
  }
}

// Covers a full descriptor, one with unusable values, and one that competes with a standard font's
// published metrics.
TEST(FontDescriptorTest, ReadsMetricsAndKeepsDefaults) {
  TSimpleFont font(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor 11 0 R >>",
      WithDescriptor("<< /Flags 262178 /FontName /Foo-Bold /MissingWidth 250.6 /Ascent 800 "
                     "/Descent 200 /FontBBox [-10 -20 1000 900] >>"));
  // 262178 is 262144 + 32 + 2: forced bold, nonsymbolic and serif. The italic bit 64 is clear,
  // which the checks below rely on.
  EXPECT_EQ(font->Flags(), 262178u);
  EXPECT_TRUE(font->IsBold());
  EXPECT_FALSE(font->IsItalic());
  EXPECT_TRUE(font->IsSerif());
  // The missing width is kept as a whole number in thousandths, so 250.6 is rounded to 251 and not
  // cut to 250.
  EXPECT_EQ(font->MissingWidth(), 251);
  EXPECT_DOUBLE_EQ(font->Ascent(), 0.8);
  EXPECT_DOUBLE_EQ(font->Descent(), -0.2);  // a positive descent is negated
  // The box keeps the descriptor's raw numbers, unlike ascent and descent, which are divided by
  // 1000. A standard font's box is scaled, as the -0.170 for Helvetica-Bold shows, so the unit
  // depends on where the box came from.
  EXPECT_EQ(font->FontBBox().Left(), -10);
  EXPECT_EQ(font->FontBBox().Top(), 900);
  EXPECT_EQ(font->FontName(), "Foo-Bold");

  TSimpleFont defaults("<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FontDescriptor 11 0 R >>",
                       WithDescriptor("<< /Flags 4.0 /MissingWidth /x /Ascent 0 /Descent 0 >>"));
  // A real number such as 4.0 is not accepted for the flags, so the default 2 stays. Likewise a
  // name is no missing width, and an ascent or descent of 0 counts as not given.
  EXPECT_EQ(defaults->Flags(), 2u);
  EXPECT_EQ(defaults->MissingWidth(), 0);
  EXPECT_DOUBLE_EQ(defaults->Ascent(), 0.95);
  EXPECT_DOUBLE_EQ(defaults->Descent(), -0.35);
  EXPECT_EQ(defaults->FontBBox().Right(), 0);

  // An embedded standard font keeps the published metrics over its descriptor's.
  PdfBuilder embedded = WithDescriptor("<< /Ascent 999 /Descent -1 /FontFile 12 0 R >>");
  embedded.Stream(12, "", "program");
  TSimpleFont helvetica(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor 11 0 R >>", embedded);
  EXPECT_DOUBLE_EQ(helvetica->Ascent(), 0.718);
  EXPECT_DOUBLE_EQ(helvetica->Descent(), -0.207);
  // ... and its program's own encoding (StandardEncoding for a non-symbolic Type 1).
  EXPECT_FALSE(helvetica->HasEncoding());
}

// Type, embedding state and program are three separate results that need not agree. For example, a
// FontFile3 with an unknown subtype counts as embedded but yields no program.
TEST(FontProgramTest, KindAndEmbeddingFollowTheFontFile) {
  struct TCase {
    const char* Subtype;
    const char* Descriptor;  // entries naming object 12
    const char* FileSubtype;
    const char* BaseFont;
    TkvFontFileType Type;
    // 0 means no font file, 1 an embedded file and 2 an embedded subset. A subset is recognised by
    // six capital letters and a plus sign before the name, so ABCDEF+Foo gives 2 and ABCDE+Foo
    // gives 1.
    int Embedding;
    bool Program;
  };
  // The kind of font file overrides the subtype, except for Type 3. FontFile wins over FontFile2
  // even when it is written second. An OpenType file follows the dictionary: TrueType gives
  // ftTrueTypeOT and Type1 gives ftType1COT. A reference to a missing object still counts as
  // embedded, whereas a direct dictionary does not, and a subset tag without a file gives 0.
  const TCase cases[] = {
      {"Type1", "/FontFile 12 0 R", "", "Foo", ftType1, 1, true},
      {"TrueType", "/FontFile 12 0 R", "", "Foo", ftType1, 1, true},
      {"TrueType", "/FontFile2 12 0 R", "", "ABCDEF+Foo", ftTrueType, 2, true},
      {"Type1", "/FontFile2 12 0 R", "", "Foo", ftTrueType, 1, true},
      {"TrueType", "/FontFile2 12 0 R", "", "ABCDE+Foo", ftTrueType, 1, true},
      {"Type1", "/FontFile3 12 0 R", "/Subtype /Type1C", "ABCDEF+Foo", ftType1C, 2, true},
      {"TrueType", "/FontFile3 12 0 R", "/Subtype /OpenType", "Foo", ftTrueTypeOT, 1, true},
      {"Type1", "/FontFile3 12 0 R", "/Subtype /OpenType", "Foo", ftType1COT, 1, true},
      {"Type3", "/FontFile3 12 0 R", "/Subtype /OpenType", "Foo", ftType3, 1, true},
      {"Type1", "/FontFile3 12 0 R", "/Subtype /Weird", "Foo", ftType1, 1, false},
      {"Type1", "/FontFile3 12 0 R", "", "Foo", ftType1, 1, false},
      {"Type1", "/FontFile 99 0 R", "", "Foo", ftType1, 1, false},  // missing object
      {"Type1", "/FontFile << /Length 0 >>", "", "Foo", ftType1, 0, false},
      {"TrueType", "/FontFile2 12 0 R /FontFile 12 0 R", "", "Foo", ftType1, 1, true},
      {"TrueType", "", "", "ABCDEF+Foo", ftTrueType, 0, false},
  };
  for (const TCase& c : cases) {
    PdfBuilder pdf = WithDescriptor("<< /Flags 32 " + std::string(c.Descriptor) + " >>");
    pdf.Stream(12, c.FileSubtype, "program bytes");
    TSimpleFont font("<< /Type /Font /Subtype /" + std::string(c.Subtype) + " /BaseFont /" +
                         c.BaseFont + " /FontDescriptor 11 0 R >>",
                     pdf);
    SCOPED_TRACE(std::string(c.Subtype) + " " + c.Descriptor + " " + c.FileSubtype);
    EXPECT_EQ(font->FontType(), c.Type);
    EXPECT_EQ(font->Embedding(), c.Embedding);
    const std::vector<uint8_t>* program = font->GetFontProgram();
    // Fatal, so that the row's expectation about the program is settled before its bytes are read.
    // A failure here ends the whole test and skips the remaining rows.
    ASSERT_EQ(program != nullptr, c.Program);
    if (program) {
      EXPECT_EQ(std::string(program->begin(), program->end()), "program bytes");
    }
  }
}

// The returned pointer belongs to the font, so callers may hold it only as long as the font lives.
TEST(FontProgramTest, ProgramIsDecodedOnceAndKept) {
  PdfBuilder pdf = WithDescriptor("<< /FontFile2 12 0 R >>");
  // The hex digits are decoded to seven bytes, and the ">" ends the data and is not part of it.
  pdf.Stream(12, "/Filter /ASCIIHexDecode", "00 01 00 00 00 04 ff>");
  TSimpleFont font("<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor 11 0 R >>",
                   pdf);
  const std::vector<uint8_t>* program = font->GetFontProgram();
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(*program, (std::vector<uint8_t>{0, 1, 0, 0, 0, 4, 0xFF}));
  // Compares the addresses, not the contents: a second call has to return the same vector instead
  // of decoding the stream again.
  EXPECT_EQ(font->GetFontProgram(), program);

  PdfBuilder empty = WithDescriptor("<< /FontFile2 12 0 R >>");
  empty.Stream(12, "", "");
  TSimpleFont none("<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FontDescriptor 11 0 R >>",
                   empty);
  // A stream that decodes to nothing is reported as no program, although the font still counts as
  // embedded.
  EXPECT_EQ(none->GetFontProgram(), nullptr);
  EXPECT_EQ(none->Embedding(), 1);
}

// A number in a Differences array sets the current code, and each name after it is stored there
// and moves the code on by one. So 65 /a /b fills 65 and 66, and 200 /c starts again at 200.
TEST(FontEncodingTest, DifferencesOverTheBaseEncoding) {
  TSimpleFont font(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman "
      "/Encoding << /Differences [65 /a /b 200 /c] >> >>");
  EXPECT_EQ(font->Encoding()[65], "a");
  EXPECT_EQ(font->Encoding()[66], "b");
  EXPECT_EQ(font->Encoding()[67], "C");  // the base (the standard font's) stays
  EXPECT_EQ(font->Encoding()[200], "c");
  EXPECT_EQ(font->Encoding()[201], PDEncoding::StandardEncoding[201]);
  EXPECT_EQ(font->EncodingName(), "CustomEncoding");
  EXPECT_TRUE(font->HasDifferences());
  EXPECT_TRUE(font->HasEncoding());
  TkvDecodedChar decoded = Decode(*font.Font, 65);
  EXPECT_EQ(decoded.GlyphName, "a");
  EXPECT_EQ(decoded.CharValue, u'a');
  // Widths follow the replaced glyph name. Code 65 now advances by the 0.444 of "a" and not by the
  // width of "A", so the differences must be applied before the widths are looked up.
  EXPECT_DOUBLE_EQ(decoded.AdvanceX, 0.444);  // Times-Roman "a"
  EXPECT_DOUBLE_EQ(font->GetCharWidth(200), 0.444);

  // Codes outside a byte are skipped but still advance; other items are ignored.
  TSimpleFont odd(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Foo "
      "/Encoding << /BaseEncoding /WinAnsiEncoding "
      "/Differences [-1 /x /y 300 /z 255 /last /over 10 (str) 2.5 /ten] >> >>");
  // The name x falls on -1 and is dropped, which puts y on 0. After 255 /last the name over would
  // land on 256 and is dropped too. The string and the real 2.5 leave the current code at 10, so
  // ten is stored there and not at 2.
  EXPECT_EQ(odd->Encoding()[0], "y");
  EXPECT_EQ(odd->Encoding()[255], "last");
  EXPECT_EQ(odd->Encoding()[10], "ten");
  EXPECT_EQ(odd->Encoding()[65], "A");
  EXPECT_EQ(odd->EncodingName(), "CustomEncoding");
}

// Checks the name, the HasEncoding flag and the whole table together, since each can be right
// while another is wrong.
TEST(FontEncodingTest, BaseEncodingChoice) {
  struct TCase {
    const char* Subtype;
    const char* BaseFont;
    const char* Encoding;  // the /Encoding entry, or ""
    int Flags;
    const char* Name;
    bool HasEncoding;
    const TkvEncodingTable* Table;  // nullptr: all names empty
  };
  // HasEncoding does not simply mirror the Encoding entry. Foo with StandardEncoding reports
  // false, while Courier with no entry at all reports true because a standard font brings its own
  // encoding. A symbolic Type 1 font with an unsupported name ends with no name and an empty
  // table.
  const TCase cases[] = {
      {"Type1", "Foo", "/MacRomanEncoding", 32, "MacRomanEncoding", true,
       &PDEncoding::MacRomanEncoding},
      {"Type1", "Foo", "/MacExpertEncoding", 32, "MacExpertEncoding", true,
       &PDEncoding::MacExpertEncoding},
      {"TrueType", "Foo", "<< /BaseEncoding /WinAnsiEncoding >>", 32, "WinAnsiEncoding", true,
       &PDEncoding::WinAnsiEncoding},
      {"Type1", "Foo", "/StandardEncoding", 32, "StandardEncoding", false,
       &PDEncoding::StandardEncoding},
      {"Type1", "Foo", "/PDFDocEncoding", 4, "", false, nullptr},
      {"TrueType", "Foo", "", 4, "WinAnsiEncoding", false, &PDEncoding::WinAnsiEncoding},
      {"Type1", "Symbol", "", 4, "CustomEncoding", true, &PDEncoding::SymbolEncoding},
      {"Type1", "Symbol", "/WinAnsiEncoding", 4, "WinAnsiEncoding", true,
       &PDEncoding::WinAnsiEncoding},
      {"Type1", "Courier", "", 32, "StandardEncoding", true, &PDEncoding::StandardEncoding},
  };
  for (const TCase& c : cases) {
    // The first character tells whether the row has an encoding. If it does not, the entry is left
    // out altogether, which is a different case from an entry with an empty value.
    std::string encoding = *c.Encoding ? std::string(" /Encoding ") + c.Encoding : "";
    TSimpleFont font("<< /Type /Font /Subtype /" + std::string(c.Subtype) + " /BaseFont /" +
                         c.BaseFont + encoding + " /FontDescriptor 11 0 R >>",
                     WithDescriptor("<< /Flags " + std::to_string(c.Flags) + " >>"));
    SCOPED_TRACE(std::string(c.BaseFont) + " " + c.Encoding);
    EXPECT_EQ(font->EncodingName(), c.Name);
    EXPECT_EQ(font->HasEncoding(), c.HasEncoding);
    // Compares table addresses, so only the MacRoman row may report true; MacExpertEncoding does
    // not count.
    EXPECT_EQ(font->IsMacRoman(), c.Table == &PDEncoding::MacRomanEncoding);
    for (int code = 0; code < 256; ++code) {
      EXPECT_EQ(font->Encoding()[code], c.Table ? (*c.Table)[code] : "") << code;
    }
  }
}

// Array widths are divided by 1000, and codes outside the applied range get the missing width, 250
// / 1000 = 0.25. The fixed-pitch result comes from comparing the widths in that range with the one
// at FirstChar, so a range with nothing to compare counts as fixed.
TEST(WidthsTest, WidthsArrayAndFixedPitch) {
  struct TCase {
    const char* Entries;  // FirstChar, LastChar, Widths, ...
    std::vector<std::pair<int, double>> Widths;
    bool FixedPitch;
  };
  // In the last but one row -5 becomes 0 and 999 becomes 255, and then the two-element array
  // lowers the end to 1. Codes 0 and 1 get 0.3 and code 2 falls back to 0.25.
  const TCase cases[] = {
      {"/FirstChar 32 /LastChar 36 /Widths [600 600 600 600 600]",
       {{32, 0.6}, {36, 0.6}, {37, 0.25}, {31, 0.25}},
       true},
      {"/FirstChar 32 /LastChar 36 /Widths [600 600 500 600 600]", {{34, 0.5}, {35, 0.6}}, false},
      // Without LastChar the array is not applied (LastChar 0 is below FirstChar).
      {"/FirstChar 32 /Widths [600 700]", {{32, 0.25}, {33, 0.25}}, true},
      // LastChar is lowered to the array's length.
      {"/FirstChar 65 /LastChar 90 /Widths [500 510]", {{65, 0.5}, {66, 0.51}, {67, 0.25}}, false},
      // A non-number keeps the missing width (and differs from FirstChar's).
      {"/FirstChar 1 /LastChar 3 /Widths [400 /x 400.5]",
       {{1, 0.4}, {2, 0.25}, {3, 0.4005}},
       false},
      // FirstChar outside 0..255 becomes 0, LastChar 255.
      {"/FirstChar -5 /LastChar 999 /Widths [300 300]", {{0, 0.3}, {1, 0.3}, {2, 0.25}}, true},
      {"/FirstChar 10 /LastChar 12 /Widths []", {{10, 0.25}}, true},
  };
  for (const TCase& c : cases) {
    TSimpleFont font("<< /Type /Font /Subtype /TrueType /BaseFont /Foo " + std::string(c.Entries) +
                         " /FontDescriptor 11 0 R >>",
                     WithDescriptor("<< /Flags 32 /MissingWidth 250 >>"));
    SCOPED_TRACE(c.Entries);
    for (auto [code, width] : c.Widths) EXPECT_DOUBLE_EQ(font->GetCharWidth(code), width) << code;
    EXPECT_EQ(font->IsFixedPitch(), c.FixedPitch);
    // Bit 1 is masked out because it is the fixed-pitch flag, which varies with the widths in
    // these rows. The nonsymbolic bit 32 must come through untouched.
    EXPECT_EQ(font->Flags() & ~1u, 32u);
  }
}

// With no encoding to consult, the glyph name stays empty and the code itself is passed on as the
// character value. The list covers both ends of the byte range.
TEST(Type1DecodeTest, SymbolicFontWithoutEncoding) {
  TSimpleFont font("<< /Type /Font /Subtype /Type1 /BaseFont /MyPictures /FontDescriptor 11 0 R >>",
                   WithDescriptor("<< /Flags 4 >>"));
  EXPECT_EQ(font->EncodingName(), "");
  for (int code : {0, 1, 65, 200, 255}) {
    TkvDecodedChar decoded = Decode(*font.Font, static_cast<uint8_t>(code));
    EXPECT_EQ(decoded.GlyphName, "") << code;
    EXPECT_EQ(decoded.CharValue, code) << code;
    EXPECT_EQ(decoded.ByteCount, 1);
  }
}

// For a Symbol font that is not embedded, the character value is a Symbol code and not Unicode.
// The glyph name is first turned into Unicode and then mapped back: alpha gives U+03B1, which
// returns to 97. If either step finds nothing the value is 0, while the glyph name is still
// reported.
TEST(Type1DecodeTest, SymbolFontValues) {
  struct TCase {
    const char* Encoding;
    uint8_t Code;
    const char* Glyph;
    uint16_t Value;
  };
  const TCase cases[] = {
      {"", 97, "alpha", 97},                                // the built-in encoding
      {"<< /Differences [97 /alpha] >>", 97, "alpha", 97},  // U+03B1 back to Symbol
      {"<< /Differences [65 /Alpha] >>", 65, "Alpha", 65},  // U+0391 back to Symbol
      {"<< /Differences [66 /ae] >>", 66, "ae", 0},         // no Symbol code for U+00E6
      {"<< /Differences [66 /space] >>", 66, "space", 32},
      {"<< /Differences [66 /nosuchglyph] >>", 66, "nosuchglyph", 0},
  };
  for (const TCase& c : cases) {
    std::string encoding = *c.Encoding ? std::string(" /Encoding ") + c.Encoding : "";
    TSimpleFont font("<< /Type /Font /Subtype /Type1 /BaseFont /Symbol" + encoding + " >>");
    TkvDecodedChar decoded = Decode(*font.Font, c.Code);
    EXPECT_EQ(decoded.GlyphName, c.Glyph) << c.Encoding;
    EXPECT_EQ(decoded.CharValue, c.Value) << c.Encoding;
  }
  // Embedded, the glyph list's value stands.
  PdfBuilder pdf = WithDescriptor("<< /Flags 4 /FontFile 12 0 R >>");
  pdf.Stream(12, "", "program");
  TSimpleFont embedded(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /FontDescriptor 11 0 R "
      "/Encoding << /Differences [97 /alpha] >> >>",
      pdf);
  // The same glyph and code gave 97 without a font file. An embedded font skips the mapping back
  // to Symbol codes and reports plain Unicode.
  EXPECT_EQ(Decode(*embedded.Font, 97).CharValue, 0x03B1);
}

// The value is derived from the glyph name and not from the code. Code 160 is therefore reported
// as an ordinary space, 32, and 129, which WinAnsi leaves unused, as a bullet.
TEST(Type1DecodeTest, TextFontsGiveGlyphNamesAndUnicode) {
  TSimpleFont font(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  struct TCase {
    uint8_t Code;
    const char* Glyph;
    uint16_t Value;
  };
  const TCase cases[] = {{65, "A", u'A'},
                         {128, "Euro", 0x20AC},
                         {160, "space", 32},
                         {0, "", 0},
                         {129, "bullet", 0x2022}};
  for (const TCase& c : cases) {
    TkvDecodedChar decoded = Decode(*font.Font, c.Code);
    EXPECT_EQ(decoded.GlyphName, c.Glyph) << int{c.Code};
    EXPECT_EQ(decoded.CharValue, c.Value) << int{c.Code};
    EXPECT_DOUBLE_EQ(decoded.AdvanceX, font->Widths()[c.Code]);
    EXPECT_EQ(decoded.OriginX, 0);
    EXPECT_EQ(decoded.AdvanceY, 0);
  }
  TkvDecodedChar out;
  // Asking for two elements of a one-element text is refused instead of reading past its end.
  EXPECT_FALSE(font->DecodeChar(u"A", 2, out));
  // A hex group of two digits arrives as a one-element text; only its low byte counts.
  EXPECT_EQ(Decode(*font.Font, 65).CharValue, u'A');
  // 0x0141 & 0xFF is 0x41, or 65, so the high byte is dropped and the glyph is "A".
  ASSERT_TRUE(font->DecodeChar(u"\x0141", 1, out));
  EXPECT_EQ(out.GlyphName, "A");
}

// TrueType fonts translate a code through the encoding only if the font is not embedded, is not
// symbolic and has an encoding from its dictionary. If one of these fails the code is passed on
// unchanged, so 128 stays 128 instead of becoming the euro sign.
TEST(OtherFontsDecodeTest, CharacterValueByEncodingAndEmbedding) {
  struct TCase {
    const char* Entries;
    const char* Descriptor;
    uint8_t Code;
    uint16_t Value;
  };
  const TCase cases[] = {
      {"/Encoding /WinAnsiEncoding", "/Flags 32", 128, 0x20AC},
      {"/Encoding /WinAnsiEncoding", "/Flags 32 /FontFile2 12 0 R", 128, 128},  // embedded
      {"/Encoding /WinAnsiEncoding", "/Flags 4", 128, 128},                     // symbolic
      {"", "/Flags 32", 128, 128},  // no encoding of its own
      {"/Encoding << /Differences [65 /eacute] >>", "/Flags 32", 65, 0xE9},
  };
  for (const TCase& c : cases) {
    PdfBuilder pdf = WithDescriptor("<< " + std::string(c.Descriptor) + " >>");
    pdf.Stream(12, "", "program");
    TSimpleFont font("<< /Type /Font /Subtype /TrueType /BaseFont /Foo " + std::string(c.Entries) +
                         " /FontDescriptor 11 0 R >>",
                     pdf);
    TkvDecodedChar decoded = Decode(*font.Font, c.Code);
    EXPECT_EQ(decoded.CharValue, c.Value) << c.Entries << " " << c.Descriptor;
    // Unlike Type 1 fonts, these report no glyph name, even when Differences supplied one for the
    // code.
    EXPECT_EQ(decoded.GlyphName, "");
  }
}

// Type 3 widths are in the font's own glyph space, so they are scaled by the font matrix and not
// by the usual 0.001: 50 * 0.01 = 0.5.
TEST(Type3FontTest, WidthsScaledByTheFontMatrix) {
  PdfBuilder pdf;
  pdf.Stream(20, "", "0 0 m 10 10 l f");
  TSimpleFont font(
      "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FontBBox [0 0 100 100] "
      "/FirstChar 65 /LastChar 66 /Widths [50 60] /CharProcs << /a 20 0 R >> "
      "/Encoding << /Differences [65 /a /b] >> /Resources << /Font << >> >> >>",
      pdf);
  EXPECT_EQ(font->FontType(), ftType3);
  EXPECT_DOUBLE_EQ(font->FontMatrix()[0], 0.01);
  EXPECT_DOUBLE_EQ(font->GetCharWidth(65), 0.5);
  EXPECT_DOUBLE_EQ(font->GetCharWidth(66), 0.6);
  ASSERT_NE(font->CharProcs(), nullptr);
  EXPECT_NE(font->CharProcs()->Lookup(font->Encoding()[65]), nullptr);
  // The encoding names b for code 66, but CharProcs has no such entry. The code still has its
  // width of 0.6, so a renderer has to cope with a character that advances without a procedure to
  // draw it.
  EXPECT_EQ(font->CharProcs()->Lookup(font->Encoding()[66]), nullptr);
  EXPECT_NE(font->Type3Resources(), nullptr);
  // The glyph name finds the procedure.
  TkvDecodedChar decoded = Decode(*font.Font, 65);
  EXPECT_EQ(decoded.CharValue, u'a');
  EXPECT_EQ(decoded.GlyphName, "a");
  EXPECT_DOUBLE_EQ(decoded.AdvanceX, 0.5);

  // A standard font's name does not replace a Type 3 font's own glyph space.
  TSimpleFont named(
      "<< /Type /Font /Subtype /Type3 /BaseFont /Helvetica /FontMatrix [0.01 0 0 0.01 0 0] "
      "/FirstChar 65 /LastChar 65 /Widths [50] >>");
  EXPECT_DOUBLE_EQ(named->FontMatrix()[0], 0.01);
  // With the built-in Helvetica metrics "A" would be 0.667, so 0.5 shows that the array and the
  // matrix were used.
  EXPECT_DOUBLE_EQ(named->GetCharWidth(65), 0.5);

  // A matrix that is not an array of six gives the identity.
  TSimpleFont bare(
      "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0] /FirstChar 65 "
      "/LastChar 65 /Widths [1] >>");
  // The two-element matrix is dropped as a whole and not partly applied. With the identity in its
  // place the width 1 stays 1; a scale of 0.001 would have made it 0.001.
  EXPECT_EQ(bare->FontMatrix(), (TkvFontMatrix{1, 0, 0, 1, 0, 0}));
  EXPECT_DOUBLE_EQ(bare->GetCharWidth(65), 1);
  EXPECT_EQ(bare->CharProcs(), nullptr);
  EXPECT_EQ(bare->Type3Resources(), nullptr);
}

// Fonts 15 and 16 live in the same document as object 10, so all objects have to be added to the
// builder before it is copied into the TSimpleFont.
TEST(ToUnicodeTest, SimpleFontsReadTheirMap) {
  PdfBuilder pdf;
  pdf.Stream(13, "",
             "begincmap 2 beginbfchar <01> <0041> <02> <00660069> endbfchar "
             "1 beginbfrange <10> <12> [<0061> <0062> <0063>] endbfrange endcmap");
  // A name stands where the target hex string belongs, which makes the map malformed.
  pdf.Stream(14, "", "begincmap 1 beginbfchar <01> /A endbfchar endcmap");
  pdf.Object(15, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /ToUnicode 14 0 R >>");
  pdf.Object(16, "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /ToUnicode << >> >>");
  TSimpleFont font("<< /Type /Font /Subtype /Type1 /BaseFont /Foo /ToUnicode 13 0 R >>", pdf);
  ASSERT_NE(font->GetToUnicode(), nullptr);
  EXPECT_EQ(font->GetToUnicode()->Lookup(1), 0x41);
  // Code 2 maps to two UTF-16 units, 0066 and 0069, but Lookup returns just the first of them.
  // Code that needs the full text of a ligature cannot get it from this call.
  EXPECT_EQ(font->GetToUnicode()->Lookup(2), 0x0066);
  // The range 10 to 12 lists its targets one by one, so 0x11 takes the second entry, 0x62.
  EXPECT_EQ(font->GetToUnicode()->Lookup(0x11), 0x62);
  // -1 marks a code without a mapping, so it must be tested before the result is narrowed to an
  // unsigned character type.
  EXPECT_EQ(font->GetToUnicode()->Lookup(3), -1);
  // A map that does not parse, or is not a stream, gives no map but the font stands.
  auto malformed = font.Doc.Font(15);
  ASSERT_NE(malformed, nullptr);
  EXPECT_EQ(malformed->GetToUnicode(), nullptr);
  auto direct = font.Doc.Font(16);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->GetToUnicode(), nullptr);
}
