#pragma once

#include <string>
#include <vector>

// Documents written for the search panel's tests: US-Letter pages showing text in Helvetica.
namespace SearchPanelDocuments {

// One page: its content, and further entries of its page dictionary.
struct TPage {
  std::string Content;
  std::string Entries;
};

// A document of the pages; its page tree claims count pages when count is given.
std::string Pages(const std::vector<TPage>& pages, const std::string& count = "");
// "BT /F1 size Tf 1 0 0 1 x y Tm (text) Tj ET": text with its baseline y points above the
// bottom of the page.
std::string Text(double x, double y, const std::string& text, double size = 12);
// count pages, each with a line of filler; page needlePage also shows "needle" whose top-left
// corner lies about (x, 72) points from the page's top-left corner.
std::string NeedleIn(int count, int needlePage, double x = 300);
// count pages that each hold one line with "the" in it.
std::string ThePages(int count);

}  // namespace SearchPanelDocuments
