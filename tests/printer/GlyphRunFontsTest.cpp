// The fonts a print job draws text in: font programs of every kind a document embeds come back
// from Qt's font database as themselves, under families of their own, and leave it with the
// job; programs that are broken or crafted are refused (their glyphs stay outlines) without
// harm.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QPainterPath>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/GlyphRunFonts.h"
#include "platform/PageCanvas.h"

namespace {

std::shared_ptr<TkvGlyphFont> FontOf(const std::string& program) {
  static uint64_t nextId = uint64_t{1} << 40;  // clear of the ids the glyph sources hand out
  auto font = std::make_shared<TkvGlyphFont>();
  font->Id = ++nextId;
  font->Program.assign(program.begin(), program.end());
  return font;
}

std::string Fixture(const char* name) {
  return TestSupport::ReadFile(std::string(ORVEX_TEST_DATA_DIR "/fonts/") + name);
}

TEST(GlyphRunFontsTest, ProgramsOfOneFamilyComeBackAsThemselves) {
  // Glyph 1 of each fixture is a different pattern of bars.
  const int before = QFontDatabase::families().size();
  {
    TkvGlyphRunFonts fonts;
    for (const char* name : {"tt_unicode.ttf", "type1c.cff", "cid_keyed.otf", "cid_keyed.cff"}) {
      // Two fonts of one program: two families, each drawing the program's glyphs.
      for (int copy = 0; copy < 2; ++copy) {
        const std::string program = Fixture(name);
        const std::shared_ptr<TkvGlyphFont> font = FontOf(program);
        const QRawFont drawn = fonts.Font(*font, 1, 100);
        ASSERT_TRUE(drawn.isValid()) << name << " copy " << copy;
        const QRawFont own(QByteArray::fromStdString(program), 100, QFont::PreferNoHinting);
        EXPECT_EQ(drawn.pathForGlyph(1).boundingRect().toRect(),
                  own.pathForGlyph(1).boundingRect().toRect())
            << name;
        EXPECT_NE(drawn.familyName(), own.familyName()) << name;
      }
    }
    EXPECT_GT(QFontDatabase::families().size(), before);
  }
  // The job's fonts are gone with it.
  EXPECT_EQ(QFontDatabase::families().size(), before);
}

TEST(GlyphRunFontsTest, BrokenProgramsAreRefused) {
  const std::string tt = Fixture("tt_unicode.ttf"), cff = Fixture("type1c.cff");
  std::string badTables = tt;
  for (size_t at = 12; at + 16 <= badTables.size() && at < 12 + 16 * 4; at += 16) {
    badTables[at + 8] = '\x7F';  // table offsets far beyond the end
  }
  std::string badIndex = cff;
  badIndex[5] = '\xFF';  // an INDEX count beyond the program
  const std::string programs[] = {"",
                                  "garbage that is no font at all",
                                  tt.substr(0, 200),
                                  badTables,
                                  cff.substr(0, 40),
                                  badIndex,
                                  "%!PS-AdobeFont-1.0 /FamilyName (x) eexec"};
  TkvGlyphRunFonts fonts;
  for (const std::string& program : programs) {
    const QRawFont drawn = fonts.Font(*FontOf(program), 1, 100);
    EXPECT_FALSE(drawn.isValid()) << program.size();
  }
  // Sizes no glyph run draws at.
  EXPECT_FALSE(fonts.Font(*FontOf(tt), 1, 0).isValid());
  EXPECT_FALSE(fonts.Font(*FontOf(tt), 1, TkvGlyphRunFonts::kMaxPixelSize + 1).isValid());
}

}  // namespace
