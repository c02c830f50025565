#pragma once

// Writes font files: glyphs of a TrueType font rasterised with FreeType at
// one design size, packed into 32-bit atlases (four glyph sets per texture,
// one per colour channel) with outline (edge) atlases beside them, and the
// page, index and glyph tables the engine's font reader expects. Build-time
// only; the program never links FreeType.

#include <cstdint>
#include <string>
#include <vector>

namespace FontTool {

using Bytes = std::vector<std::uint8_t>;

struct FontBuildOptions {
  std::string fontPath;           // a TrueType or OpenType file
  std::int32_t designSize = 24;   // pixel size the glyphs are rendered at
  std::vector<char32_t> codes;    // characters to include (16-bit codes)
  bool gtex = false;              // GTEX texture chunks instead of DDS
  std::uint32_t atlasSize = 256;  // width and height of each texture
  std::int32_t edgeRadius = 1;    // outline thickness in pixels (0: no edge textures)
  std::uint32_t version = 4;      // 1 to 4
};

// What the writer measured for one glyph (the tests compare with FreeType).
struct WrittenGlyph {
  char32_t code = 0;
  std::int32_t texture = 0;
  std::int32_t channel = 0;
  std::int32_t x = 0, y = 0;
  std::int32_t width = 0, height = 0;
  std::int32_t advance = 0;
  std::int32_t texelX = 0, texelY = 0;
};

struct BuiltFont {
  Bytes file;
  std::vector<WrittenGlyph> glyphs;
  std::int32_t lineHeight = 0;
  std::int32_t ascent = 0;
  std::int32_t mainTextures = 0;
  // The atlases as written, 4 bytes a texel (B, G, R, A), main then edge.
  std::vector<Bytes> atlases;
};

// ASCII, every Latin-1 letter and sign, and the punctuation of the four
// languages' UI texts and of the result screen (quotes, dashes, ellipsis,
// euro sign, trade mark, oe ligatures).
std::vector<char32_t> DefaultCharacterSet();

// False with a message in `error` when the font cannot be read or a glyph
// does not fit the format (an image over 255 pixels, an offset past a
// signed byte, an atlas too small).
bool BuildFontFile(const FontBuildOptions& options, BuiltFont* out, std::string* error);

}  // namespace FontTool
