#pragma once

#include <QString>

// Asks the user for a document's password. The reader shows its password window; tests answer
// from a script.
class TkvPasswordPrompt {
 public:
  virtual ~TkvPasswordPrompt() = default;
  // Shows the prompt with an empty field and waits for the answer. Returns false when the user
  // cancelled (Cancel, Esc or the window's close box); password is then left alone.
  virtual bool Ask(QString& password) = 0;
};
