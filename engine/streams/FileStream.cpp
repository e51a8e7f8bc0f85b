#include "streams/FileStream.h"

#include <algorithm>
#include <cstring>

TkvFileStream::TkvFileStream(TkvDataStream* stream, int64_t start, int64_t length, bool limited)
    : FStream(stream),
      FStart(start),
      FLength(length),
      FLimited(limited),
      FBufStart(start),
      FReadPos(start) {}

TkvFileStream::~TkvFileStream() {
  Close();
}

bool TkvFileStream::Refill() {
  int64_t end = FStart + FLength;
  int64_t chunk = kBufferSize;
  if (FLimited) {
    if (FReadPos >= end || FBufStart + FBufIndex >= end) return false;
    chunk = std::min<int64_t>(chunk, end - FReadPos);
  }
  FStream->Seek(FReadPos, TkvSeekOrigin::soBeginning);
  int64_t read = FStream->Read(FBuffer.data(), chunk);
  FBufStart += FBufIndex;
  FReadPos += read;
  FBufIndex = 0;
  FBufCount = static_cast<int>(read);
  return read > 0;
}

int TkvFileStream::GetChar() {
  if (FBufIndex >= FBufCount && !Refill()) return -1;
  return FBuffer[FBufIndex++];
}

int TkvFileStream::PeekChar() {
  if (FBufIndex >= FBufCount && !Refill()) return -1;
  return FBuffer[FBufIndex];
}

int TkvFileStream::ReadBuffer(uint8_t* bytes, int count) {
  int stored = 0;
  while (stored < count) {
    if (FBufIndex >= FBufCount && !Refill()) break;
    int n = std::min(count - stored, FBufCount - FBufIndex);
    std::memcpy(bytes + stored, FBuffer.data() + FBufIndex, static_cast<size_t>(n));
    FBufIndex += n;
    stored += n;
  }
  return stored;
}

int64_t TkvFileStream::GetPosition() {
  return FBufStart + FBufIndex;
}

void TkvFileStream::EmptyBufferAt(int64_t position) {
  FReadPos = position;
  FBufStart = position;
  FBufIndex = 0;
  FBufCount = 0;
}

void TkvFileStream::Reset() {
  FStream->Seek(FStart, TkvSeekOrigin::soBeginning);
  EmptyBufferAt(FStart);
}

void TkvFileStream::Seek(int64_t offset, TkvSeekOrigin origin) {
  EmptyBufferAt(FStream->Seek(offset, origin));
}

void TkvFileStream::Close() {
  FStream->Seek(FStart, TkvSeekOrigin::soBeginning);
}

int TkvFileStream::Write(const uint8_t* buffer, int count) {
  return static_cast<int>(FStream->Write(buffer, count));
}

int TkvFileStream::WriteByte(uint8_t b) {
  return Write(&b, 1);
}

TkvBaseStream* TkvFileStream::CreateSubStream(int64_t start, int64_t length, bool limited) {
  return new TkvFileStream(FStream, start, length, limited);
}

void TkvFileStream::MoveStart(int64_t delta) {
  FStart += delta;
  Reset();
}
