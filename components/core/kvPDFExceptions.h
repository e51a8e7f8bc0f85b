#pragma once

#include <stdexcept>
#include <string>

// Exceptions of the component layer.
class EPDFException : public std::runtime_error {
 public:
  explicit EPDFException(const std::string& message) : std::runtime_error(message) {}
};

// A page number outside 1 .. the page count, or a page range expression that names no pages.
class EInvalidPageError : public EPDFException {
 public:
  explicit EInvalidPageError(int page)
      : EPDFException("Invalid page number (" + std::to_string(page) + ")") {}
  // "Invalid page range (text)".
  static EInvalidPageError InvalidRange(const std::string& text) {
    return EInvalidPageError("Invalid page range (" + text + ")");
  }

 private:
  explicit EInvalidPageError(const std::string& message) : EPDFException(message) {}
};

class EFileNotFound : public std::runtime_error {
 public:
  EFileNotFound() : std::runtime_error("File Not Found") {}
};

class EFileOpenError : public std::runtime_error {
 public:
  explicit EFileOpenError(const std::string& message) : std::runtime_error(message) {}
};
