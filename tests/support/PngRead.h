#pragma once

// Reads the PNG files the program saves (8-bit RGB or RGBA, not interlaced,
// every row with filter 0): the chunks are walked with every CRC checked and
// the image data inflated with zlib, so a test sees the pixels without
// trusting the writer's own reading. Tests link ZLIB::ZLIB.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

struct PngImage {
  std::uint32_t width = 0, height = 0;
  std::uint8_t colourType = 0;     // 2 RGB, 6 RGBA
  std::vector<std::uint8_t> rows;  // per row: the filter byte, then the pixels

  std::size_t Channels() const { return colourType == 6 ? 4 : 3; }
  std::size_t RowBytes() const { return width * Channels() + 1; }
  std::uint8_t FilterOfRow(std::uint32_t y) const { return rows[y * RowBytes()]; }
  // 0xRRGGBB.
  std::uint32_t Rgb(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &rows[y * RowBytes() + 1 + x * Channels()];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
};

inline std::uint32_t PngBig32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// False with the reason in `why` for a file that is not such a PNG.
inline bool DecodePng(const std::vector<std::uint8_t>& file, PngImage* out, std::string* why) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return *why = "signature", false;
  std::vector<std::uint8_t> packed;
  std::size_t at = 8;
  bool ended = false;
  while (at + 12 <= file.size() && !ended) {
    const std::uint32_t length = PngBig32(&file[at]);
    if (at + 12 + length > file.size()) return *why = "chunk past the end", false;
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const uLong crc = crc32(0L, &file[at + 4], 4 + length);
    if (crc != PngBig32(&file[at + 8 + length])) return *why = "CRC of " + type, false;
    const std::uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      out->width = PngBig32(data);
      out->height = PngBig32(data + 4);
      out->colourType = data[9];
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended) return *why = "no IEND", false;
  if (out->colourType != 2 && out->colourType != 6) return *why = "colour type", false;
  uLongf size = static_cast<uLongf>(out->RowBytes() * out->height);
  out->rows.resize(size);
  if (uncompress(out->rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      size != out->rows.size())
    return *why = "image data", false;
  return true;
}

inline std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace TestSupport
