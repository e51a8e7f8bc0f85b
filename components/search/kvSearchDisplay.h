#pragma once

#include "kvSearchFace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The search panel's query face: what to search for, the two options and the Search button.
class TkvSearchDisplay : public TkvSearchFace {
  Q_OBJECT

 public:
  explicit TkvSearchDisplay(QWidget* parent = nullptr);

  QLabel& Label() const { return *FLabel; }
  QLineEdit& Edit() const { return *FEdit; }
  QCheckBox& CaseSensitive() const { return *FCaseSensitive; }
  QCheckBox& WholeWords() const { return *FWholeWords; }
  QPushButton& SearchButton() const { return *FSearchButton; }

 private:
  QLabel* FLabel;
  QLineEdit* FEdit;
  QCheckBox* FCaseSensitive;
  QCheckBox* FWholeWords;
  QPushButton* FSearchButton;
};
