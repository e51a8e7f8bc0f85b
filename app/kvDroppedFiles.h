#pragma once

#include <QStringList>

class QMimeData;

// The files a drag carries: local files only, in the order given (remote addresses and text
// are not files the reader can open).
class TkvDroppedFiles {
 public:
  static QStringList LocalFiles(const QMimeData& data);
};
