// Reference counting of streams shared by stream objects, and the chunked stream copy.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "objects/PDNull.h"
#include "objects/PDStream.h"
#include "streams/MemoryStream.h"
#include "streams/StreamAdapter.h"
#include "streams/StreamExceptions.h"

namespace {

// A stream over a string that reports its destruction.
class TracedStream : public TkvMemoryStream {
 public:
  TracedStream(TkvMemoryDataStream* data, bool* destroyed)
      : TkvMemoryStream(data, 0, data->Size(), false), FDestroyed(destroyed) {}

 protected:
  ~TracedStream() override { *FDestroyed = true; }

 private:
  bool* FDestroyed;
};

// A data stream whose writes accept fewer bytes than asked once full.
class ShortWriteStream : public TkvMemoryDataStream {
 public:
  explicit ShortWriteStream(int64_t capacity) : FCapacity(capacity) {}
  int64_t Write(const void* buffer, int64_t count) override {
    int64_t room = std::max<int64_t>(0, FCapacity - Size());
    return TkvMemoryDataStream::Write(buffer, std::min(count, room));
  }

 private:
  int64_t FCapacity;
};

}  // namespace

TEST(StreamLifetimeTest, CloneKeepsTheDataStreamAlive) {
  TkvMemoryDataStream data(std::string_view("payload"));
  bool destroyed = false;
  auto stream = std::make_unique<TkvPDStream>(
      TkvRefPtr<TkvStream>::Adopt(new TracedStream(&data, &destroyed)),
      std::make_unique<TkvPDDictionary>(nullptr));
  auto clone = stream->Clone();
  stream.reset();
  EXPECT_FALSE(destroyed) << "the clone still holds a reference";
  EXPECT_EQ(static_cast<TkvPDStream&>(*clone).ReadAll(), "payload");
  clone.reset();
  EXPECT_TRUE(destroyed);
}

TEST(StreamLifetimeTest, CloneOwnsItsDictionaryCopy) {
  TkvMemoryDataStream data(std::string_view("x"));
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  dict->Add("Length", std::make_unique<TkvPDNull>());
  TkvPDStream stream(TkvRefPtr<TkvStream>::Adopt(new TkvMemoryStream(&data, 0, 1, true)),
                     std::move(dict), 7, 0);
  auto clone = stream.Clone();
  auto& copy = static_cast<TkvPDStream&>(*clone);
  EXPECT_EQ(copy.ObjNum(), 7);
  EXPECT_EQ(copy.DataStream(), stream.DataStream());
  EXPECT_NE(copy.Dict(), stream.Dict());
  copy.Dict()->Remove("Length");
  EXPECT_EQ(stream.Dict()->Count(), 1);
}

TEST(StreamLifetimeTest, ResetWithoutDataRaisesInvalidStream) {
  TkvPDStream stream(nullptr);
  EXPECT_THROW(stream.ResetData(), ExInvalidStream);
  try {
    stream.ResetData();
  } catch (const ExInvalidStream& e) {
    EXPECT_STREQ(e.what(), "Invalid Stream");
  }
}

TEST(StreamAdapterTest, CopiesInChunksOfAtMostOneMegabyte) {
  constexpr int64_t kSize = 3 * TkvStreamAdapter::kMaxChunk;
  TkvMemoryDataStream source(std::vector<uint8_t>(static_cast<size_t>(kSize), 0x5A));
  TkvMemoryDataStream target;
  int64_t read = -1, written = -1;
  TkvStreamAdapter adapter(&source);
  EXPECT_EQ(adapter.CopyTo(&target, kSize, &read, &written), TkvStreamAdapter::TkvCopyResult::crOk);
  EXPECT_EQ(read, kSize);
  EXPECT_EQ(written, kSize);
  EXPECT_EQ(target.Size(), kSize);
}

TEST(StreamAdapterTest, EndsAtTheSourcesEndAndFailsOnShortWrites) {
  TkvMemoryDataStream source(std::string_view("0123456789"));
  TkvMemoryDataStream target;
  int64_t read = 0, written = 0;
  EXPECT_EQ(TkvStreamAdapter(&source).CopyTo(&target, 100, &read, nullptr),
            TkvStreamAdapter::TkvCopyResult::crOk);
  EXPECT_EQ(read, 10);

  source.Seek(0, TkvSeekOrigin::soBeginning);
  ShortWriteStream small(4);
  EXPECT_EQ(TkvStreamAdapter(&source).CopyTo(&small, 10, &read, &written),
            TkvStreamAdapter::TkvCopyResult::crFail);
  EXPECT_EQ(read, 10);
  EXPECT_EQ(written, 4);
}
