#include "kvJobDocument.h"

#include <QCoreApplication>

#include <exception>

#include "kvPDFDoc.h"

QString OpenJobDocument(const TkvDocumentSource& source, TkvPDFDocument& document) {
  try {
    if (!source.Empty() && document.LoadFromSource(source)) return {};
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
  return QCoreApplication::translate("TkvPDFPrinter", "the document could not be read again");
}
