#include "tools/SampleData/SampleContent.h"

#include "tools/SampleData/SampleCharacters.h"
#include "tools/SampleData/SampleCutMotion.h"

#include "tools/SampleData/SampleClientScripts.h"
#include "tools/SampleData/SampleSceneSheets.h"
#include "tools/SampleData/SampleSheets.h"
#include "tools/SampleData/SampleSoundLayout.h"
#include "tools/SampleData/SampleStartupScreens.h"
#include "tools/SampleData/SampleToolkitStyle.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/CutData/CutDataFiles.h"
#include "tools/EffectGraph/GraphListWriter.h"
#include "tools/Font/FontWriter.h"
#include "tools/Image/ImageFiles.h"
#include "tools/MapData/SampleMaps.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleEffectsPhysics.h"

namespace SampleData {

const FontRow kFontTable[4] = {
    {0x000C0002, "DejaVuSans-Bold.ttf", 32},
    {0x000C0003, "DejaVuSans.ttf", 24},
    {0x000C0000, "DejaVuSans.ttf", 16},
    {0x000C0004, "DejaVuSansMono.ttf", 16},
};

const char* const kCutNames[4] = {"man0l000", "man0l010", "man0l020", "man0l030"};

namespace {

// The result-screen textures at the literal paths the benchmark actor tests
// for (language 0 and 1 share the first logo).
enum class TextureStyle { kLogo, kBackground, kBadge };
struct TextureRow {
  const char* path;
  TextureStyle style;
  bool wide;  // backgrounds: the wide one
};
constexpr TextureRow kTextureTable[] = {
    {"data/x0/14", TextureStyle::kLogo, false},       {"data/x0/32", TextureStyle::kLogo, false},
    {"data/x0/3a", TextureStyle::kBackground, false}, {"data/x0/5e", TextureStyle::kLogo, false},
    {"data/x0/73", TextureStyle::kBackground, true},  {"data/x0/f1", TextureStyle::kBadge, false},
};

// A small deterministic generator (xorshift32), seeded per file.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_;
};

std::uint8_t Clamp8(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// B, G, R, A texels, top row first. Integer arithmetic only, so the bytes do
// not depend on the compiler's floating-point choices.
Bytes MakeTexels(TextureStyle style, std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  Noise noise(seed);
  const int hue = static_cast<int>(noise.Next() % 64);
  Bytes texels(static_cast<std::size_t>(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* t = texels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      const int grain = static_cast<int>(noise.Next() % 9) - 4;
      const int across = static_cast<int>(x * 255 / std::max(1u, width - 1));
      const int down = static_cast<int>(y * 255 / std::max(1u, height - 1));
      switch (style) {
        case TextureStyle::kBackground:
          // A dark blue gradient, lighter towards the lower right.
          t[0] = Clamp8(60 + down / 3 + grain);
          t[1] = Clamp8(20 + hue / 2 + (across + down) / 10 + grain);
          t[2] = Clamp8(10 + across / 12 + grain);
          t[3] = 255;
          break;
        case TextureStyle::kLogo: {
          // A light band with a darker border, transparent corners.
          const bool edge = x < 2 || y < 2 || x + 2 >= width || y + 2 >= height;
          t[0] = Clamp8(edge ? 120 : 230 - across / 8);
          t[1] = Clamp8(edge ? 90 : 200 - hue);
          t[2] = Clamp8(edge ? 40 : 120 + down / 4);
          t[3] = 255;
          break;
        }
        case TextureStyle::kBadge: {
          // A disc.
          const int cx = static_cast<int>(x) * 2 - static_cast<int>(width);
          const int cy = static_cast<int>(y) * 2 - static_cast<int>(height);
          const int r = static_cast<int>(width);
          const bool inside = cx * cx + cy * cy <= r * r;
          t[0] = Clamp8(inside ? 40 + hue : 0);
          t[1] = Clamp8(inside ? 160 + grain : 0);
          t[2] = Clamp8(inside ? 220 : 0);
          t[3] = inside ? 255 : 0;
          break;
        }
      }
    }
  }
  return texels;
}

// Writes the word mark onto a logo with the glyphs of a built font: each
// glyph's coverage (its channel of its atlas) blends a dark ink over the band.
void DrawWordMark(Bytes& texels, std::uint32_t width, std::uint32_t height, const FontTool::BuiltFont& font,
                  std::size_t atlasWidth, const std::string& text) {
  std::int32_t penX = 6;
  const std::int32_t top = std::max(0, (static_cast<std::int32_t>(height) - font.lineHeight) / 2);
  for (char c : text) {
    const auto glyph =
        std::find_if(font.glyphs.begin(), font.glyphs.end(), [c](const FontTool::WrittenGlyph& g) {
          return g.code == static_cast<char32_t>(static_cast<unsigned char>(c));
        });
    if (glyph == font.glyphs.end()) continue;
    if (glyph->texture < 0 || static_cast<std::size_t>(glyph->texture) >= font.atlases.size()) continue;
    const Bytes& atlas = font.atlases[static_cast<std::size_t>(glyph->texture)];
    for (std::int32_t gy = 0; gy < glyph->height; ++gy) {
      for (std::int32_t gx = 0; gx < glyph->width; ++gx) {
        const std::int32_t x = penX + glyph->x + gx;
        const std::int32_t y = top + glyph->y + gy;
        if (x < 0 || y < 0 || x >= static_cast<std::int32_t>(width) || y >= static_cast<std::int32_t>(height))
          continue;
        const std::size_t from = ((static_cast<std::size_t>(glyph->texelY + gy)) * atlasWidth +
                                  static_cast<std::size_t>(glyph->texelX + gx)) *
                                     4 +
                                 static_cast<std::size_t>(glyph->channel);
        if (from >= atlas.size()) continue;
        const int cover = atlas[from];
        std::uint8_t* t =
            texels.data() + (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
        for (int k = 0; k < 3; ++k) t[k] = Clamp8((t[k] * (255 - cover) + 30 * cover) / 255);
      }
    }
    penX += glyph->advance;
  }
}

Bytes MakeDds(const Bytes& texels, std::uint32_t width, std::uint32_t height) {
  ImageFiles::DdsDescription dds = ImageFiles::DdsBgra32(width, height, 1);
  dds.payload = texels;
  return ImageFiles::WriteDds(dds);
}

std::vector<char32_t> CharacterSet(bool full) {
  if (full) return FontTool::DefaultCharacterSet();
  std::vector<char32_t> ascii;
  for (char32_t c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
  return ascii;
}

bool BuildFont(const FontRow& row, const Profile& profile, FontTool::BuiltFont* built, std::string* error) {
  FontTool::FontBuildOptions options;
  options.fontPath = std::string(kFontFolder) + "/" + row.ttf;
  options.designSize = row.designSize;
  options.codes = CharacterSet(profile.fullCharacterSet);
  options.atlasSize = profile.fontAtlas;
  return FontTool::BuildFontFile(options, built, error);
}

}  // namespace

std::string DataFilePath(std::uint32_t fileId) {
  char text[32];
  std::snprintf(text, sizeof text, "data/%02X/%02X/%02X/%02X.DAT", (fileId >> 24) & 0xFFu,
                (fileId >> 16) & 0xFFu, (fileId >> 8) & 0xFFu, fileId & 0xFFu);
  return text;
}

std::string CutFilePath(const std::string& name) {
  return "client/cut/" + name + "/" + name + ".bin";
}

std::uint32_t SeedOf(const std::string& path) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(path.data()), static_cast<uInt>(path.size())));
}

