#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/RefCounted.h"
#include "streams/DataStream.h"
#include "streams/StreamKind.h"

// The engine's byte stream. Readers make a pass with Reset, GetChar until it returns -1,
// then Close. Streams are reference-counted: the constructor leaves the count at 1 and
// whoever drops the last reference with Release frees the stream (see TkvRefPtr).
class TkvStream : public TkvRefCounted {
 public:
  // Writes raw bytes; returns the number written.
  virtual int Write(const uint8_t* buffer, int count) = 0;
  // The next byte (0..255) without consuming it, or -1 at the end of the data.
  virtual int PeekChar() = 0;
  // The next byte, consumed, or -1 at the end of the data.
  virtual int GetChar() = 0;
  virtual int64_t GetPosition() = 0;
  // The stored-byte stream at the bottom of a chain.
  virtual TkvStream* GetBaseStream() = 0;
  virtual int64_t GetSize() = 0;
  // Starts reading from the beginning of the data.
  virtual void Reset() = 0;
  virtual void Seek(int64_t offset, TkvSeekOrigin origin) = 0;
  // Reads up to count bytes into bytes; returns the number stored. The default pulls
  // byte by byte; filters that decode in blocks hand out whole runs.
  virtual int ReadBuffer(uint8_t* bytes, int count);
  virtual int WriteString(std::string_view s);
  virtual int WriteByte(uint8_t b);
  // Encodes this stream's source into target (filter streams).
  virtual int EncodeTo(TkvStream* target, int count);
  // The data stream this stream looks into, where there is one.
  virtual TkvDataStream* GetDataStream() { return nullptr; }
  // Ends a read pass.
  virtual void Close() {}
  // Reads one line into line (at most maxLen bytes): it ends at LF or the end of the
  // data, or at CR LF (the CR is consumed, the LF left); neither end is stored.
  virtual void ReadLine(std::string& line, int maxLen);
  // The next byte before predictor processing, -1 at the end.
  virtual int GetRawChar() { return -1; }
  virtual TkvStreamKind GetKind() = 0;

  // Reads all of source with GetChar and writes it with Write in one call; returns what
  // Write returns. count is the expected size (0: the size of the source's data stream).
  int CopyFrom(TkvStream* source, int count);

 protected:
  // Only Release destroys a stream.
  ~TkvStream() override = default;
};
