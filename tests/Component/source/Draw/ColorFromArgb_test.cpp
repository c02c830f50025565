#include "Component/source/Draw/ColorFromArgb.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace Component::Draw::color_from_argb_test {

TEST(ColorFromArgbTest, BytesBecomeRedGreenBlueAlpha) {
  struct Case {
    std::uint32_t argb;
    std::array<float, 4> rgba;
  };
  const Case cases[] = {
      {0x00000000u, {0.0f, 0.0f, 0.0f, 0.0f}},
      {0xFFFFFFFFu, {1.0f, 1.0f, 1.0f, 1.0f}},
      {0x80FF0000u, {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
      {0x0000FF00u, {0.0f, 1.0f, 0.0f, 0.0f}},
      {0x01020304u, {2.0f / 255.0f, 3.0f / 255.0f, 4.0f / 255.0f, 1.0f / 255.0f}},
  };
  for (const Case& c : cases) {
    const std::array<float, 4> got = ColorFromArgb(c.argb);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(got[i], c.rgba[i]) << std::hex << c.argb << " channel " << i;
    }
  }
  static_assert(ColorFromArgb(0xFF000000u)[3] == 1.0f, "usable in constant expressions");
}

}  // namespace Component::Draw::color_from_argb_test
