#pragma once

// The pixels of a bitmap resource, for anything that shows bitmaps on a real
// screen. A resource holds a device-independent bitmap, with or without the
// 14-byte "BM" file header in front: an info header of at least 40 bytes,
// 24 or 32 bits per pixel, uncompressed (BI_RGB), rows bottom-up (positive
// height) or top-down (negative height), each row padded to 4 bytes.
// Everything is checked against the buffer: a damaged or unsupported bitmap
// is refused, never read past its end.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

struct BitmapPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB (opaque), top row first
};

// Largest width or height accepted.
constexpr int kMaxBitmapSide = 16384;

bool DecodeBitmapPixels(const unsigned char* data, std::size_t size, BitmapPixels* out);

}  // namespace Platform
