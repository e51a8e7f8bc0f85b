// The content interpreter against a device that records every call it receives.
#include <gtest/gtest.h>

#include <sstream>

#include "PdfBuilder.h"
#include "RecordingDevice.h"
#include "TestSupport.h"
#include "content/PDContentStream.h"
#include "content/PDContents.h"
#include "content/PDExportDevice.h"
#include "content/PDResource.h"
#include "content/PDState.h"
#include "document/PDDocument.h"
#include "document/PDPage.h"
#include "streams/MemoryDataStream.h"

namespace {

// A one-page document with the font /F1 (Helvetica) and the ExtGStates /G1 and /G2 in
// its resources, and content as its one content stream.
class InterpreterTest : public testing::Test {
 protected:
  // Builds, opens and renders a page whose content is object 4 and whose font is object 5. The
  // returned device belongs to the fixture, so the reference holds only until the next Run
  // replaces it.
  RecordingDevice& Run(const std::string& content, bool perChar = true) {
    PdfBuilder pdf = OnePageDocument(
        "/MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
        "/ExtGState << /G1 << /CA 0.5 >> /G2 << /ca 0.25 >> >> >>");
    pdf.Stream(4, "", content).Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    FDocument.reset();  // it reads the data it was opened on
    FData = std::make_unique<TkvMemoryDataStream>(std::string_view(pdf.Build()));
    FDocument = std::make_unique<TkvPDDocument>();
    FDocument->Open(FData.get());
    FDevice = std::make_unique<RecordingDevice>(perChar);
    RenderFirstPage(*FDocument, *FDevice, false);
    return *FDevice;
  }

  // The calls after the page set-up (StartPage and the initial ApplyAll).
  std::string Body(const std::string& content) {
    // Cuts the log down to what the content itself caused, so that the cases below can list just
    // those calls.
    RecordingDevice& device = Run(content);
    std::string all = device.Joined();
    size_t start = all.find("StartPage;");
    // 10 is the length of "StartPage;".
    std::string rest = all.substr(start + 10);
    // ApplyAll at the start of the stream: dash, fill space, fill colour, stroke colour,
    // alphas.
    const std::string applyAll =
        "Dash 0 0;FillSpace;FillColor 0 0 0;StrokeColor;FillAlpha 1;StrokeAlpha 1;";
    // rfind with position 0 is a starts-with test. The set-up is removed only when it matches in
    // full; otherwise it stays in the result and shows up in the failed comparison.
    if (rest.rfind(applyAll, 0) == 0) rest = rest.substr(applyAll.size());
    // Drops the closing "EndPage;", which has to be the last call in the log.
    return rest.substr(0, rest.size() - std::string("EndPage;").size());
  }

  // Declared before FDocument so that it is destroyed after it.
  std::unique_ptr<TkvMemoryDataStream> FData;
  std::unique_ptr<TkvPDDocument> FDocument;
  std::unique_ptr<RecordingDevice> FDevice;
};

}  // namespace

// Compares the complete log, including the set-up that Body strips. A change to the initial calls
// has to be made both here and in the applyAll string.
TEST_F(InterpreterTest, PageCallOrder) {
  RecordingDevice& device = Run("0 0 m 10 0 l S");
  EXPECT_EQ(device.Joined(),
            "AcceptPage;StartPage;Dash 0 0;FillSpace;FillColor 0 0 0;StrokeColor;FillAlpha 1;"
            "StrokeAlpha 1;Stroke [0,0 10,0 ];EndPage;");
}

TEST_F(InterpreterTest, DeclinedPageGetsNoFurtherCall) {
  PdfBuilder pdf = OnePageDocument("/MediaBox [0 0 200 200] /Contents 4 0 R");
  pdf.Stream(4, "", "0 0 m 10 0 l S");
  FData = std::make_unique<TkvMemoryDataStream>(std::string_view(pdf.Build()));
  // This local document is destroyed at the end of the test body, while the stream it reads lives
  // on in the fixture.
  TkvPDDocument document;
  document.Open(FData.get());
  RecordingDevice device;
  // A device that returns false from AcceptPage gets neither StartPage nor EndPage.
  device.Accept = false;
  RenderFirstPage(document, device, false);
  EXPECT_EQ(device.Joined(), "AcceptPage;");
}

// One content stream and the exact calls expected from it, in the form Body returns.
struct BodyCase {
  const char* Content;
  const char* Calls;
};

class InterpreterBodyTest : public InterpreterTest, public testing::WithParamInterface<BodyCase> {};

// Builds the test name from the index and the content; GoogleTest needs the names within one
// instantiation to be unique.
std::string ContentName(const testing::TestParamInfo<BodyCase>& info) {
  return TestSupport::CaseName(info.index, info.param.Content);
}

