#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters/RC4.h"
#include "streams/StreamExceptions.h"

namespace {

std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// The first len bytes of the key material of RFC 6229 section 2: 01 02 03 ...
std::vector<uint8_t> CountingKey(size_t length) {
  std::vector<uint8_t> key(length);
  for (size_t i = 0; i < length; ++i) key[i] = static_cast<uint8_t>(i + 1);
  return key;
}

// The keystream: RC4 over zero bytes.
std::vector<uint8_t> Keystream(const std::vector<uint8_t>& key, size_t length) {
  std::vector<uint8_t> stream(length, 0);
  TkvRC4(key).Crypt(stream);
  return stream;
}

struct KeystreamSample {
  size_t Offset;
  const char* Bytes;  // 16 keystream bytes from Offset
};

struct KeyVectors {
  const char* Name;
  std::vector<uint8_t> Key;
  std::vector<KeystreamSample> Samples;
};

void PrintTo(const KeyVectors& v, std::ostream* out) {
  *out << v.Name;
}

// From RFC 6229. The 40- and 128-bit keys at every offset the RFC lists, the others at
// some of them.
std::vector<KeyVectors> RFC6229Vectors() {
  return {
      {"Key40Bits",
       CountingKey(5),
       {{0x0000, "b2396305f03dc027ccc3524a0a1118a8"},
        {0x0010, "6982944f18fc82d589c403a47a0d0919"},
        {0x00f0, "28cb1132c96ce286421dcaadb8b69eae"},
        {0x0100, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {0x01f0, "42b7d0cdd918a8a33dd51781c81f4041"},
        {0x0200, "6459844432a7da923cfb3eb4980661f6"},
        {0x02f0, "ec10327bde2beefd18f9277680457e22"},
        {0x0300, "eb62638d4f0ba1fe9fca20e05bf8ff2b"},
        {0x03f0, "45129048e6a0ed0b56b490338f078da5"},
        {0x0400, "30abbcc7c20b01609f23ee2d5f6bb7df"},
        {0x05f0, "3294f744d8f9790507e70f62e5bbceea"},
        {0x0600, "d8729db41882259bee4f825325f5a130"},
        {0x07f0, "1eb14a0c13b3bf47fa2a0ba93ad45b8b"},
        {0x0800, "cc582f8ba9f265e2b1be9112e975d2d7"},
        {0x0bf0, "f2e30f9bd102ecbf75aaade9bc35c43c"},
        {0x0c00, "ec0e11c479dc329dc8da7968fe965681"},
        {0x0ff0, "068326a2118416d21f9d04b2cd1ca050"},
        {0x1000, "ff25b58995996707e51fbdf08b34d875"}}},
      {"Key56Bits",
       CountingKey(7),
       {{0x0000, "293f02d47f37c9b633f2af5285feb46b"},
        {0x0010, "e620f1390d19bd84e2e0fd752031afc1"},
        {0x00f0, "914f02531c9218810df60f67e338154c"},
        {0x0600, "78b272c96e42eab4c60bd914e39d06e3"},
        {0x1000, "e74b0b9731227fd37c0ec08a47ddd8b8"}}},
      {"Key64Bits",
       CountingKey(8),
       {{0x0000, "97ab8a1bf0afb96132f2f67258da15a8"},
        {0x0010, "8263efdb45c4a18684ef87e6b19e5b09"},
        {0x00f0, "9636ebc9841926f4f7d1f362bddf6e18"},
        {0x0600, "8369e1a965610be887fbd0c79162aafb"},
        {0x1000, "3fb46e2c8f0f068edce8cdcd7dfc5862"}}},
      {"Key80Bits",
       CountingKey(10),
       {{0x0000, "ede3b04643e586cc907dc21851709902"},
        {0x0010, "03516ba78f413beb223aa5d4d2df6711"},
        {0x00f0, "3cfd6cb58ee0fdde640176ad0000044d"},
        {0x0600, "8a0feddbac865a09bcd127fb562ed60a"},
        {0x1000, "08b6be45124a43e2eb77953f84dc8553"}}},
      {"Key128Bits",
       CountingKey(16),
       {{0x0000, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {0x0010, "5248c4959014126a6e8a84f11d1a9e1c"},
        {0x00f0, "065902e4b620f6cc36c8589f66432f2b"},
        {0x0100, "d39d566bc6bce3010768151549f3873f"},
        {0x01f0, "b6d1e6c4a5e4771cad79538df295fb11"},
        {0x0200, "c68c1d5c559a974123df1dbc52a43b89"},
        {0x02f0, "c5ecf88de897fd57fed301701b82a259"},
        {0x0300, "eccbe13de1fcc91c11a0b26c0bc8fa4d"},
        {0x03f0, "e7a72574f8782ae26aabcf9ebcd66065"},
        {0x0400, "bdf0324e6083dcc6d3cedd3ca8c53c16"},
        {0x05f0, "b40110c4190b5622a96116b0017ed297"},
        {0x0600, "ffa0b514647ec04f6306b892ae661181"},
        {0x07f0, "d03d1bc03cd33d70dff9fa5d71963ebd"},
        {0x0800, "8a44126411eaa78bd51e8d87a8879bf5"},
        {0x0bf0, "fabeb76028ade2d0e48722e46c4615a3"},
        {0x0c00, "c05d88abd50357f935a63c59ee537623"},
        {0x0ff0, "ff38265c1642c1abe8d3c2fe5e572bf8"},
        {0x1000, "a36a4c301ae8ac13610ccbc12256cacc"}}},
      {"Key192Bits",
       CountingKey(24),
       {{0x0000, "0595e57fe5f0bb3c706edac8a4b2db11"},
        {0x0010, "dfde31344a1af769c74f070aee9e2326"},
        {0x00f0, "b06b9b1e195d13d8f4a7995c4553ac05"},
        {0x0600, "0e317b3d1c73b9e9a4688f296d133a19"},
        {0x1000, "3cb0f3b5020a98b82af9fe154484a168"}}},
      {"Key256Bits",
       CountingKey(32),
       {{0x0000, "eaa6bd25880bf93d3f5d1e4ca2611d91"},
        {0x0010, "cfa45c9f7e714b54bdfa80027cb14380"},
        {0x00f0, "114ae344ded71b35f2e60febad727fd8"},
        {0x0600, "3e34135c79db010200767651cf263073"},
        {0x1000, "f3e4c0a2e02d1d01f7f0a74618af2b48"}}},
      {"OtherKey40Bits",
       FromHex("833222772a"),
       {{0x0000, "80ad97bdc973df8a2e879e92a497efda"},
        {0x1000, "bf42c3018c2f7c66bfde524975768115"}}},
  };
}

class RC4Vectors : public ::testing::TestWithParam<KeyVectors> {};

TEST_P(RC4Vectors, KeystreamMatchesRFC6229) {
  const std::vector<uint8_t> stream = Keystream(GetParam().Key, 0x1010);
  for (const KeystreamSample& sample : GetParam().Samples) {
    SCOPED_TRACE(sample.Offset);
    const std::vector<uint8_t> expected = FromHex(sample.Bytes);
    EXPECT_EQ(
        std::vector<uint8_t>(stream.begin() + sample.Offset, stream.begin() + sample.Offset + 16),
        expected);
  }
}

TEST_P(RC4Vectors, KeystreamContinuesAcrossPieces) {
  const std::vector<uint8_t> whole = Keystream(GetParam().Key, 0x1010);
  for (size_t piece : {1, 7, 16, 255, 256, 1000}) {
    SCOPED_TRACE(piece);
    std::vector<uint8_t> stream(whole.size(), 0);
    TkvRC4 rc4(GetParam().Key);
    for (size_t pos = 0; pos < stream.size(); pos += piece) {
      rc4.Crypt(std::span(stream).subspan(pos, std::min(piece, stream.size() - pos)));
    }
    EXPECT_EQ(stream, whole);
  }
}

INSTANTIATE_TEST_SUITE_P(RC4, RC4Vectors, ::testing::ValuesIn(RFC6229Vectors()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RC4, EncryptsText) {
  // The widely published example: key "Key", plaintext "Plaintext".
  const std::string key = "Key";
  std::vector<uint8_t> data = {'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
  TkvRC4::Apply(std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()), data);
  EXPECT_EQ(data, FromHex("bbf316e8d940af0ad3"));
}

TEST(RC4, DecryptingWithTheSameKeyGivesThePlainBytesBack) {
  const std::vector<uint8_t> key = FromHex("0123456789abcdef0123456789abcdef");
  std::vector<uint8_t> plain(1000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31);
  std::vector<uint8_t> data = plain;
  TkvRC4::Apply(key, data);
  EXPECT_NE(data, plain);
  TkvRC4::Apply(key, data);
  EXPECT_EQ(data, plain);
}

TEST(RC4, CryptIntoAnotherBufferLeavesTheInputAlone) {
  const std::vector<uint8_t> key = CountingKey(5);
  const std::vector<uint8_t> input(32, 0);
  std::vector<uint8_t> output(input.size());
  TkvRC4(key).Crypt(input, output.data());
  EXPECT_EQ(input, std::vector<uint8_t>(32, 0));
  EXPECT_EQ(output, Keystream(key, 32));
}

TEST(RC4, AcceptsKeysOfOneTo256Bytes) {
  for (size_t length : {size_t{1}, size_t{255}, size_t{256}}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> data(8, 0);
    EXPECT_NO_THROW(TkvRC4::Apply(CountingKey(length), data));
  }
}

TEST(RC4, KeyIsRepeatedOverTheSchedule) {
  // The schedule cycles through the key, so a short key acts like itself repeated to 256
  // bytes; this also shows a key of the largest length taking part byte for byte.
  EXPECT_EQ(Keystream({0x5a}, 64), Keystream(std::vector<uint8_t>(256, 0x5a), 64));
  std::vector<uint8_t> repeated;
  for (int i = 0; i < 128; ++i) repeated.insert(repeated.end(), {1, 2});
  EXPECT_EQ(Keystream({1, 2}, 64), Keystream(repeated, 64));
  repeated.back() ^= 1;
  EXPECT_NE(Keystream({1, 2}, 64), Keystream(repeated, 64));
}

TEST(RC4, RejectsEmptyAndOverlongKeys) {
  for (size_t length : {size_t{0}, size_t{257}, size_t{1000}}) {
    SCOPED_TRACE(length);
    const std::vector<uint8_t> key(length, 1);
    try {
      TkvRC4 rc4(key);
      ADD_FAILURE() << "no exception";
    } catch (const ExInvalidKeyLen& e) {
      EXPECT_STREQ(e.what(), "RC4: Invalid key length");
    }
  }
}

}  // namespace
