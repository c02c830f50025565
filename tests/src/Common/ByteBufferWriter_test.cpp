#include "src/Common/ByteBufferWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace YORB::Ulka::Engine::Common {
namespace {

TEST(ByteBufferWriterTest, PaddingForRaisesToTheNextMultiple) {
  struct Case {
    std::uint32_t value, exponent, padding;
  };
  const Case cases[] = {{0, 0, 0}, {0, 4, 0}, {0, 31, 0}, {5, 2, 3}, {8, 3, 0}, {9, 3, 7}, {1, 7, 127}};
  for (const Case& c : cases)
    EXPECT_EQ(PaddingFor(c.value, c.exponent), c.padding) << c.value << "," << c.exponent;
}

TEST(ByteBufferWriterTest, AlignedWriteMovesTheCursorAndRoundsTheLength) {
  ByteBufferWriter writer;
  EXPECT_TRUE(writer.IsEmpty());
  ASSERT_TRUE(writer.Resize(32));
  EXPECT_FALSE(writer.IsEmpty());
  const std::uint8_t five[5] = {9, 9, 9, 9, 9};
  writer.Write(five, 5);
  const std::uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  auto* at = static_cast<std::uint8_t*>(writer.WriteAligned(six, 6, 2));
  EXPECT_EQ(at, writer.Data() + 8);
  EXPECT_EQ(writer.Cursor(), 16u);
  for (int i = 5; i < 8; ++i) EXPECT_EQ(writer.Data()[i], 0) << "padding bytes keep their value";
  EXPECT_EQ(std::memcmp(at, six, 6), 0);
  EXPECT_EQ(at[6], 0);  // rounding bytes: nothing read past the source
  EXPECT_EQ(at[7], 0);
}

TEST(ByteBufferWriterTest, ReserveRewindAndResizeKeepBytes) {
  ByteBufferWriter writer;
  writer.Resize(8);
  auto* p = static_cast<std::uint8_t*>(writer.Reserve(3));
  EXPECT_EQ(p, writer.Data());
  p[0] = 42;
  EXPECT_EQ(writer.ReserveAligned(2, 2), writer.Data() + 4);
  EXPECT_EQ(writer.Cursor(), 8u);
  writer.Rewind();
  EXPECT_EQ(writer.Cursor(), 0u);
  writer.Resize(100);  // grows: old bytes stay, new ones are 0, cursor 0
  EXPECT_EQ(writer.Data()[0], 42);
  EXPECT_EQ(writer.Data()[99], 0);
  EXPECT_EQ(writer.Size(), 100u);
  writer.Free();
  EXPECT_TRUE(writer.IsEmpty());
  EXPECT_EQ(writer.Data(), nullptr);
}

TEST(ByteBufferWriterTest, WritesThatDoNotFitAreRefusedWithoutTouchingTheBuffer) {
  ByteBufferWriter writer;
  EXPECT_EQ(writer.Reserve(1), nullptr);  // no storage at all
  writer.Resize(16);
  const std::uint8_t data[20] = {7};
  EXPECT_EQ(writer.Write(data, 17), nullptr);
  EXPECT_EQ(writer.Cursor(), 0u);
  EXPECT_NE(writer.Write(data, 10), nullptr);
  EXPECT_EQ(writer.WriteAligned(data, 5, 3), nullptr);  // 16 + 8 > 16
  EXPECT_EQ(writer.Cursor(), 10u);
  EXPECT_NE(writer.Write(data, 6), nullptr);  // exactly to the end
  EXPECT_EQ(writer.Reserve(1), nullptr);
  EXPECT_NE(writer.Reserve(0), nullptr);
  EXPECT_EQ(writer.ReserveAligned(static_cast<std::size_t>(-1), 4), nullptr);  // no overflow in the rounding
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Common
