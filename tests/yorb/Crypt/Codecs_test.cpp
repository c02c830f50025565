#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "yorb/Crypt/ShuffleString.h"
#include "yorb/Crypt/SimpleString.h"

using Yorb::Crypt::CryptInterface;
using Yorb::Crypt::ShuffleString;
using Yorb::Crypt::ShuffleStringSettings;
using Yorb::Crypt::SimpleString;

namespace {

std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

TEST(SimpleString, EdgeCases) {
  const SimpleString codec;
  const CryptInterface& crypt = codec;
  std::uint8_t out[8] = {};
  EXPECT_EQ(crypt.Encode("", 0, out, 1), 1);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(crypt.Decode(out, 1, out + 4, 4), 0);
  const std::uint8_t marked[] = {0xFF, 'a'};
  EXPECT_EQ(crypt.Encode(marked, 2, out, 8), -1);
  EXPECT_EQ(crypt.Decode("ab", 2, out, 8), -1);
  EXPECT_EQ(crypt.Encode(nullptr, 2, out, 8), -1);
  EXPECT_EQ(crypt.Decode(nullptr, 2, out, 8), -1);
  EXPECT_EQ(crypt.Encode("abc", 3, out, 3), -2);  // one byte short
  EXPECT_EQ(crypt.Encode("abc", 3, nullptr, 0), 4);
  std::uint8_t untouched = 0x11;
  EXPECT_EQ(crypt.Encode("abc", 3, &untouched, 0), -2);
  EXPECT_EQ(untouched, 0x11);
  EXPECT_EQ(crypt.Encode("abc", 3, out, 4), 4);
  EXPECT_EQ(out[1], 'a' ^ codec.GetSettings().key);
  EXPECT_EQ(crypt.Decode(out, 4, nullptr, 0), 3);
  EXPECT_EQ(crypt.Decode(out, 4, out, 2), -2);
  // In place: the text moves one byte towards the start.
  EXPECT_EQ(crypt.Decode(out, 4, out, 3), 3);
  EXPECT_EQ(std::memcmp(out, "abc", 3), 0);
}

TEST(SimpleString, RoundTripsEveryLength) {
  std::mt19937 rng(11);
  const SimpleString codec;
  for (std::size_t n = 0; n <= 300; ++n) {
    std::vector<std::uint8_t> text = RandomBytes(rng, n);
    if (n > 0 && text[0] == 0xFF) text[0] = 0;
    text.reserve(1);  // a real pointer also for the empty text
    std::vector<std::uint8_t> encoded(n + 1);
    ASSERT_EQ(codec.Encode(text.data(), n, encoded.data(), n + 1), static_cast<int>(n + 1));
    std::vector<std::uint8_t> decoded(n);
    ASSERT_EQ(codec.Decode(encoded.data(), n + 1, decoded.data(), n), static_cast<int>(n));
    ASSERT_EQ(decoded, text);
  }
}

TEST(ShuffleString, EdgeCases) {
  const ShuffleString codec;
  std::uint8_t data[] = {'a', 'b', 'c'};
  EXPECT_EQ(codec.Decode(data, 3, data, 3), -1);  // no marker: untouched
  EXPECT_EQ(std::memcmp(data, "abc", 3), 0);
  const std::uint8_t ending[] = {'a', 0xF1};
  std::uint8_t out[16];
  EXPECT_EQ(codec.Encode(ending, 2, out, 16), -1);
  EXPECT_EQ(codec.Encode(nullptr, 2, out, 16), -1);
  EXPECT_EQ(codec.Encode("abc", 3, nullptr, 0), 4);
  EXPECT_EQ(codec.Encode("abc", 3, out, 3), -2);
  ASSERT_EQ(codec.Encode("abc", 3, out, 4), 4);
  EXPECT_EQ(out[3], 0xF1);
  EXPECT_EQ(codec.Decode(out, 4, nullptr, 0), 3);
  EXPECT_EQ(codec.Decode(out, 4, out, 2), -2);
  EXPECT_EQ(codec.Decode(nullptr, 4, out, 8), -1);
}

TEST(ShuffleString, LengthTwoUsesTheFirstKeyWordAndSwaps) {
  const ShuffleString codec;
  std::uint16_t first, second;
  codec.KeyWords(2, first, second);
  std::uint8_t out[3];
  ASSERT_EQ(codec.Encode("xy", 2, out, 3), 3);
  EXPECT_EQ(out[0], static_cast<std::uint8_t>('y' ^ (first >> 8)));
  EXPECT_EQ(out[1], static_cast<std::uint8_t>('x' ^ (first & 0xFF)));
  EXPECT_EQ(out[2], 0xF1);
}

TEST(ShuffleString, KnownBlockFromTheSettings) {
  // The pattern and exchange for n = 6 with the documented key rule.
  const ShuffleString codec;
  std::uint16_t k1, k2;
  codec.KeyWords(6, k1, k2);
  const ShuffleStringSettings& s = codec.GetSettings();
  EXPECT_EQ(k1, static_cast<std::uint16_t>(6u * s.multiplier));
  EXPECT_EQ(k2, static_cast<std::uint16_t>(~((std::uint32_t{k1} + s.increment) >> (k1 & s.shiftMask))));
  const std::uint8_t text[6] = {0, 1, 2, 3, 4, 5};
  std::uint8_t pattern[6];
  for (int i = 0; i < 6; ++i) {
    const std::uint16_t key = (i / 2) % 2 == 0 ? k1 : k2;
    pattern[i] = static_cast<std::uint8_t>(text[i] ^ (i % 2 == 0 ? key & 0xFF : key >> 8));
  }
  const std::uint8_t expected[7] = {pattern[5], pattern[1], pattern[3], pattern[2],
                                    pattern[4], pattern[0], 0xF1};
  std::uint8_t out[7];
  ASSERT_EQ(codec.Encode(text, 6, out, 7), 7);
  EXPECT_EQ(std::memcmp(out, expected, 7), 0);
}

TEST(ShuffleString, RoundTripsEveryLengthInPlaceAndApart) {
  std::mt19937 rng(5);
  const ShuffleString codec;
  for (std::size_t n = 0; n <= 300; ++n) {
    std::vector<std::uint8_t> text = RandomBytes(rng, n);
    if (n > 0 && text[n - 1] == 0xF1) text[n - 1] = 0;
    std::vector<std::uint8_t> buffer(text);
    buffer.resize(n + 1);
    ASSERT_EQ(codec.Encode(buffer.data(), n, buffer.data(), n + 1), static_cast<int>(n + 1));
    ASSERT_EQ(buffer[n], 0xF1);
    if (n >= 4) {
      ASSERT_NE(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n), text) << n;
    }
    std::vector<std::uint8_t> apart(n);
    ASSERT_EQ(codec.Decode(buffer.data(), n + 1, apart.data(), n), static_cast<int>(n));
    ASSERT_EQ(apart, text) << n;
    ASSERT_EQ(codec.Decode(buffer.data(), n + 1, buffer.data(), n + 1), static_cast<int>(n));
    ASSERT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n), text) << n;
  }
}

}  // namespace
