#include "streams/FileStream.h"

#include <algorithm>

TkvFileStream::TkvFileStream(TkvDataStream* stream, int64_t start, int64_t length, bool limited)
    : TkvWindowStream(stream, start, length, limited), FBufStart(start), FReadPos(start) {}

TkvFileStream::~TkvFileStream() {
  Close();
}

bool TkvFileStream::Refill() {
  int64_t chunk = kBufferSize;
  if (FLimited) {
    if (FReadPos >= End() || FBufStart + FRun.Index() >= End()) return false;
    chunk = std::min<int64_t>(chunk, End() - FReadPos);
  }
  FStream->Seek(FReadPos, TkvSeekOrigin::soBeginning);
  int64_t read = FStream->Read(FBuffer.data(), chunk);
  FBufStart += FRun.Index();
  FReadPos += read;
  FRun.Hold(FBuffer.data(), static_cast<int>(read));
  return read > 0;
}

int TkvFileStream::GetChar() {
  return FRun.Get([this] { return Refill(); });
}

int TkvFileStream::PeekChar() {
  return FRun.Peek([this] { return Refill(); });
}

int TkvFileStream::ReadBuffer(uint8_t* bytes, int count) {
  return FRun.Read(bytes, count, [this] { return Refill(); });
}

int64_t TkvFileStream::GetPosition() {
  return FBufStart + FRun.Index();
}

void TkvFileStream::EmptyBufferAt(int64_t position) {
  FReadPos = position;
  FBufStart = position;
  FRun.Clear();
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

TkvBaseStream* TkvFileStream::CreateSubStream(int64_t start, int64_t length, bool limited) {
  return new TkvFileStream(FStream, start, length, limited);
}

void TkvFileStream::MoveStart(int64_t delta) {
  FStart += delta;
  Reset();
}
