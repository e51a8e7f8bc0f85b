// orvex render's parallel road: pages rendered on several threads, each with its own instance
// of the document, written as each is done. The files must be byte for byte those of one
// thread, and a page that cannot be written must cost that page only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ParallelRender.h"
#include "PdfBuilder.h"
#include "kvPDFDoc.h"

namespace {

namespace fs = std::filesystem;

// Pages of text, line art, a shading and an image mask, each page a little different, so that
// the threads share glyph masks and fonts while drawing different things.
std::string Document(int pages) {
  PdfBuilder pdf;
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    int page = 10 + 2 * i, content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    pdf.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(200 + 10 * i) +
                         " 150] /Contents " + std::to_string(content) +
                         " 0 R /Resources << /Font << /F1 3 0 R >> /Shading << /Sh 4 0 R >> >> >>");
    pdf.Stream(content, "",
               "q 20 20 160 60 re W n /Sh sh Q BT /F1 " + std::to_string(10 + i) +
                   " Tf 15 110 Td (Page " + std::to_string(i + 1) +
                   " drawn on some thread) Tj ET " + std::to_string(0.5 + i) +
                   " w 0.8 0.1 0.1 RG 10 10 m 190 140 l S " +
                   "q 30 0 0 20 150 100 cm BI /W 8 /H 2 /IM true /BPC 1 ID \xA5\x5A EI Q");
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>")
      .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
      .Object(4,
              "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 180 0] /Function "
              "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 1] /C1 [1 1 0] /N 1 >> >>");
  return pdf.Build();
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ParallelRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FFolder = fs::temp_directory_path() / ("orvex-parallel-" + std::to_string(getpid()));
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
    FFile = FFolder / "document.pdf";
    std::ofstream(FFile, std::ios::binary) << Document(kPages);
  }
  void TearDown() override { fs::remove_all(FFolder); }

  // Renders every page with jobs threads into folder; returns the failures.
  int Render(const fs::path& folder, int jobs, std::string& messages) {
    fs::create_directories(folder);
    TkvPDFDocument document;
    document.SetCMapFolder(ORVEX_CMAP_DIR);
    EXPECT_TRUE(document.LoadFromFile(FFile.string()));
    RenderSettings settings;
    settings.Dpi = 72;
    settings.Pattern = (folder / "p-%d.ppm").string();
    std::ostringstream out;
    ParallelRender render(document, settings, out);
    std::vector<int> pages;
    for (int page = 1; page <= kPages; ++page) pages.push_back(page);
    int failures = render.Run(pages, jobs);
    messages = out.str();
    return failures;
  }

  static constexpr int kPages = 9;
  fs::path FFolder, FFile;
};

TEST_F(ParallelRenderTest, SeveralThreadsWriteWhatOneThreadWrites) {
  std::string messages;
  ASSERT_EQ(Render(FFolder / "one", 1, messages), 0) << messages;
  for (int jobs : {2, 4}) {
    fs::path folder = FFolder / ("jobs-" + std::to_string(jobs));
    ASSERT_EQ(Render(folder, jobs, messages), 0) << messages;
    for (int page = 1; page <= kPages; ++page) {
      std::string name = "p-" + std::to_string(page) + ".ppm";
      std::string expected = Contents(FFolder / "one" / name);
      ASSERT_FALSE(expected.empty()) << name;
      EXPECT_EQ(Contents(folder / name), expected) << jobs << " threads, " << name;
    }
    // Only the pages: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), kPages);
  }
}

TEST_F(ParallelRenderTest, APageThatCannotBeWrittenCostsThatPageOnly) {
  fs::path folder = FFolder / "blocked";
  // A folder where page 4 should go: its file cannot be put there.
  fs::create_directories(folder / "p-4.ppm");
  std::string messages;
  EXPECT_EQ(Render(folder, 3, messages), 1);
  EXPECT_NE(messages.find("cannot write " + (folder / "p-4.ppm").string()), std::string::npos)
      << messages;
  EXPECT_TRUE(fs::is_directory(folder / "p-4.ppm"));
  for (int page = 1; page <= kPages; ++page) {
    if (page != 4) {
      EXPECT_GT(fs::file_size(folder / ("p-" + std::to_string(page) + ".ppm")), 0);
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), kPages);
}

}  // namespace
