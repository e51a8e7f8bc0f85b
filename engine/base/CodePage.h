#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-16 text and the 8-bit code page the engine keeps its
// text in (Windows-1252, the code page of the original platform).
namespace CodePage {

// UTF-16 code units to Windows-1252; characters it cannot hold become '?'.
std::string WideToSystem(std::u16string_view text);

// Windows-1252 bytes to UTF-16 code units (the five unassigned bytes map to themselves).
std::u16string SystemToWide(std::string_view text);

// Windows-1252 bytes to UTF-8, for output on a Linux terminal.
std::string SystemToUtf8(std::string_view text);

// UTF-16 code units (surrogate pairs combined) to UTF-8.
std::string WideToUtf8(std::u16string_view text);

}  // namespace CodePage
