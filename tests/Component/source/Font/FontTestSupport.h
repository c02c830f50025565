#pragma once

// Fonts for the tests: written by the font file writer from DejaVu Sans,
// loaded into font data without the resource module, with stand-in
// textures and a recorder of the quads the fonts draw.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Component/source/Font/FontData.h"
#include "Component/source/Font/FontSource.h"
#include "Component/source/Font/GlyphSink.h"
#include "tools/Font/FontWriter.h"

namespace Component::Font::Testing {

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Texture objects are never dereferenced by the tests: each stands for the
// index of the image it was made from.
class FakeTextureMaker : public FontTextureMaker {
 public:
  Draw::TextureObject* CreateTexture(const std::uint8_t*, std::uint32_t size) override {
    sizes.push_back(size);
    return reinterpret_cast<Draw::TextureObject*>(&slots_[made_++ % 64]);
  }
  void DestroyTexture(Draw::TextureObject*) override { ++destroyed; }
  int IndexOf(const Draw::TextureObject* t) const {
    return t == nullptr ? -1 : static_cast<int>(reinterpret_cast<const char*>(t) - slots_);
  }
  std::vector<std::uint32_t> sizes;
  int destroyed = 0;

 private:
  char slots_[64] = {};
  int made_ = 0;
};

class QuadRecorder : public GlyphSink {
 public:
  void DrawGlyph(const GlyphQuad& quad) override { quads.push_back(quad); }
  void DrawIcon(const Draw::Rect& dest, const Draw::TextureObject* texture) override {
    icons.push_back(dest);
    iconTextures.push_back(texture);
  }
  std::vector<GlyphQuad> quads;
  std::vector<Draw::Rect> icons;
  std::vector<const Draw::TextureObject*> iconTextures;
};

// Files by id, answered when the test says so.
class TableFontSource : public FontSource {
 public:
  bool RequestFile(std::uint32_t fileId, FontData* listener) override {
    requests.push_back({fileId, listener});
    return true;
  }
  void ReleaseFile(std::uint32_t fileId, FontData*) override { released.push_back(fileId); }
  // Answers every pending request from `files` (a missing file fails).
  void Answer() {
    std::vector<std::pair<std::uint32_t, FontData*>> pending;
    pending.swap(requests);
    for (auto& [id, data] : pending) {
      const auto it = files.find(id);
      if (it == files.end()) {
        data->OnReadDone(false, nullptr, 0);
      } else {
        data->OnReadDone(true, it->second.data(), static_cast<std::uint32_t>(it->second.size()));
      }
    }
  }
  std::map<std::uint32_t, std::vector<std::uint8_t>> files;
  std::vector<std::pair<std::uint32_t, FontData*>> requests;
  std::vector<std::uint32_t> released;
};

// One DejaVu Sans file per design size and options, written once.
inline const FontTool::BuiltFont& DejaVu(std::int32_t designSize, std::int32_t edge = 1,
                                         std::uint32_t version = 4) {
  static std::map<std::tuple<int, int, unsigned>, FontTool::BuiltFont> cache;
  const auto key = std::make_tuple(designSize, edge, version);
  auto it = cache.find(key);
  if (it == cache.end()) {
    FontTool::FontBuildOptions options;
    options.fontPath = kDejaVuSans;
    options.designSize = designSize;
    options.codes = FontTool::DefaultCharacterSet();
    options.edgeRadius = edge;
    options.version = version;
    FontTool::BuiltFont built;
    std::string error;
    if (!FontTool::BuildFontFile(options, &built, &error)) built.file.clear();
    it = cache.emplace(key, std::move(built)).first;
  }
  return it->second;
}

// Font data loaded from a written file, ready (textures made).
inline FontData* LoadedData(const std::vector<std::uint8_t>& file, FakeTextureMaker* maker) {
  auto* data = new FontData(1, false, maker);
  TableFontSource source;
  source.files[1] = file;
  data->Update(&source);
  source.Answer();
  data->Prepare(true);
  return data;
}

}  // namespace Component::Font::Testing
