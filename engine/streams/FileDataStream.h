#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "streams/DataStream.h"

// A file on disk used as a data stream. Opened for reading, the file is mapped into
// memory (read() into a buffer where mapping is impossible), so every engine stream
// over it reads without system calls. Created for writing, it writes through stdio.
class TkvFileDataStream : public TkvDataStream {
 public:
  enum class TkvFileMode { fmOpenRead, fmCreate };

  // Raises EPDFProcessor with the system's reason when the file cannot be opened.
  TkvFileDataStream(const std::string& path, TkvFileMode mode);
  ~TkvFileDataStream() override;
  TkvFileDataStream(const TkvFileDataStream&) = delete;
  TkvFileDataStream& operator=(const TkvFileDataStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Size() const override;
  const uint8_t* Memory() const override { return FData; }

  // Flushes written bytes to the file; raises EPDFProcessor when the system fails.
  void Flush();

 private:
  void OpenForReading(const std::string& path);

  std::string FPath;
  const uint8_t* FData = nullptr;  // the mapped or loaded content when reading
  int64_t FSize = 0;
  bool FMapped = false;
  std::string FLoaded;  // content when the file could not be mapped
  std::FILE* FOutput = nullptr;
};
