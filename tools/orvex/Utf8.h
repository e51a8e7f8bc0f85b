#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 to UTF-16; nullopt for bytes that are not well-formed UTF-8 (overlong forms, surrogates
// and values beyond U+10FFFF included).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
