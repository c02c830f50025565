#include "platform/Shell/BitmapPixels.h"

namespace Platform {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kMinInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionNone = 0;

std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool DecodeBitmapPixels(const unsigned char* data, std::size_t size, BitmapPixels* out) {
  if (data == nullptr || out == nullptr) return false;
  std::size_t header = 0;
  std::size_t pixelOffset = 0;  // 0: right after the info header
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (size < kFileHeaderSize) return false;
    header = kFileHeaderSize;
    pixelOffset = ReadU32(data + 10);
  }
  if (size - header < kMinInfoHeaderSize) return false;
  const unsigned char* info = data + header;
  const std::uint32_t infoSize = ReadU32(info);
  if (infoSize < kMinInfoHeaderSize || infoSize > size - header) return false;
  const auto width = static_cast<std::int32_t>(ReadU32(info + 4));
  const auto rawHeight = static_cast<std::int32_t>(ReadU32(info + 8));
  const std::uint16_t bits = ReadU16(info + 14);
  const std::uint32_t compression = ReadU32(info + 16);
  if (compression != kCompressionNone || (bits != 24 && bits != 32)) return false;
  if (width <= 0 || width > kMaxBitmapSide || rawHeight == 0 || rawHeight < -kMaxBitmapSide ||
      rawHeight > kMaxBitmapSide) {
    return false;
  }
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  const std::size_t bytesPerPixel = bits / 8;
  const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
  if (pixelOffset == 0) pixelOffset = header + infoSize;
  if (pixelOffset > size || stride * static_cast<std::size_t>(height) > size - pixelOffset) return false;

  BitmapPixels result;
  result.width = width;
  result.height = height;
  result.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    const int sourceRow = topDown ? row : height - 1 - row;
    const unsigned char* in = data + pixelOffset + stride * static_cast<std::size_t>(sourceRow);
    std::uint32_t* line = result.pixels.data() + static_cast<std::size_t>(row) * width;
    for (int x = 0; x < width; ++x, in += bytesPerPixel) {
      line[x] = 0xFF000000u | (static_cast<std::uint32_t>(in[2]) << 16) |
                (static_cast<std::uint32_t>(in[1]) << 8) | in[0];
    }
  }
  *out = std::move(result);
  return true;
}

}  // namespace Platform
