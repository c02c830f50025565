#include "platform/Shell/BitmapPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Platform {
namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A bitmap written by hand from the format's public description. Pixel
// (x, y), top row first, has red = 10 * x + 1, green = 20 * y + 2, blue = 3.
Bytes MakeBitmap(int width, int height, int bits, bool fileHeader, bool topDown) {
  const int bytesPerPixel = bits / 8;
  const int stride = (width * bytesPerPixel + 3) & ~3;
  Bytes pixels;
  for (int row = 0; row < height; ++row) {
    int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      pixels.push_back(3);
      pixels.push_back(static_cast<unsigned char>(20 * y + 2));
      pixels.push_back(static_cast<unsigned char>(10 * x + 1));
      if (bytesPerPixel == 4) pixels.push_back(0);
    }
    for (int pad = width * bytesPerPixel; pad < stride; ++pad) pixels.push_back(0xEE);
  }
  Bytes out;
  if (fileHeader) {
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(54 + pixels.size()));
    Put32(out, 0);
    Put32(out, 54);
  }
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(topDown ? -height : height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bits));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(pixels.size()));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

TEST(BitmapPixelsTest, DecodesTheSupportedLayouts) {
  const struct {
    const char* name;
    int width, height, bits;
    bool fileHeader, topDown;
  } cases[] = {
      {"32-bit file, bottom-up", 3, 2, 32, true, false},
      {"32-bit resource, top-down", 2, 3, 32, false, true},
      {"24-bit padded rows", 3, 2, 24, true, false},
      {"24-bit resource, top-down", 1, 4, 24, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = MakeBitmap(c.width, c.height, c.bits, c.fileHeader, c.topDown);
    BitmapPixels pixels;
    ASSERT_TRUE(DecodeBitmapPixels(bytes.data(), bytes.size(), &pixels));
    ASSERT_EQ(pixels.width, c.width);
    ASSERT_EQ(pixels.height, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        std::uint32_t expected = 0xFF000000u | (static_cast<std::uint32_t>(10 * x + 1) << 16) |
                                 (static_cast<std::uint32_t>(20 * y + 2) << 8) | 3u;
        EXPECT_EQ(pixels.pixels[static_cast<std::size_t>(y) * c.width + x], expected) << x << "," << y;
      }
    }
  }
}

TEST(BitmapPixelsTest, RefusesDamagedOrUnsupportedBitmapsWithoutReadingPastThem) {
  Bytes good = MakeBitmap(3, 2, 32, true, false);
  auto with = [&](std::size_t offset, std::uint32_t value, std::size_t size) {
    Bytes b = good;
    for (std::size_t i = 0; i < size && offset + i < b.size(); ++i) {
      b.at(offset + i) = static_cast<unsigned char>(value >> (8 * i));
    }
    return b;
  };
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"only the file header", Bytes(good.begin(), good.begin() + 14)},
      {"pixels cut short", Bytes(good.begin(), good.end() - 1)},
      {"pixel offset past the end", with(10, 100000, 4)},
      {"info header past the end", with(14, 1000, 4)},
      {"info header too small", with(14, 12, 4)},
      {"8 bits per pixel", with(28, 8, 2)},
      {"compressed", with(30, 1, 4)},
      {"zero width", with(18, 0, 4)},
      {"negative width", with(18, 0xFFFFFFFFu, 4)},
      {"zero height", with(22, 0, 4)},
      {"huge height", with(22, 0x7FFFFFFFu, 4)},
      {"huge negative height", with(22, 0x80000000u, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapPixels pixels;
    pixels.width = 77;
    EXPECT_FALSE(DecodeBitmapPixels(c.bytes.data(), c.bytes.size(), &pixels));
    EXPECT_EQ(pixels.width, 77);  // untouched
  }
  EXPECT_FALSE(DecodeBitmapPixels(nullptr, 10, nullptr));
}

}  // namespace
}  // namespace Platform
