#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "filters/MD5.h"

namespace {

std::string Hex(const TkvMD5::TDigest& digest) {
  std::string out;
  char pair[3];
  for (uint8_t b : digest) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    out += pair;
  }
  return out;
}

struct DigestCase {
  std::string Message;
  const char* Digest;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase kRFC1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Messages whose lengths sit around the block size (64) and the 56-byte point where the
// padding no longer fits into the last block. Reference digests from Python's hashlib.
std::string PatternMessage(size_t length) {
  std::string message(length, '\0');
  for (size_t i = 0; i < length; ++i) message[i] = static_cast<char>((i * 7 + 3) % 256);
  return message;
}

struct BoundaryCase {
  size_t Length;
  const char* Digest;
};

const BoundaryCase kBoundaries[] = {
    {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
    {57, "1c805dd236c35cab25fcb1bc73802c51"},  {63, "a62f6d59e837867693f042f5b8f5a236"},
    {64, "7160b8fb5e9e4023d549c3971fbaeead"},  {65, "70bd662e7aefbda85a0f7244167b7897"},
    {119, "e84905d4214f4d1ca56c2cdcc152b143"}, {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc"},
    {127, "acce2474d6cc8302120d09c818d17ef7"}, {128, "10b2da1a82f16d99a81a7203fe9f02cb"},
    {129, "03fefbbcebe2959cf2270241aafe0250"},
};

TEST(MD5, RFC1321TestSuiteInOneCall) {
  for (const DigestCase& c : kRFC1321Suite) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(Hex(TkvMD5::Digest(c.Message)), c.Digest);
  }
}

TEST(MD5, RFC1321TestSuiteFedInEveryPieceSize) {
  for (const DigestCase& c : kRFC1321Suite) {
    for (size_t piece = 1; piece <= c.Message.size(); ++piece) {
      SCOPED_TRACE(c.Message + " in pieces of " + std::to_string(piece));
      TkvMD5 md5;
      for (size_t pos = 0; pos < c.Message.size(); pos += piece) {
        md5.Update(std::string_view(c.Message).substr(pos, piece));
      }
      EXPECT_EQ(Hex(md5.Final()), c.Digest);
    }
  }
}

TEST(MD5, LengthsAroundTheBlockAndPaddingBoundaries) {
  for (const BoundaryCase& c : kBoundaries) {
    SCOPED_TRACE(c.Length);
    const std::string message = PatternMessage(c.Length);
    EXPECT_EQ(Hex(TkvMD5::Digest(message)), c.Digest);
    // Split at every point: the buffered tail must join the next piece correctly.
    for (size_t split = 0; split <= message.size(); ++split) {
      TkvMD5 md5;
      md5.Update(std::string_view(message).substr(0, split));
      md5.Update(std::string_view(message).substr(split));
      ASSERT_EQ(Hex(md5.Final()), c.Digest) << "split at " << split;
    }
  }
}

TEST(MD5, AMillionTimesTheLetterA) {
  const std::string thousand(1000, 'a');
  TkvMD5 md5;
  for (int i = 0; i < 1000; ++i) md5.Update(thousand);
  EXPECT_EQ(Hex(md5.Final()), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5, FinalStartsANewDigest) {
  TkvMD5 md5;
  md5.Update("message digest");
  EXPECT_EQ(Hex(md5.Final()), "f96b697d7cb7938d525a2f31aaf161d0");
  md5.Update("abc");
  EXPECT_EQ(Hex(md5.Final()), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(md5.Final()), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5, EmptyPiecesChangeNothing) {
  TkvMD5 md5;
  md5.Update("a");
  md5.Update(std::string_view());
  md5.Update(std::span<const uint8_t>());
  md5.Update("bc");
  EXPECT_EQ(Hex(md5.Final()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5, InitDiscardsWhatWasFedBefore) {
  TkvMD5 md5;
  md5.Update(PatternMessage(100));
  md5.Init();
  md5.Update("abc");
  EXPECT_EQ(Hex(md5.Final()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5, ByteSpansAndTextGiveTheSameDigest) {
  const std::string message = PatternMessage(200);
  const std::vector<uint8_t> bytes(message.begin(), message.end());
  EXPECT_EQ(TkvMD5::Digest(bytes), TkvMD5::Digest(message));
}

}  // namespace
