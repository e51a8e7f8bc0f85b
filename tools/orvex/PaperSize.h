#pragma once

#include <string>

// The name of the paper size a page of width × height points has, in either orientation
// ("letter", "legal", "A4", ...), within a point; empty for any other size.
std::string PaperName(double width, double height);
