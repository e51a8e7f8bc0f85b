#pragma once

#include <string>
#include <vector>

class TkvCustomPDFDocument;

// Small documents for the stamping tests, and what a stamped copy says once saved.
namespace StampFixture {

// pages pages of 612 × 792 points, each showing "Body N" in Helvetica; the pages share one
// resources dictionary (object 3) that names font F1. rotate goes on page 4 when given.
std::string Pages(int pages, int rotateFourth = 0);
// The component's document saved into memory (a full save), as bytes.
std::string Saved(TkvCustomPDFDocument& document);
// The text lines of page pageNo of pdf.
std::vector<std::string> Lines(const std::string& pdf, int pageNo,
                               const std::string& password = "");

}  // namespace StampFixture
