#include "Component/source/Lua/SameBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Component::Lua::GameEngine::same_bytes_test {

// Every length up to 64 at every alignment of both runs: equal runs, and
// runs that differ in one byte at each place (by one bit and by all bits),
// against memcmp. The runs sit inside larger buffers whose other bytes
// differ, so a read past either end of a run would be seen.
TEST(SameBytes, AgreesWithMemcmpOverEveryShortLengthAndAlignment) {
  constexpr std::uint32_t kLongest = 64;
  constexpr std::uint32_t kAlignments = 8;
  constexpr std::uint32_t kMargin = 16;
  std::vector<char> left(kMargin + kAlignments + kLongest + kMargin, 'L');
  std::vector<char> right(left.size(), 'R');
  const unsigned char flips[] = {0x01, 0x80, 0xFF};
  for (std::uint32_t length = 0; length <= kLongest; ++length) {
    for (std::uint32_t a = 0; a < kAlignments; ++a) {
      for (std::uint32_t b = 0; b < kAlignments; ++b) {
        char* x = left.data() + kMargin + a;
        char* y = right.data() + kMargin + b;
        for (std::uint32_t i = 0; i < length; ++i)
          x[i] = y[i] = static_cast<char>('a' + (i * 7 + length) % 26);
        ASSERT_TRUE(SameBytes(x, y, length)) << "length " << length << " alignments " << a << "," << b;
        for (std::uint32_t i = 0; i < length; ++i) {
          for (const unsigned char flip : flips) {
            y[i] = static_cast<char>(y[i] ^ flip);
            ASSERT_EQ(SameBytes(x, y, length), std::memcmp(x, y, length) == 0)
                << "length " << length << " differing at " << i << " alignments " << a << "," << b;
            y[i] = static_cast<char>(y[i] ^ flip);
          }
        }
        std::memset(x, 'L', length);
        std::memset(y, 'R', length);
      }
    }
  }
}

}  // namespace Component::Lua::GameEngine::same_bytes_test
