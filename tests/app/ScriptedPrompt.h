#pragma once

#include <QString>
#include <QStringList>

#include "kvPasswordPrompt.h"

// A password prompt that answers from a script: each request takes the next answer;
// kCancel (or running out of answers) cancels.
class ScriptedPrompt : public TkvPasswordPrompt {
 public:
  static inline const QString kCancel = QStringLiteral("<cancel>");

  explicit ScriptedPrompt(QStringList answers = {}) : FAnswers(std::move(answers)) {}

  bool Ask(QString& password) override {
    const QString answer = FAsked < FAnswers.size() ? FAnswers[FAsked] : kCancel;
    ++FAsked;
    if (answer == kCancel) return false;
    password = answer;
    return true;
  }
  int Asked() const { return FAsked; }

 private:
  QStringList FAnswers;
  int FAsked = 0;
};