TEST_P(InterpreterBodyTest, Calls) {
  EXPECT_EQ(Body(GetParam().Content), GetParam().Calls);
}

// A line without a current point is ignored, and a second m replaces the first. Closing adds the
// start point unless the path is already there. The rectangle 1 2 3 4 runs 1,2 4,2 4,6 1,6 and
// back to 1,2. A clip is reported when the path is painted or ended, after the fill; a W met with
// no path waits for the next one. With /Pattern chosen but no pattern named, the fill is dropped
// while its clip still happens. An unknown operator discards its operands.
INSTANTIATE_TEST_SUITE_P(
    Paths, InterpreterBodyTest,
    testing::Values(BodyCase{"10 20 30 m 40 50 l S", "Stroke [10,20 40,50 ];"},
                    BodyCase{"5 5 l 0 0 m 1 1 l S", "Stroke [0,0 1,1 ];"}, BodyCase{"h S", ""},
                    BodyCase{"0 0 m 1 1 m S", ""},
                    BodyCase{"0 0 m 10 0 l 10 10 l h S", "Stroke [0,0 10,0 10,10 0,0 closed];"},
                    BodyCase{"0 0 m 10 0 l 0 0 l h f", "Fill [0,0 10,0 0,0 closed];"},
                    BodyCase{"1 2 3 4 re W n 0 0 m 5 5 l S",
                             "Clip [1,2 4,2 4,6 1,6 1,2 closed];Stroke [0,0 5,5 ];"},
                    BodyCase{"W S 0 0 m 1 0 l f", "Fill [0,0 1,0 ];Clip [0,0 1,0 ];"},
                    BodyCase{"0 0 m 1 1 l B*", "FillEO [0,0 1,1 ];Stroke [0,0 1,1 ];"},
                    BodyCase{"/Pattern cs 0 0 m 1 1 l W f 0 0 m 2 2 l S",
                             "FillSpace;FillColor 0 0 0;Clip [0,0 1,1 ];Stroke [0,0 2,2 ];"},
                    BodyCase{"1 0 0 1 5 6 cm", "Matrix 1 5 6;"},
                    BodyCase{"[3 1] 2 d [] 0 d", "Dash 2 2;Dash 0 0;"},
                    BodyCase{"unknown 1 2 3 foo 0 0 m 1 0 l S", "Stroke [0,0 1,0 ];"}),
    ContentName);

// Colour components are logged in fixed point, so 1 is 65536 and 0.5 is 32768. Selecting a space
// resets the colour to 0 0 0. Five or two operands for a three-component space change nothing, nor
// does an unknown space or graphics state. Each gs that is found reports both alphas, which is why
// /G1, setting only /CA, also logs FillAlpha 1.
INSTANTIATE_TEST_SUITE_P(
    Colours, InterpreterBodyTest,
    testing::Values(BodyCase{"1 0 0 rg", "FillSpace;FillColor 65536 0 0;"},
                    BodyCase{"0.5 g", "FillSpace;FillColor 32768 32768 32768;"},
                    BodyCase{"1 0 0 rg 0.1 0.2 0.3 0.4 0.5 sc", "FillSpace;FillColor 65536 0 0;"},
                    BodyCase{"/DeviceRGB cs 0 1 0 sc",
                             "FillSpace;FillColor 0 0 0;FillColor 0 65536 0;"},
                    BodyCase{"/DeviceRGB cs 0 1 scn", "FillSpace;FillColor 0 0 0;"},
                    BodyCase{"/NoSuchSpace cs", ""},
                    BodyCase{"/G1 gs /G2 gs /Nope gs",
                             "StrokeAlpha 0.5;FillAlpha 1;StrokeAlpha 0.5;FillAlpha 0.25;"}),
    ContentName);

