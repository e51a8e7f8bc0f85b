#pragma once

#include <stdexcept>
#include <string>

// Root of the engine's exceptions. Every subclass carries a fixed English message
// that callers show or match as it stands.
class EPDFProcessor : public std::runtime_error {
 public:
  explicit EPDFProcessor(const std::string& message) : std::runtime_error(message) {}
};

// Declares an engine exception class whose message is fixed.
#define ORVEX_FIXED_EXCEPTION(Name, Base, Text) \
  class Name : public Base {                    \
   public:                                      \
    Name() : Base(Text) {}                      \
                                                \
   protected:                                   \
    using Base::Base;                           \
  }
