#pragma once

#include <optional>
#include <string>
#include <string_view>

// A PDF date ("D:YYYYMMDDHHmmSSOHH'mm'", everything after the year optional) in ISO 8601:
// 2022-04-03T18:05:42+02:00, "Z" for universal time, no offset when the date gives none.
// Missing fields count as the first month, day, hour, minute and second. nullopt when the text
// is not such a date.
std::optional<std::string> IsoDate(std::string_view pdfDate);
