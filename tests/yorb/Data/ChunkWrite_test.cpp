#include "yorb/Data/ChunkWrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Yorb::Data::chunk_write_test {

using ByteChunks = ChunkWrite<std::uint8_t, std::uint16_t>;
using Bytes = std::vector<std::uint8_t>;

struct ChunkCase {
  const char* what;
  bool bigEndian;
  Bytes expected;
};

class ChunkWriteOrder : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkWriteOrder, WritesTagLengthAndText) {
  const ChunkCase& c = GetParam();
  ByteChunks out(c.bigEndian, 0);
  // A three-character text with its terminating NUL.
  out.WriteChunk("T", "abc", 4);
  EXPECT_EQ(out.GetBytes(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkWriteOrder,
    ::testing::Values(ChunkCase{"little-endian", false, Bytes{'T', 4, 0, 'a', 'b', 'c', 0}},
                      ChunkCase{"big-endian", true, Bytes{'T', 0, 4, 'a', 'b', 'c', 0}}));

TEST(ChunkWrite, ALengthPastSixteenBitsKeepsItsLowBitsInFieldAndData) {
  constexpr std::size_t kLength = 65536 + 5;
  const std::vector<std::uint8_t> data(kLength, 0x5A);
  for (const bool bigEndian : {false, true}) {
    ByteChunks out(bigEndian, 0);
    out.WriteChunk("L", data.data(), kLength);
    ASSERT_EQ(out.GetSize(), 1u + 2u + 5u) << bigEndian;
    EXPECT_EQ(out.GetBytes()[0], 'L');
    EXPECT_EQ(out.GetBytes()[bigEndian ? 2 : 1], 5);
    EXPECT_EQ(out.GetBytes()[bigEndian ? 1 : 2], 0);
  }
}

TEST(ChunkWrite, ChunksFollowOneAnotherAndSixteenBitValuesFollowTheOrder) {
  ByteChunks little(false, 64);
  little.WriteChunk("I", "7", 2);
  little.WriteU16(0x12345);
  little.WriteChunk("L", "", 1);
  EXPECT_EQ(little.GetBytes(), (Bytes{'I', 2, 0, '7', 0, 0x45, 0x23, 'L', 1, 0, 0}));

  ByteChunks big(true, 0);
  big.WriteU16(0xBEEF);
  EXPECT_EQ(big.GetBytes(), (Bytes{0xBE, 0xEF}));
}

}  // namespace Yorb::Data::chunk_write_test
