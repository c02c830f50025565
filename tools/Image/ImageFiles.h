#pragma once

// Writers of the image files the render interface reads (DDS, GTEX, TGA) and
// a reader of the BMP files it saves. Tests use them to make fixtures and to
// check screenshots; they know the formats from their public descriptions,
// not from the engine's readers.

#include <cstdint>
#include <string>
#include <vector>

namespace ImageFiles {

using Bytes = std::vector<std::uint8_t>;

struct DdsDescription {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 0;     // header depth field
  std::uint32_t mipCount = 0;  // header mip-map count field
  std::uint32_t pixelFormatFlags = 0x41;
  std::uint32_t fourCC = 0;  // e.g. FourCC("DXT1") or 113
  std::uint32_t bitCount = 32;
  std::uint32_t redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF, alphaMask = 0xFF000000;
  std::uint32_t caps2 = 0;  // 0x200 | 0xFC00 cube map, 0x200000 volume
  bool engineMark = false;  // " BXT" at offset 124
  Bytes payload;            // every face and level, one after another
};

std::uint32_t FourCC(const char* text);

// Pixel formats of the DDS pixel-format block.
DdsDescription DdsDxt(const char* fourCC, std::uint32_t width, std::uint32_t height, std::uint32_t mipCount);
DdsDescription DdsBgra32(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount);

// Bytes of one DDS level (block sizes for DXTn, else width * height * bytes).
std::uint32_t DdsLevelBytes(const DdsDescription& d, std::uint32_t width, std::uint32_t height);
// Fills the payload with every level of every face: byte i of the payload is
// (seed + i) & 0xFF.
void FillDdsPayload(DdsDescription& d, std::uint32_t faces, std::uint32_t levels, std::uint8_t seed);

Bytes WriteDds(const DdsDescription& d);

struct GtexLevel {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

struct GtexDescription {
  std::uint8_t version = 1;
  std::uint8_t format = 4;
  std::uint8_t levels = 1;
  std::uint8_t dimensions = 2;
  std::uint8_t flags = 0;
  std::uint16_t width = 0, height = 0, depth = 1;
  bool withLevelTable = true;
  bool pixelsInside = true;  // false: pixel-data offset 0 (pixels in a data source)
  std::vector<GtexLevel> table;
  Bytes pixels;
  // Overrides of the computed offsets (0 = computed).
  std::uint32_t levelTableOffsetOverride = 0;
  std::uint32_t pixelDataOffsetOverride = 0;
};

// Header, level table at 24, then the pixels (when inside).
Bytes WriteGtex(const GtexDescription& d);

// An uncompressed TGA (image type 2) with the given pixel depth; pixels as stored.
Bytes WriteTga(std::uint16_t width, std::uint16_t height, std::uint8_t bitsPerPixel, const Bytes& pixels);

struct Bitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bitsPerPixel = 0;
  // B, G, R (and A for 32-bit) per pixel, top row first.
  std::vector<std::uint8_t> pixels;
};

// Reads an uncompressed 24- or 32-bit BMP; false when it is not one.
bool ReadBmp(const Bytes& file, Bitmap* out);

Bytes ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace ImageFiles
