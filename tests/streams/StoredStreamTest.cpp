// Streams over stored bytes: file streams, memory streams, embedded views.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "streams/EmbededStream.h"
#include "streams/FileStream.h"
#include "streams/MemoryStream.h"

namespace {

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + i % 26);
  return bytes;
}

template <typename T>
TkvRefPtr<T> Own(T* stream) {
  return TkvRefPtr<T>::Adopt(stream);
}

}  // namespace

TEST(FileStreamTest, LimitedSubStreams) {
  TestSupport::MemoryFile file(Pattern(1000));
  struct Case {
    int64_t Start, Length;
    size_t Expected;
  };
  for (Case c : {Case{0, 0, 0}, Case{10, 300, 300}, Case{900, 300, 100}, Case{0, 256, 256},
                 Case{1000, 5, 0}, Case{2000, 5, 0}}) {
    auto sub = Own(file.Stream()->CreateSubStream(c.Start, c.Length, true));
    std::string bytes = TestSupport::ReadAllChars(*sub);
    EXPECT_EQ(bytes.size(), c.Expected) << c.Start << "+" << c.Length;
    EXPECT_EQ(bytes, Pattern(1000).substr(std::min<size_t>(c.Start, 1000), c.Expected));
  }
}

TEST(FileStreamTest, ThreeHundredBytesComeInTwoChunksThenEnd) {
  TestSupport::MemoryFile file(Pattern(1000));
  auto sub = Own(file.Stream()->CreateSubStream(0, 300, true));
  sub->Reset();
  for (int i = 0; i < 300; ++i) ASSERT_GE(sub->GetChar(), 0) << i;
  EXPECT_EQ(sub->PeekChar(), -1);
  EXPECT_EQ(sub->GetChar(), -1);
  EXPECT_EQ(sub->GetChar(), -1);
}

TEST(FileStreamTest, InterleavedSubStreamsReturnTheirOwnBytes) {
  std::string data = Pattern(2000);
  TestSupport::MemoryFile file(data);
  auto base = file.Stream();
  auto a = Own(base->CreateSubStream(0, 700, true));
  auto b = Own(base->CreateSubStream(1000, 700, true));
  a->Reset();
  b->Reset();
  std::string fromA, fromB;
  for (int i = 0; i < 700; ++i) {
    fromA += static_cast<char>(a->GetChar());
    fromB += static_cast<char>(b->GetChar());
  }
  EXPECT_EQ(fromA, data.substr(0, 700));
  EXPECT_EQ(fromB, data.substr(1000, 700));
}

TEST(FileStreamTest, PositionPeekSeekAndBulkReads) {
  std::string data = Pattern(600);
  TestSupport::MemoryFile file(data);
  auto stream = file.Stream();
  stream->Reset();
  EXPECT_EQ(stream->GetPosition(), 0);
  EXPECT_EQ(stream->PeekChar(), 'A');
  EXPECT_EQ(stream->GetPosition(), 0) << "peeking does not move";
  EXPECT_EQ(stream->GetChar(), 'A');
  EXPECT_EQ(stream->GetPosition(), 1);
  uint8_t buffer[400];
  EXPECT_EQ(stream->ReadBuffer(buffer, 400), 400);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 400), data.substr(1, 400));
  EXPECT_EQ(stream->GetPosition(), 401);
  stream->Seek(590, TkvSeekOrigin::soBeginning);
  EXPECT_EQ(stream->GetPosition(), 590);
  EXPECT_EQ(stream->ReadBuffer(buffer, 400), 10);
  EXPECT_EQ(stream->GetChar(), -1);
  stream->Reset();
  EXPECT_EQ(stream->GetChar(), 'A');
}

TEST(FileStreamTest, MoveStartReadsFromTheNewStart) {
  TestSupport::MemoryFile file("0123456789");
  auto sub = Own(file.Stream()->CreateSubStream(2, 5, true));
  sub->MoveStart(3);
  EXPECT_EQ(sub->GetStart(), 5);
  EXPECT_EQ(TestSupport::ReadAllChars(*sub), "56789");
}