Bytes MakeSettings(std::int32_t language) {
  // The section and keys the launcher writes, with its line ends.
  const std::string text = "[GORVA_BENCHMARK]\r\nLANGUAGE=" + std::to_string(language) +
                           "\r\nCHARACTER=0\r\nRESOLUTION=1\r\nLOOP=0\r\n";
  return Bytes(text.begin(), text.end());
}

Bytes MakeEffectGraphList() {
  // No map of the sample set has time-of-day graphs yet: an empty list.
  auto bytes = Tools::EffectGraph::WriteGraphList({});
  return bytes ? *bytes : Bytes{};
}

Bytes MakeCut(std::uint32_t loadingTicks, std::uint32_t sceneTicks) {
  CutDataFiles::CutFileWriter writer;
  CutDataFiles::Block loading;
  loading.name = "loading";
  loading.length = loadingTicks;
  CutDataFiles::Block scene;
  scene.name = "scene";
  scene.length = sceneTicks;
  scene.flags = 1;  // the end block
  writer.blocks = {loading, scene};
  CutDataFiles::BlockInstance first;
  first.block = 0;
  first.connections = {CutDataFiles::Connection{1, 0, {}}};
  CutDataFiles::BlockInstance second;
  second.block = 1;
  writer.instances = {first, second};
  return writer.Build();
}

