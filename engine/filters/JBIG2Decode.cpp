#include "filters/JBIG2Decode.h"

#include <cstdlib>
#include <cstring>

#include "filters/Jbig2Library.h"
#include "streams/Stream.h"

namespace {

// An allocator for the library that refuses to hand out more than a budget, so that the
// sizes a file declares cannot exhaust the machine. Each block carries its size in front.
struct TBudgetAllocator {
  Jbig2Allocator Base;  // first, so that the library's pointer converts back
  size_t Used = 0;
  size_t Limit = TkvJBIG2Decode::kMemoryLimit;
};

constexpr size_t kHeader = alignof(std::max_align_t);

TBudgetAllocator& Budget(Jbig2Allocator* allocator) {
  return *reinterpret_cast<TBudgetAllocator*>(allocator);
}

size_t& BlockSize(void* block) {
  return *static_cast<size_t*>(block);
}

void* Allocate(Jbig2Allocator* allocator, size_t size) {
  TBudgetAllocator& budget = Budget(allocator);
  if (size > budget.Limit - budget.Used) return nullptr;
  void* block = std::malloc(size + kHeader);
  if (!block) return nullptr;
  BlockSize(block) = size;
  budget.Used += size;
  return static_cast<char*>(block) + kHeader;
}

void Free(Jbig2Allocator* allocator, void* p) {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  Budget(allocator).Used -= BlockSize(block);
  std::free(block);
}

void* Reallocate(Jbig2Allocator* allocator, void* p, size_t size) {
  if (!p) return Allocate(allocator, size);
  TBudgetAllocator& budget = Budget(allocator);
  void* block = static_cast<char*>(p) - kHeader;
  size_t old = BlockSize(block);
  if (size > old && size - old > budget.Limit - budget.Used) return nullptr;
  void* grown = std::realloc(block, size + kHeader);
  if (!grown) return nullptr;
  BlockSize(grown) = size;
  budget.Used = budget.Used - old + size;
  return static_cast<char*>(grown) + kHeader;
}

// The library reports damage through this; the decode goes on with what it has.
void Quiet(void*, const char*, Jbig2Severity, uint32_t) {}

// A context for embedded data, as jbig2_ctx_new makes it: the header's version goes along.
Jbig2Ctx* NewContext(const TkvJbig2Library& jbig2, Jbig2Allocator* allocator,
                     Jbig2GlobalCtx* globalCtx) {
  return jbig2.ContextNew(allocator, JBIG2_OPTIONS_EMBEDDED, globalCtx, Quiet, nullptr,
                          JBIG2_VERSION_MAJOR, JBIG2_VERSION_MINOR);
}

// Feeds the stream to the context until it ends or the library gives up on the data.
void Feed(const TkvJbig2Library& jbig2, Jbig2Ctx* ctx, TkvStream& stream) {
  unsigned char chunk[TkvJBIG2Decode::kChunkSize];
  for (int got; (got = stream.ReadBuffer(chunk, static_cast<int>(sizeof chunk))) > 0;) {
    if (jbig2.DataIn(ctx, chunk, static_cast<size_t>(got)) < 0) return;
  }
}

}  // namespace

bool TkvJBIG2Decode::Decode(TkvStream& data, TkvStream* globals, uint8_t polarity,
                            std::vector<uint8_t>& rows) {
  rows.clear();
  const TkvJbig2Library& jbig2 = TkvJbig2Library::Get();
  TBudgetAllocator allocator;
  allocator.Base = {Allocate, Free, Reallocate};

  Jbig2GlobalCtx* globalCtx = nullptr;
  if (globals) {
    Jbig2Ctx* ctx = NewContext(jbig2, &allocator.Base, nullptr);
    if (ctx) {
      Feed(jbig2, ctx, *globals);
      globalCtx = jbig2.MakeGlobalContext(ctx);
    }
  }

  Jbig2Ctx* ctx = NewContext(jbig2, &allocator.Base, globalCtx);
  bool gotPage = false;
  if (ctx) {
    Feed(jbig2, ctx, data);
    jbig2.CompletePage(ctx);
    // Embedded data describes one page; any further page is released unread.
    while (Jbig2Image* page = jbig2.PageOut(ctx)) {
      if (!gotPage && page->width > 0 && page->height > 0 && page->width <= INT32_MAX &&
          page->height <= INT32_MAX) {
        size_t rowBytes = (static_cast<size_t>(page->width) + 7) / 8;
        rows.resize(rowBytes * page->height);
        const uint8_t flip = polarity ? 0xFF : 0x00;
        for (uint32_t y = 0; y < page->height; ++y) {
          const uint8_t* from = page->data + static_cast<size_t>(y) * page->stride;
          uint8_t* to = rows.data() + static_cast<size_t>(y) * rowBytes;
          for (size_t i = 0; i < rowBytes; ++i) to[i] = from[i] ^ flip;
        }
        FWidth = static_cast<int>(page->width);
        FHeight = static_cast<int>(page->height);
        gotPage = true;
      }
      jbig2.ReleasePage(ctx, page);
    }
    jbig2.ContextFree(ctx);
  }
  if (globalCtx) jbig2.GlobalContextFree(globalCtx);
  return gotPage;
}
