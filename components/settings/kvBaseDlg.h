#pragma once

#include <QDialog>

class TkvCustomPDFDocument;

// Base of the dialogs bound to one document component: the dialog reads from the document
// when it is shown (Showing) and may write back into it. The document is not owned.
class TkvBaseDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TkvBaseDlg(QWidget* parent = nullptr);

  void Bind(TkvCustomPDFDocument* document) { FDocument = document; }
  void Unbind() { FDocument = nullptr; }
  TkvCustomPDFDocument* Document() const { return FDocument; }

 protected:
  // Fills the dialog from the bound document; runs each time the dialog is shown.
  virtual void Showing() {}
  void showEvent(QShowEvent* event) override;

 private:
  TkvCustomPDFDocument* FDocument = nullptr;
};
