#pragma once

#include <QString>

#include <functional>
#include <string>

class TkvPasswordPrompt;

// The reader's side of a document's password requests: the first request shows the prompt
// at once, the second and third say the password was wrong and ask again, and a fourth
// request ends the opening with a message. So the user is asked at most three times.
class TkvPasswordDialogue {
 public:
  static const QString kTryAgain;
  static const QString kGiveUp;

  // message shows a text to the user and returns once it was seen.
  TkvPasswordDialogue(TkvPasswordPrompt& prompt, std::function<void(const QString&)> message);

  // The document component's password request: tries is how many passwords were refused in
  // this opening so far.
  void Request(std::string& password, bool& continueLoading, int tries);
  // The bytes a typed password stands for.
  static std::string PasswordBytes(const QString& typed);

 private:
  TkvPasswordPrompt& FPrompt;
  std::function<void(const QString&)> FMessage;
};
