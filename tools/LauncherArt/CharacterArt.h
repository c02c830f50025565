#pragma once

// The launcher's character pictures: 160 x 216 pixels, 32 bits per pixel,
// drawn from simple shapes (a backdrop, a figure whose build and colours show
// the preset, and a question mark for the random choice). They are written as
// uncompressed BMP files and embedded in the launcher as bitmap resources.

#include <cstdint>
#include <string>
#include <vector>

namespace LauncherArt {

constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 216;
constexpr int kPresetCount = 9;  // presets 0-7 and 8 = random
constexpr int kRandomPreset = 8;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// The picture of a preset (0-8); an empty picture for any other number.
Picture DrawCharacterPicture(int preset);

// An uncompressed 32-bit BMP file (bottom-up rows, BI_RGB).
std::vector<std::uint8_t> EncodeBmp32(const Picture& picture);

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace LauncherArt
