#include "document/PDDocInfo.h"

#include <charconv>

#include "base/CodePage.h"
#include "document/PDBaseDoc.h"
#include "objects/PDDictionary.h"
#include "objects/PDString.h"

namespace {

// The number in text[from, from + count) (1-based from), or 0 when it is not one.
int Field(const std::string& text, size_t from, size_t count) {
  if (from - 1 >= text.size()) return 0;
  std::string_view digits = std::string_view(text).substr(from - 1, count);
  int value = 0;
  auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && ptr == digits.data() + digits.size() ? value : 0;
}

// The 1-based positions of "+", "-" and "Z" (0 when absent), combined bitwise.
size_t ZonePosition(const std::string& text) {
  size_t z = 0;
  for (char marker : {'+', '-', 'Z'}) {
    size_t at = text.find(marker);
    if (at != std::string::npos) z |= at + 1;
  }
  return z;
}

}  // namespace

TkvPDDocInfo::TkvPDDocInfo(TkvPDDocument* document, TkvPDBaseDoc* baseDoc, TkvPDCatalog* catalog)
    : FDocument(document),
      FCatalog(catalog),
      FFileProducer(ProducerInFile(baseDoc)),
      FInfo(baseDoc->Info()) {
  FInfo->SetValue("Producer", std::make_unique<TkvPDString>(kProducer, false));
}

std::u16string TkvPDDocInfo::ProducerInFile(TkvPDBaseDoc* baseDoc) {
  TkvPDBaseObject* info = baseDoc->Trailer() ? baseDoc->Trailer()->Lookup("Info") : nullptr;
  TkvPDBaseObject* producer = info && info->IsDictionary()
                                  ? static_cast<TkvPDDictionary*>(info)->Lookup("Producer")
                                  : nullptr;
  if (!producer || !producer->IsString()) return {};
  return static_cast<TkvPDString*>(producer)->WideTextValue();
}

std::u16string TkvPDDocInfo::WideText(const std::string& key) const {
  TkvPDBaseObject* value = FInfo->Lookup(key);
  if (!value || !value->IsString()) return {};
  return static_cast<TkvPDString*>(value)->WideTextValue();
}

std::string TkvPDDocInfo::Text(const std::string& key) {
  std::string& cached = FCached[key];
  if (cached.empty()) cached = CodePage::WideToSystem(WideText(key));
  return cached;
}

std::string TkvPDDocInfo::Date(const std::string& key) {
  std::string& cached = FCached[key];
  if (cached.empty()) {
    TkvPDBaseObject* value = FInfo->Lookup(key);
    if (value && value->IsString())
      cached = FormatDate(static_cast<TkvPDString*>(value)->TextValue());
  }
  return cached;
}

std::string TkvPDDocInfo::FormatDate(const std::string& source) {
  std::string text = source;
  if (size_t at = text.find("D:"); at != std::string::npos) text.erase(at, 2);
  size_t length = text.size();
  int year = length > 4 ? Field(text, 1, 4) : 0;
  int month = length > 5 ? Field(text, 5, 2) : 0;
  int day = length > 7 ? Field(text, 7, 2) : 0;
  int hour = length > 9 ? Field(text, 9, 2) : 0;
  int minute = 0, second = 0;
  if (month == 0 || month > 12) month = 1;
  if (day == 0 || day >= 32) day = 1;
  if (hour == 0) hour = 12;
  if (hour > 23) hour = 0;
  if (length > 11 && ZonePosition(text) != 11) {
    minute = Field(text, 11, 2);
    if (minute >= 60) minute = 0;
  }
  size_t z = ZonePosition(text);
  if ((z == 0 && length == 14) || z == 15) {
    second = Field(text, 13, 2);
    if (second >= 60) second = 0;
  }
  return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year) + "/ " +
         std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
}

void TkvPDDocInfo::SetText(const std::string& key, const std::string& text) {
  TkvPDBaseObject* value = FInfo->Lookup(key);
  if (value && value->IsString()) {
    static_cast<TkvPDString*>(value)->SetTextValue(text);
  } else {
    FInfo->Add(key, std::make_unique<TkvPDString>(text, false));
  }
}

void TkvPDDocInfo::SetProducer(const std::string& text) {
  FInfo->SetValue("Producer", std::make_unique<TkvPDString>(text, false));
}
