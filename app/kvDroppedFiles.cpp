/*
 * Filters the URLs of a drag down to non-empty local paths.
 */
#include "kvDroppedFiles.h"

#include <QMimeData>
#include <QUrl>

QStringList TkvDroppedFiles::LocalFiles(const QMimeData& data) {
  QStringList files;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files << url.toLocalFile();
  }
  return files;
}
