#pragma once

#include <cstdint>
#include <string>

#include "base/Object.h"

class TkvStream;
class TkvEncryptionSettings;

// The decoder contract: a decoder pulls bytes from its source stream (not owned) only as
// its reader asks for them, and reports the end of the data, or damage it cannot decode
// past, by returning -1.
class TkvDecodeBase : public TkvObject {
 public:
  virtual int PeekChar() = 0;
  virtual int GetChar() = 0;
  virtual int64_t GetPosition() = 0;
  virtual int GetRawChar() = 0;
  // Rebuilds the decoder's state and resets its source.
  virtual void Reset() = 0;
  virtual bool Authenticate(TkvEncryptionSettings& settings, const std::string& password) = 0;
  // Decodes up to count bytes into bytes; returns the number stored (short only at the
  // end of the data).
  virtual int Read(uint8_t* bytes, int count) = 0;
};

// A decoder with neutral defaults; the base of every decoder.
class TkvDecode : public TkvDecodeBase {
 public:
  explicit TkvDecode(TkvStream* source) : FSource(source) {}

  int PeekChar() override { return 0; }
  int GetChar() override { return 0; }
  int64_t GetPosition() override { return -1; }
  int GetRawChar() override { return -1; }
  void Reset() override {}
  bool Authenticate(TkvEncryptionSettings&, const std::string&) override { return false; }
  // Pulls byte by byte through GetChar; block decoders override it.
  int Read(uint8_t* bytes, int count) override;

  TkvStream* Source() const { return FSource; }

 protected:
  // The source; raises ExInvalidStream when there is none.
  TkvStream& SourceOrThrow() const;
  // The next source byte that is not white space; -1 at the end of the source. Raises
  // ExInvalidStream without a source.
  int NextNonWhiteChar() const;

  TkvStream* FSource;
};
