#include "streams/EmbededStream.h"

TkvEmbededStream::TkvEmbededStream(TkvRefPtr<TkvStream> source, bool limited, int count)
    : FSource(std::move(source)), FRemaining(count), FLimited(limited) {}

int TkvEmbededStream::GetChar() {
  if (FLimited && FRemaining <= 0) return -1;
  --FRemaining;
  return FSource->GetChar();
}

int TkvEmbededStream::PeekChar() {
  if (FLimited && FRemaining <= 0) return -1;
  return FSource->PeekChar();
}
