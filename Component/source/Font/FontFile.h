#pragma once

#include <cstdint>
#include <vector>

namespace Component::Font {

// One glyph record of a font file, widened for the adjustments the fonts
// make (edge and fixed-pitch advances).
struct GlyphRecord {
  std::uint8_t texture = 0;
  std::uint8_t channel = 0;  // 0-3: which colour channel of the texture
  std::int32_t x = 0;        // image offset from the pen (signed byte in the file)
  std::int32_t y = 0;        // image offset from the top of the line (signed byte)
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::int32_t advance = 0;  // signed byte in the file
  std::uint8_t reserved = 0;
  std::uint8_t edgeAdvance = 0;  // extra advance with the edge style
  std::uint8_t reserved2 = 0;
  std::uint16_t texelX = 0;
  std::uint16_t texelY = 0;
};

// Where a texture image lies inside the file.
struct FontTextureImage {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  bool gtex = false;
};

// Chunk tags and layout of font files: "VERS", then "DDSF" and "GTEX"
// texture chunks, then untagged chunks (texture set size from version 4,
// design size, line height from version 3, ascent, line gap from version 2,
// page table, index table, glyph table). Little-endian.
namespace FontFileFormat {
inline constexpr char kVersionTag[4] = {'V', 'E', 'R', 'S'};
inline constexpr char kDdsTag[4] = {'D', 'D', 'S', 'F'};
inline constexpr char kGtexTag[4] = {'G', 'T', 'E', 'X'};
inline constexpr std::uint32_t kChunkHeaderSize = 8;
inline constexpr std::uint32_t kGlyphRecordSize = 14;
inline constexpr std::uint32_t kLatestVersion = 4;
inline constexpr std::uint8_t kNoPage = 255;
inline constexpr std::uint16_t kNoGlyph = 65535;
inline constexpr std::uint32_t kPageCount = 256;
}  // namespace FontFileFormat

// A parsed font file. Parse checks every chunk size, table size and count
// against the buffer; lookups check every page, index and glyph number
// against the tables, so a malformed file fails or simply lacks glyphs.
class FontFile {
 public:
  // False for a malformed file (nothing kept then).
  bool Parse(const std::uint8_t* data, std::uint32_t size);

  // The record for a 16-bit code; false when the font has no glyph for it.
  bool FindGlyph(std::uint32_t code, GlyphRecord* out) const;

  std::uint32_t GetVersion() const { return version_; }
  std::int32_t GetTextureSetSize() const { return textureSetSize_; }
  std::int32_t GetDesignSize() const { return designSize_; }
  std::int32_t GetLineHeight() const { return lineHeight_; }
  std::int32_t GetAscent() const { return ascent_; }
  std::int32_t GetLineGap() const { return lineGap_; }
  const std::vector<FontTextureImage>& GetTextureImages() const { return textures_; }
  std::uint32_t GetGlyphCount() const {
    return static_cast<std::uint32_t>(glyphs_.size() / FontFileFormat::kGlyphRecordSize);
  }

 private:
  std::uint32_t version_ = 0;
  std::int32_t textureSetSize_ = 0;
  std::int32_t designSize_ = 0;
  std::int32_t lineHeight_ = 0;
  std::int32_t ascent_ = 0;
  std::int32_t lineGap_ = 0;
  std::vector<std::uint8_t> pages_;
  std::vector<std::uint16_t> index_;
  std::vector<std::uint8_t> glyphs_;
  std::vector<FontTextureImage> textures_;
};

}  // namespace Component::Font