bool MakeSampleFiles(const Profile& profile, std::vector<SampleFile>* files, std::string* error) {
  files->clear();
  SampleFile settings;
  settings.path = "config.ini";
  settings.kind = FileKind::kSettings;
  settings.bytes = MakeSettings(kSampleLanguage);
  settings.expect.language = kSampleLanguage;
  files->push_back(settings);

  FontTool::BuiltFont wordMarkFont;
  for (const FontRow& row : kFontTable) {
    SampleFile font;
    font.path = DataFilePath(row.fileId);
    font.kind = FileKind::kFont;
    FontTool::BuiltFont built;
    std::string why;
    if (!BuildFont(row, profile, &built, &why)) {
      *error = font.path + ": the font cannot be made from " + row.ttf + ": " + why;
      return false;
    }
    font.bytes = built.file;
    font.expect.mustDraw = kResultScreenText;
    files->push_back(font);
    if (row.fileId == kFontTable[0].fileId) wordMarkFont = std::move(built);
  }

  SampleFile graphs;
  graphs.path = DataFilePath(0x001B0008);
  graphs.kind = FileKind::kEffectGraphList;
  graphs.bytes = MakeEffectGraphList();
  files->push_back(graphs);

  for (const TextureRow& row : kTextureTable) {
    SampleFile texture;
    texture.path = row.path;
    texture.kind = FileKind::kTexture;
    std::uint32_t width = profile.logoWidth, height = profile.logoHeight;
    if (row.style == TextureStyle::kBackground) {
      width = row.wide ? profile.wideWidth : profile.narrowWidth;
      height = row.wide ? profile.wideHeight : profile.narrowHeight;
    } else if (row.style == TextureStyle::kBadge) {
      width = height = profile.badgeSize;
    }
    Bytes texels = MakeTexels(row.style, width, height, SeedOf(texture.path));
    if (row.style == TextureStyle::kLogo)
      DrawWordMark(texels, width, height, wordMarkFont, profile.fontAtlas, "Corvane");
    texture.bytes = MakeDds(texels, width, height);
    texture.expect.width = width;
    texture.expect.height = height;
    files->push_back(texture);
  }

  Tools::MapData::SampleMapOptions mapOptions;
  mapOptions.textureSize = profile.kitTextureSize;
  mapOptions.terrainCells = profile.terrainCells;
  // Each map's ambience plays through its main layout's sound emitters.
  mapOptions.soundEmitters = MakeSoundEmitters();
  for (Tools::MapData::SampleFile& made : Tools::MapData::WriteSampleMaps(mapOptions)) {
    SampleFile file;
    file.path = DataFilePath(made.fileKey);
    switch (made.kind) {
      case Tools::MapData::SampleFileKind::kRegionTable:
        file.kind = FileKind::kRegionTable;
        break;
      case Tools::MapData::SampleFileKind::kLayout:
        file.kind = FileKind::kLayout;
        break;
      case Tools::MapData::SampleFileKind::kPackage:
        file.kind = FileKind::kPackage;
        break;
      case Tools::MapData::SampleFileKind::kGround:
        file.kind = FileKind::kGround;
        break;
    }
    file.bytes = std::move(made.bytes);
    file.expect.baseObjectsOfKind = std::move(made.baseObjectsOfKind);
    file.expect.blocks = made.blocks;
    file.expect.instances = made.instances;
    files->push_back(std::move(file));
  }

  for (const CutShot& shot : kCutShots) {
    SampleFile cut;
    cut.path = CutFilePath(shot.cut);
    cut.kind = FileKind::kCut;
    cut.bytes = MakeMapCut(shot, kLoadingBlockTicks, profile.sceneBlockTicks);
    cut.expect.loadingTicks = kLoadingBlockTicks;
    cut.expect.sceneTicks = profile.sceneBlockTicks;
    files->push_back(cut);
  }

  AddEffectAndPhysicsFiles(profile, files);
  AppendCharacterFiles(profile, files);
  AppendCutDataSetFiles(files);
  AppendToolkitStyleFiles(files);
  AppendStartupScreenFiles(wordMarkFont, profile.fontAtlas, files);
  AppendSheetFiles(files);
  AppendSceneSheetFiles(files);
  AppendClientScriptFiles(files);

  std::sort(files->begin(), files->end(),
            [](const SampleFile& a, const SampleFile& b) { return a.path < b.path; });
  return true;
}

}  // namespace SampleData
