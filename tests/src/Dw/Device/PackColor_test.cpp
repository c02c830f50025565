#include "src/Dw/Device/PackColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {
namespace {

TEST(PackColorTest, ClampsTruncatesAndMapsNaNToOne) {
  std::uint32_t packed = 0;
  PackColor(packed, 1.0f, 0.5f, 0.0f, 1.0f);
  EXPECT_EQ(packed, 0xFF007FFFu);
  PackColor(packed, 2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.999f);
  std::uint8_t bytes[4];
  std::memcpy(bytes, &packed, 4);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 255);
  EXPECT_EQ(bytes[3], 254);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
