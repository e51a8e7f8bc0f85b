#include "kvPageJumpTimer.h"

#include <algorithm>
#include <limits>

TkvPageJumpTimer::TkvPageJumpTimer(std::function<QString()> text, std::function<void(int)> jump,
                                   QObject* parent)
    : QObject(parent), FText(std::move(text)), FJump(std::move(jump)) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(kDelayMs);
  connect(&FTimer, &QTimer::timeout, this, &TkvPageJumpTimer::TimedOut);
}

void TkvPageJumpTimer::KeyTyped() {
  if (!FTimer.isActive()) FTimer.start();
}

std::optional<int> TkvPageJumpTimer::PageFromText(const QString& text) {
  const QString digits = text.trimmed();
  if (digits.isEmpty()) return std::nullopt;
  // Text that is not a number (the edit only takes digits, but it can be pasted) is page 1.
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return 1;
  }
  bool ok = false;
  const qulonglong value = digits.toULongLong(&ok);
  constexpr qulonglong largest = std::numeric_limits<int>::max();
  // Too many digits for any number: as far as the document goes.
  if (!ok) return std::numeric_limits<int>::max();
  return static_cast<int>(std::max<qulonglong>(std::min(value, largest), 1));
}

void TkvPageJumpTimer::TimedOut() {
  if (std::optional<int> page = PageFromText(FText())) FJump(*page);
}