TEST(MemoryStreamTest, WindowsOverADataStream) {
  TkvMemoryDataStream data(std::string_view("hello world"));
  auto whole = Own(new TkvMemoryStream(&data, 0, data.Size(), false));
  EXPECT_EQ(TestSupport::ReadAllChars(*whole), "hello world");
  auto window = Own(whole->CreateSubStream(6, 3, true));
  EXPECT_EQ(TestSupport::ReadAllChars(*window), "wor");
  window->Reset();
  EXPECT_EQ(window->PeekChar(), 'w');
  EXPECT_EQ(window->GetChar(), 'w');
  EXPECT_EQ(window->GetPosition(), 7);
  auto empty = Own(whole->CreateSubStream(3, 0, true));
  empty->Reset();
  EXPECT_EQ(empty->GetChar(), -1);
}

TEST(MemoryStreamTest, WritesGrowTheDataStream) {
  auto stream = Own(new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>()));
  EXPECT_EQ(stream->WriteString("abc"), 3);
  EXPECT_EQ(stream->WriteByte('d'), 1);
  EXPECT_EQ(stream->GetSize(), 4);
  EXPECT_EQ(TestSupport::ReadAllChars(*stream), "abcd");
}

TEST(StreamTest, ReadLine) {
  struct Case {
    const char* Input;
    std::vector<std::string> Lines;
  };
  for (const Case& c : {Case{"a\nb", {"a", "b"}}, Case{"a\r\nb\r\n", {"a", "", "b", ""}},
                        Case{"a\rb\n", {"a\rb", ""}}, Case{"a\rb", {"a\rb"}}, Case{"", {}},
                        Case{"abcdef", {"abc", "def"}}}) {
    TestSupport::MemoryFile file(c.Input);
    auto stream = file.Stream();
    stream->Reset();
    std::vector<std::string> lines;
    std::string line;
    while (stream->PeekChar() >= 0) {
      stream->ReadLine(line, 3);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.Lines) << c.Input;
  }
}

TEST(StreamTest, CopyFromCopiesTheWholeSource) {
  TestSupport::MemoryFile source(Pattern(5000));
  auto target = Own(new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>()));
  auto from = source.Stream();
  from->Reset();
  EXPECT_EQ(target->CopyFrom(from.Get(), 10), 5000);
  EXPECT_EQ(TestSupport::ReadAllChars(*target), Pattern(5000));
}

TEST(EmbededStreamTest, LimitedViewCountsDown) {
  TestSupport::MemoryFile file(Pattern(100));
  auto source = file.Stream();
  source->Reset();
  auto view = Own(new TkvEmbededStream(source, true, 10));
  EXPECT_EQ(view->GetKind(), TkvStreamKind::skOther);
  std::string bytes;
  for (int expected = 10; expected > 0; --expected) {
    EXPECT_EQ(view->GetSize(), expected);
    EXPECT_EQ(view->PeekChar(), 'A' + (10 - expected));
    bytes += static_cast<char>(view->GetChar());
  }
  EXPECT_EQ(view->GetSize(), 0);
  EXPECT_EQ(view->GetChar(), -1);
  EXPECT_EQ(view->PeekChar(), -1);
  EXPECT_EQ(bytes, Pattern(10));
  EXPECT_EQ(source->GetChar(), 'K') << "the source stands after the viewed bytes";
}

TEST(EmbededStreamTest, UnlimitedViewReadsToTheSourcesEnd) {
  TestSupport::MemoryFile file("xyz");
  auto source = file.Stream();
  source->Reset();
  auto view = Own(new TkvEmbededStream(source, false, 0));
  uint8_t buffer[8];
  EXPECT_EQ(view->ReadBuffer(buffer, 8), 3);
  EXPECT_EQ(view->CreateSubStream(0, 1, true), nullptr);
}
