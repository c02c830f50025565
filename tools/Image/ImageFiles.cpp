#include "tools/Image/ImageFiles.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace ImageFiles {

namespace {

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void PutBe16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}
std::uint16_t Get16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

std::uint32_t FourCC(const char* text) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

DdsDescription DdsDxt(const char* fourCC, std::uint32_t width, std::uint32_t height, std::uint32_t mipCount) {
  DdsDescription d;
  d.width = width;
  d.height = height;
  d.mipCount = mipCount;
  d.pixelFormatFlags = 0x4;
  d.fourCC = FourCC(fourCC);
  d.bitCount = 0;
  d.redMask = d.greenMask = d.blueMask = d.alphaMask = 0;
  return d;
}

DdsDescription DdsBgra32(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount) {
  DdsDescription d;
  d.width = width;
  d.height = height;
  d.mipCount = mipCount;
  return d;
}

std::uint32_t DdsLevelBytes(const DdsDescription& d, std::uint32_t width, std::uint32_t height) {
  if (d.pixelFormatFlags & 0x4) {
    if (d.fourCC == 113) return width * height * 8;
    const std::uint32_t block = d.fourCC == FourCC("DXT1") ? 8 : 16;
    return ((width + 3) / 4) * ((height + 3) / 4) * block;
  }
  return width * height * (d.bitCount / 8);
}

void FillDdsPayload(DdsDescription& d, std::uint32_t faces, std::uint32_t levels, std::uint8_t seed) {
  d.payload.clear();
  for (std::uint32_t f = 0; f < faces; ++f) {
    std::uint32_t w = d.width, h = d.height, z = d.depth == 0 ? 1 : d.depth;
    for (std::uint32_t l = 0; l < levels; ++l) {
      const std::uint32_t bytes = DdsLevelBytes(d, w, h) * z;
      for (std::uint32_t i = 0; i < bytes; ++i)
        d.payload.push_back(static_cast<std::uint8_t>(seed + d.payload.size()));
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
      z = z > 1 ? z / 2 : 1;
    }
  }
}

Bytes WriteDds(const DdsDescription& d) {
  Bytes out(128, 0);
  std::memcpy(out.data(), "DDS ", 4);
  Put32(out, 4, 124);
  Put32(out, 8, 0x1007 | (d.mipCount ? 0x20000u : 0u) | (d.depth ? 0x800000u : 0u));
  Put32(out, 12, d.height);
  Put32(out, 16, d.width);
  Put32(out, 24, d.depth);
  Put32(out, 28, d.mipCount);
  Put32(out, 76, 32);
  Put32(out, 80, d.pixelFormatFlags);
  Put32(out, 84, d.fourCC);
  Put32(out, 88, d.bitCount);
  Put32(out, 92, d.redMask);
  Put32(out, 96, d.greenMask);
  Put32(out, 100, d.blueMask);
  Put32(out, 104, d.alphaMask);
  Put32(out, 108, 0x1000 | (d.mipCount > 1 ? 0x400008u : 0u));
  Put32(out, 112, d.caps2);
  if (d.engineMark) std::memcpy(out.data() + 124, " BXT", 4);
  out.insert(out.end(), d.payload.begin(), d.payload.end());
  return out;
}

Bytes WriteGtex(const GtexDescription& d) {
  const std::uint32_t tableBytes = d.withLevelTable ? static_cast<std::uint32_t>(d.table.size() * 8) : 0;
  Bytes out(24 + tableBytes, 0);
  std::memcpy(out.data(), "GTEX", 4);
  out[4] = d.version;
  out[6] = d.format;
  out[7] = d.levels;
  out[8] = d.dimensions;
  out[9] = d.flags;
  PutBe16(out, 10, d.width);
  PutBe16(out, 12, d.height);
  PutBe16(out, 14, d.depth);
  std::uint32_t tableOffset = d.withLevelTable ? 24 : 0;
  std::uint32_t pixelOffset = d.pixelsInside ? 24 + tableBytes : 0;
  if (d.levelTableOffsetOverride) tableOffset = d.levelTableOffsetOverride;
  if (d.pixelDataOffsetOverride) pixelOffset = d.pixelDataOffsetOverride;
  PutBe32(out, 16, tableOffset);
  PutBe32(out, 20, pixelOffset);
  for (std::size_t i = 0; d.withLevelTable && i < d.table.size(); ++i) {
    PutBe32(out, 24 + i * 8, d.table[i].offset);
    PutBe32(out, 28 + i * 8, d.table[i].size);
  }
  if (d.pixelsInside) out.insert(out.end(), d.pixels.begin(), d.pixels.end());
  return out;
}

Bytes WriteTga(std::uint16_t width, std::uint16_t height, std::uint8_t bitsPerPixel, const Bytes& pixels) {
  Bytes out(18, 0);
  out[2] = 2;  // uncompressed true colour
  Put16(out, 12, width);
  Put16(out, 14, height);
  out[16] = bitsPerPixel;
  out[17] = bitsPerPixel == 32 ? 8 : 0;
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

bool ReadBmp(const Bytes& file, Bitmap* out) {
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint32_t dataOffset = Get32(file, 10);
  const std::uint32_t infoSize = Get32(file, 14);
  const auto width = static_cast<std::int32_t>(Get32(file, 18));
  const auto height = static_cast<std::int32_t>(Get32(file, 22));
  const std::uint16_t bits = Get16(file, 28);
  const std::uint32_t compression = Get32(file, 30);
  if (infoSize < 40 || width <= 0 || height == 0 || (bits != 24 && bits != 32) || compression != 0)
    return false;
  const std::uint32_t h = static_cast<std::uint32_t>(height < 0 ? -height : height);
  const std::uint32_t w = static_cast<std::uint32_t>(width);
  const std::uint32_t bytes = bits / 8;
  const std::uint64_t row = (static_cast<std::uint64_t>(w) * bytes + 3) & ~3ull;
  if (dataOffset + row * h > file.size()) return false;
  out->width = w;
  out->height = h;
  out->bitsPerPixel = bits;
  out->pixels.assign(static_cast<std::size_t>(w) * h * bytes, 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint32_t stored = height > 0 ? h - 1 - y : y;  // positive height: bottom-up
    std::memcpy(out->pixels.data() + static_cast<std::size_t>(y) * w * bytes,
                file.data() + dataOffset + stored * row, static_cast<std::size_t>(w) * bytes);
  }
  return true;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace ImageFiles
