#pragma once

// The engine's own texture container "GTEX": a 24-byte big-endian header, a
// level table of (offset, size) pairs per face and level, and the pixels,
// either inside the image or in a separate data source.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

struct GtexHeader {
  static constexpr std::uint32_t kSize = 24;
  static constexpr std::uint8_t kFlagCube = 1u << 0;
  static constexpr std::uint8_t kFlagVolume = 1u << 1;
  static constexpr std::uint8_t kFlagUsage = 1u << 2;  // passed on as usage bit 2

  std::uint8_t version = 1;
  std::uint8_t format = 0;
  std::uint8_t levels = 0;
  std::uint8_t dimensions = 2;
  std::uint8_t flags = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t depth = 0;
  std::uint32_t levelTableOffset = 0;  // from the start of the header; 0 = none
  std::uint32_t pixelDataOffset = 0;   // from the start of the header; 0 = outside the image

  // False when the image is shorter than the header or the signature is not "GTEX".
  static bool Parse(const void* image, std::uint32_t size, GtexHeader* out);
  void Write(std::uint8_t out[kSize]) const;
  std::uint32_t FaceCount() const { return (flags & kFlagCube) ? 6 : 1; }
};

// Pixel data kept outside a GTEX image (in a separate file of the font data,
// for instance).
class GtexDataSource {
 public:
  virtual std::uint32_t GetSize() = 0;
  // The data, which holds at least size bytes.
  virtual const void* GetData(std::uint32_t size) = 0;

 protected:
  ~GtexDataSource() = default;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
