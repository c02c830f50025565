#include "tools/Font/FontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>

#include "tools/Image/ImageFiles.h"

namespace FontTool {

namespace {

constexpr int kChannels = 4;
constexpr int kPadding = 1;
constexpr std::uint8_t kNoPage = 255;
constexpr std::uint16_t kNoGlyph = 65535;
constexpr std::uint8_t kGtexFormatA8R8G8B8 = 4;

void PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutChunk(Bytes& out, const char* tag, const Bytes& body) {
  out.insert(out.end(), tag, tag + 4);
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

Bytes U32Body(std::uint32_t v) {
  Bytes b;
  PutU32(b, v);
  return b;
}

struct Raster {
  char32_t code = 0;
  int left = 0, top = 0, width = 0, height = 0, advance = 0;
  std::vector<std::uint8_t> coverage;  // width * height
};

// Shelf packing into channel pages of one size.
struct Packer {
  std::uint32_t size;
  int page = 0;  // texture * 4 + channel
  int x = kPadding, y = kPadding, shelf = 0;
  bool Place(int w, int h, int* outPage, int* outX, int* outY) {
    if (w + 2 * kPadding > static_cast<int>(size) || h + 2 * kPadding > static_cast<int>(size)) return false;
    if (x + w + kPadding > static_cast<int>(size)) {
      x = kPadding;
      y += shelf + kPadding;
      shelf = 0;
    }
    if (y + h + kPadding > static_cast<int>(size)) {
      ++page;
      x = kPadding;
      y = kPadding;
      shelf = 0;
    }
    *outPage = page;
    *outX = x;
    *outY = y;
    x += w + kPadding;
    shelf = std::max(shelf, h);
    return true;
  }
};

Bytes TextureImage(const Bytes& texels, std::uint32_t size, bool gtex) {
  if (!gtex) {
    ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(size, size, 1);
    d.payload = texels;
    return ImageFiles::WriteDds(d);
  }
  ImageFiles::GtexDescription g;
  g.format = kGtexFormatA8R8G8B8;
  g.width = static_cast<std::uint16_t>(size);
  g.height = static_cast<std::uint16_t>(size);
  g.pixels = texels;
  return ImageFiles::WriteGtex(g);
}

}  // namespace

std::vector<char32_t> DefaultCharacterSet() {
  std::vector<char32_t> codes;
  for (char32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  const char32_t extra[] = {0x0152, 0x0153, 0x0178, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C,
                            0x201D, 0x201E, 0x2022, 0x2026, 0x2039, 0x203A, 0x20AC, 0x2122, 0xFF2F};
  codes.insert(codes.end(), std::begin(extra), std::end(extra));
  return codes;
}

bool BuildFontFile(const FontBuildOptions& options, BuiltFont* out, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error != nullptr) *error = message;
    return false;
  };
  if (options.version < 1 || options.version > 4) return fail("version must be 1 to 4");
  if (options.designSize <= 0 || options.designSize > 200) return fail("design size must be 1 to 200");
  // FreeType's library and face, given back on every return.
  struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType() {
      if (face != nullptr) FT_Done_Face(face);
      if (library != nullptr) FT_Done_FreeType(library);
    }
  } freeType;
  if (FT_Init_FreeType(&freeType.library) != 0) return fail("FreeType did not start");
  if (FT_New_Face(freeType.library, options.fontPath.c_str(), 0, &freeType.face) != 0) {
    return fail("cannot read the font " + options.fontPath);
  }
  const FT_Face face = freeType.face;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.designSize));
  const int ascent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
  const int lineHeight = static_cast<int>((face->size->metrics.height + 32) >> 6);
  const int r = options.edgeRadius > 0 ? options.edgeRadius : 0;

  std::vector<Raster> rasters;
  std::vector<char32_t> codes = options.codes;
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  for (char32_t code : codes) {
    if (code > 0xFFFF) continue;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) continue;  // the font has no such character
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    Raster g;
    g.code = code;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // The stored image carries the outline margin on every side.
    g.width = static_cast<int>(slot->bitmap.width) + 2 * r;
    g.height = static_cast<int>(slot->bitmap.rows) + 2 * r;
    g.left = slot->bitmap_left - r;
    g.top = ascent - slot->bitmap_top - r;
    g.coverage.assign(static_cast<std::size_t>(g.width * g.height), 0);
    for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
      const unsigned char* src = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
      std::memcpy(&g.coverage[static_cast<std::size_t>((static_cast<int>(row) + r) * g.width + r)], src,
                  slot->bitmap.width);
    }
    if (g.width > 255 || g.height > 255) return fail("a glyph image is over 255 pixels");
    if (g.left < -128 || g.left > 127 || g.top < -128 || g.top > 127 || g.advance > 127) {
      return fail("a glyph offset does not fit a signed byte");
    }
    rasters.push_back(std::move(g));
  }
  if (rasters.empty()) return fail("the font has none of the characters");

  Packer packer{options.atlasSize};
  std::vector<int> pages(rasters.size());
  std::vector<int> xs(rasters.size()), ys(rasters.size());
  for (std::size_t i = 0; i < rasters.size(); ++i) {
    if (!packer.Place(rasters[i].width, rasters[i].height, &pages[i], &xs[i], &ys[i])) {
      return fail("the atlas is too small for a glyph");
    }
  }
  const int mainTextures = packer.page / kChannels + 1;
  const int textureCount = r > 0 ? 2 * mainTextures : mainTextures;
  if (textureCount > 255) return fail("too many textures");
  const std::size_t texels = static_cast<std::size_t>(options.atlasSize) * options.atlasSize;
  std::vector<Bytes> atlases(static_cast<std::size_t>(textureCount), Bytes(texels * 4, 0));
  for (std::size_t i = 0; i < rasters.size(); ++i) {
    const Raster& g = rasters[i];
    const int texture = pages[i] / kChannels;
    const int channel = pages[i] % kChannels;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        const std::size_t at =
            (static_cast<std::size_t>(ys[i] + y) * options.atlasSize + xs[i] + x) * 4 + channel;
        atlases[static_cast<std::size_t>(texture)][at] =
            g.coverage[static_cast<std::size_t>(y * g.width + x)];
        if (r == 0) continue;
        // The outline: the largest coverage within the radius.
        std::uint8_t edge = 0;
        for (int dy = -r; dy <= r; ++dy) {
          for (int dx = -r; dx <= r; ++dx) {
            const int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= g.width || sy >= g.height) continue;
            edge = std::max(edge, g.coverage[static_cast<std::size_t>(sy * g.width + sx)]);
          }
        }
        atlases[static_cast<std::size_t>(texture + mainTextures)][at] = edge;
      }
    }
  }

  // Tables: pages of the codes present, in code order.
  std::vector<std::uint8_t> pageTable(256, kNoPage);
  std::vector<std::uint16_t> indexTable;
  std::map<int, int> pageOf;
  for (const Raster& g : rasters) {
    const int high = static_cast<int>(g.code >> 8);
    if (pageOf.count(high) == 0) {
      const int number = static_cast<int>(pageOf.size());
      pageOf[high] = number;
      pageTable[static_cast<std::size_t>(high)] = static_cast<std::uint8_t>(number);
      indexTable.resize(indexTable.size() + 256, kNoGlyph);
    }
  }
  Bytes glyphTable;
  out->glyphs.clear();
  for (std::size_t i = 0; i < rasters.size(); ++i) {
    const Raster& g = rasters[i];
    indexTable[static_cast<std::size_t>(pageOf[static_cast<int>(g.code >> 8)] * 256 + (g.code & 0xFF))] =
        static_cast<std::uint16_t>(i);
    const std::uint8_t record[14] = {
        static_cast<std::uint8_t>(pages[i] / kChannels),
        static_cast<std::uint8_t>(pages[i] % kChannels),
        static_cast<std::uint8_t>(static_cast<std::int8_t>(g.left)),
        static_cast<std::uint8_t>(static_cast<std::int8_t>(g.top)),
        static_cast<std::uint8_t>(g.width),
        static_cast<std::uint8_t>(g.height),
        static_cast<std::uint8_t>(static_cast<std::int8_t>(g.advance)),
        0,
        static_cast<std::uint8_t>(2 * r),
        0,
        static_cast<std::uint8_t>(xs[i]),
        static_cast<std::uint8_t>(xs[i] >> 8),
        static_cast<std::uint8_t>(ys[i]),
        static_cast<std::uint8_t>(ys[i] >> 8),
    };
    glyphTable.insert(glyphTable.end(), record, record + 14);
    out->glyphs.push_back(WrittenGlyph{g.code, pages[i] / kChannels, pages[i] % kChannels, g.left, g.top,
                                       g.width, g.height, g.advance, xs[i], ys[i]});
  }

  Bytes file;
  PutChunk(file, "VERS", U32Body(options.version));
  for (const Bytes& atlas : atlases) {
    PutChunk(file, options.gtex ? "GTEX" : "DDSF", TextureImage(atlas, options.atlasSize, options.gtex));
  }
  if (options.version >= 4)
    PutChunk(file, "TSET", U32Body(r > 0 ? static_cast<std::uint32_t>(mainTextures) : 0));
  PutChunk(file, "SIZE", U32Body(static_cast<std::uint32_t>(options.designSize)));
  if (options.version >= 3) PutChunk(file, "LINE", U32Body(static_cast<std::uint32_t>(lineHeight)));
  PutChunk(file, "ASCE", U32Body(static_cast<std::uint32_t>(ascent)));
  if (options.version >= 2) PutChunk(file, "LGAP", U32Body(0));
  PutChunk(file, "PAGE", pageTable);
  Bytes index;
  for (std::uint16_t v : indexTable) {
    index.push_back(static_cast<std::uint8_t>(v));
    index.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  PutChunk(file, "INDX", index);
  PutChunk(file, "GLYP", glyphTable);

  out->file = std::move(file);
  out->lineHeight = lineHeight;
  out->ascent = ascent;
  out->mainTextures = mainTextures;
  out->atlases = std::move(atlases);
  return true;
}

}  // namespace FontTool