// Advances are glyph width / 1000 * size: A is 667, so 6.67 at size 10, and B starts at 5 + 6.67 =
// 11.67. In TJ, -500 at size 12 adds 6, giving 8.004 + 6 = 14.004. 50 Tz halves the advance to
// 3.335, and 2 Tw widens the space from 2.78 to 4.78. The font is reported when text is first
// shown, not at Tf, so the TextPos of T* comes before it. Without a usable font nothing is shown.
INSTANTIATE_TEST_SUITE_P(
    Text, InterpreterBodyTest,
    testing::Values(
        BodyCase{"BT (A) Tj ET", "TextPos 0 0;ET;"},
        BodyCase{"BT /F1 10 Tf 5 6 Td (AB) Tj ET",
                 "TextPos 0 0;TextPos 5 6;Font;BeginShow;Char 65 5 6 +6.67;Char 66 11.67 6 +6.67;"
                 "EndShow;ET;"},
        BodyCase{"BT /F1 12 Tf [(A) -500 (A)] TJ ET",
                 "TextPos 0 0;Font;BeginShow;Char 65 0 0 +8.004;Adjust -500 at 14.004;"
                 "Char 65 14.004 0 +8.004;EndShow;ET;"},
        BodyCase{"BT /F1 10 Tf 50 Tz (A) Tj ET",
                 "TextPos 0 0;Font;BeginShow;Char 65 0 0 +3.335;EndShow;ET;"},
        BodyCase{"BT /F1 10 Tf <414> Tj ET",
                 "TextPos 0 0;Font;BeginShow;Char 65 0 0 +6.67;Char 0 6.67 0 +-0.01;EndShow;ET;"},
        BodyCase{"BT /F1 10 Tf 2 Tw ( ) Tj ET",
                 "TextPos 0 0;Font;BeginShow;Char 32 0 0 +4.78;EndShow;ET;"},
        BodyCase{"BT 14 TL /F1 10 Tf T* (A) ' ET",
                 "TextPos 0 0;TextPos 0 -14;Font;TextPos 0 -28;BeginShow;Char 65 0 -28 +6.67;"
                 "EndShow;ET;"},
        BodyCase{"BT /Nope 10 Tf (A) Tj ET", "TextPos 0 0;ET;"}),
    ContentName);

// A Q without a matching q is still passed to the device. After a Q the old colour is not sent
// again, so a device has to bring back its own state on Restore.
INSTANTIATE_TEST_SUITE_P(SaveRestore, InterpreterBodyTest,
                         testing::Values(BodyCase{"Q", "Restore;"},
                                         BodyCase{"q 1 0 0 rg Q",
                                                  "Save;FillSpace;FillColor 65536 0 0;Restore;"}),
                         ContentName);

TEST_F(InterpreterTest, StringsWithoutPerCharacterDelivery) {
  RecordingDevice& device = Run("BT /F1 10 Tf (ABC) Tj ET", false);
  // Without per-character delivery the three letters arrive as one DrawString call.
  EXPECT_NE(device.Joined().find("String 3;"), std::string::npos);
}

TEST_F(InterpreterTest, OperandsCarryOverToTheNextStream) {
  PdfBuilder pdf = OnePageDocument("/MediaBox [0 0 200 200] /Contents [4 0 R 5 0 R]");
  // The operand 7 ends the first stream and 8 starts the second; only together do they make the l
  // operator's point 7,8. The path begun in the first stream carries over too.
  pdf.Stream(4, "", "0 0 m 7").Stream(5, "", "8 l S");
  FData = std::make_unique<TkvMemoryDataStream>(std::string_view(pdf.Build()));
  TkvPDDocument document;
  document.Open(FData.get());
  RecordingDevice device;
  RenderFirstPage(document, device, false);
  EXPECT_NE(device.Joined().find("Stroke [0,0 7,8 ]"), std::string::npos) << device.Joined();
}

TEST_F(InterpreterTest, EmptyContentsGiveOnlyThePageFrame) {
  PdfBuilder pdf = OnePageDocument("/MediaBox [0 0 200 200] /Contents []");
  FData = std::make_unique<TkvMemoryDataStream>(std::string_view(pdf.Build()));
  TkvPDDocument document;
  document.Open(FData.get());
  RecordingDevice device;
  RenderFirstPage(document, device, true);
  // With no content stream to run, even the initial state calls (dash, colours, alphas) are
  // missing.
  EXPECT_EQ(device.Joined(), "AcceptPage;StartPage;EndPage;");
}

// Each input is broken or extreme, and the test asks only that the render returns and closes the
// page; what was drawn on the way is not checked.
TEST_F(InterpreterTest, HostileContentEnds) {
  std::string spaced;
  for (int i = 0; i < 100000; ++i) spaced += "q ";
  std::string manyOperands;
  for (int i = 0; i < 100000; ++i) manyOperands += "1 ";
  manyOperands += "m";
  // The inline image declares 1000000 x 1000000 samples of 8 bits, 10^12 bytes, but carries two.
  // In the last case a scale of 1e308 meets a coordinate of 1e38, whose product is beyond the
  // range of a double.
  for (const std::string& content : {spaced, manyOperands, std::string("[ [ [ [ ( unterminated"),
                                     std::string("BI /W 1000000 /H 1000000 /BPC 8 /CS /G ID ab EI"),
                                     std::string("0 0 m 1e38 1e38 l 1e308 0 0 1e308 0 0 cm S")}) {
    RecordingDevice& device = Run(content);
    EXPECT_EQ(device.Calls.back(), "EndPage");
  }
}
