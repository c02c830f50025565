#include "Component/source/Lua/NameHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Component::Lua::GameEngine::name_hash_test {

// MurmurHash2 as published (Austin Appleby), little-endian blocks.
std::uint32_t ReferenceMurmur2(const void* key, int len, std::uint32_t seed) {
  const std::uint32_t m = 0x5bd1e995;
  const int r = 24;
  std::uint32_t h = seed ^ static_cast<std::uint32_t>(len);
  const auto* data = static_cast<const unsigned char*>(key);
  while (len >= 4) {
    std::uint32_t k;
    std::memcpy(&k, data, 4);
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
    data += 4;
    len -= 4;
  }
  switch (len) {
    case 3:
      h ^= static_cast<std::uint32_t>(data[2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= static_cast<std::uint32_t>(data[1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= data[0];
      h *= m;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

std::uint32_t ReferenceOverReversed(const std::string& text, std::uint32_t seed) {
  const std::string reversed(text.rbegin(), text.rend());
  return ReferenceMurmur2(reversed.data(), static_cast<int>(reversed.size()), seed);
}

TEST(NameHash, EqualsPublishedMurmurOverReversedBytes) {
  const struct {
    const char* text;
    std::uint32_t seed;
  } cases[] = {
      {"", 0},
      {"a", 0},
      {"ab", 0},
      {"abc", 0},
      {"abcd", 0},
      {"abcde", 0},
      {"_onInit", 0},
      {"_onFinalize", 0},
      {"\xff\x80\x7f", 0},
      {"Class:method", 7},
      {"abcdefgh", 99},
      {"\xe3\x81\x82", 0},
      {"work.lua", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    const std::string text(c.text);
    EXPECT_EQ(NameHash(text.data(), static_cast<std::uint32_t>(text.size()), c.seed),
              ReferenceOverReversed(text, c.seed))
        << text;
  }
}

// Every length up to 64 at every alignment of the first byte, over bytes
// that use all 8 bits, against the published form over a reversed copy.
TEST(NameHash, EqualsThePublishedFormOverEveryShortLengthAndAlignment) {
  constexpr std::size_t kLongest = 64;
  constexpr std::size_t kAlignments = 8;
  std::vector<unsigned char> storage(kLongest + kAlignments);
  std::uint32_t state = 0x12345678u;
  for (unsigned char& byte : storage) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<unsigned char>(state >> 24);
  }
  const std::uint32_t seeds[] = {0u, 1u, 0x9747b28cu, 0xFFFFFFFFu};
  for (std::size_t length = 0; length <= kLongest; ++length) {
    for (std::size_t offset = 0; offset < kAlignments; ++offset) {
      const std::string text(reinterpret_cast<const char*>(storage.data() + offset), length);
      for (const std::uint32_t seed : seeds) {
        ASSERT_EQ(NameHash(storage.data() + offset, static_cast<std::uint32_t>(length), seed),
                  ReferenceOverReversed(text, seed))
            << "length " << length << " offset " << offset << " seed " << seed;
      }
    }
  }
}

TEST(NameHash, EmptyTextIsZeroAndStringFormUsesSeedZero) {
  EXPECT_EQ(NameHash(Yorb::Misc::Utf8String()), 0u);
  EXPECT_EQ(NameHash(Yorb::Misc::Utf8String("ab")), ReferenceMurmur2("ba", 2, 0));
  // Five bytes: the last four form the only block, the first byte the tail.
  EXPECT_EQ(NameHash(Yorb::Misc::Utf8String("hello")), ReferenceMurmur2("olleh", 5, 0));
}

}  // namespace Component::Lua::GameEngine::name_hash_test
