#include "streams/MemoryStream.h"

TkvMemoryStream::TkvMemoryStream(TkvDataStream* stream, int64_t start, int64_t length, bool limited)
    : TkvWindowStream(stream, start, length, limited) {
  FStream->Seek(FStart, TkvSeekOrigin::soBeginning);
}

TkvMemoryStream::TkvMemoryStream(std::unique_ptr<TkvDataStream> stream)
    : TkvMemoryStream(stream.get(), 0, stream->Size(), false) {
  FOwnedStream = std::move(stream);
}

TkvMemoryStream::~TkvMemoryStream() {
  Close();
}

bool TkvMemoryStream::AtLimit() const {
  return FLimited && FStream->Position() >= End();
}

int TkvMemoryStream::GetChar() {
  if (AtLimit()) return -1;
  uint8_t byte;
  return FStream->Read(&byte, 1) == 1 ? byte : -1;
}

int TkvMemoryStream::PeekChar() {
  if (AtLimit()) return -1;
  uint8_t byte;
  if (FStream->Read(&byte, 1) != 1) return -1;
  FStream->Seek(-1, TkvSeekOrigin::soCurrent);
  return byte;
}

int64_t TkvMemoryStream::GetPosition() {
  return FStream->Position();
}

void TkvMemoryStream::Reset() {
  FStream->Seek(FStart, TkvSeekOrigin::soBeginning);
  FResetPending = true;
}

void TkvMemoryStream::Seek(int64_t offset, TkvSeekOrigin origin) {
  FStream->Seek(offset, origin);
}

void TkvMemoryStream::Close() {
  if (!FResetPending) return;
  FStream->Seek(FStart, TkvSeekOrigin::soBeginning);
  FResetPending = false;
}

TkvBaseStream* TkvMemoryStream::CreateSubStream(int64_t start, int64_t length, bool limited) {
  return new TkvMemoryStream(FStream, start, length, limited);
}

void TkvMemoryStream::MoveStart(int64_t delta) {
  FStart += delta;
  FStream->Seek(FStart, TkvSeekOrigin::soBeginning);
}
