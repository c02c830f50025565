// Font files: chunks, page and index tables, glyph records.

#include <cstdint>
#include <vector>

#include "Component/source/Font/FontFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 22) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  file.shrink_to_fit();
  Component::Font::FontFile font;
  if (!font.Parse(file.empty() ? nullptr : file.data(), static_cast<std::uint32_t>(file.size()))) return 0;
  Component::Font::GlyphRecord glyph;
  for (std::uint32_t code : {0u, 0x20u, 0x41u, 0x7Eu, 0xE9u, 0x3042u, 0xFFFFu, 0x10000u})
    font.FindGlyph(code, &glyph);
  return 0;
}
