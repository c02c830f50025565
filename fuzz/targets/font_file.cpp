// Font files: chunks, page and index tables, glyph records; then fonts of
// several pixel sizes over the file laying encoded text out in every layout
// mode (markup, measure with wrapping, draw with wrapping), drawing runs flat
// and in the scene with each alignment, and measuring and fitting runs.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontData.h"
#include "Component/source/Font/FontFile.h"
#include "Component/source/Font/FontSource.h"
#include "Component/source/Font/GlyphSink.h"
#include "Component/source/Font/TextLayoutRequest.h"
#include "Component/source/Text/MacroEncoder.h"

namespace {

namespace F = Component::Font;
using Yorb::Misc::Utf8String;

// Texture objects are never looked into: each stands for a slot.
class SlotTextures : public F::FontTextureMaker {
 public:
  Component::Draw::TextureObject* CreateTexture(const std::uint8_t*, std::uint32_t) override {
    return reinterpret_cast<Component::Draw::TextureObject*>(&slot_);
  }
  void DestroyTexture(Component::Draw::TextureObject*) override {}

 private:
  char slot_ = 0;
};

// Icons of even ids exist.
class EvenIcons : public F::IconSource {
 public:
  const Component::Draw::TextureObject* AcquireIcon(std::int32_t id) override {
    return id % 2 == 0 ? reinterpret_cast<const Component::Draw::TextureObject*>(&slot_) : nullptr;
  }
  void ReleaseIcon(std::int32_t) override {}

 private:
  char slot_ = 0;
};

// The file is handed over as soon as it is asked for.
class AskedOnly : public F::FontSource {
 public:
  bool RequestFile(std::uint32_t, F::FontData*) override { return true; }
  void ReleaseFile(std::uint32_t, F::FontData*) override {}
};

// Touches every field of every quad, so the sanitizer sees each computed.
class SummingSink : public F::GlyphSink {
 public:
  void DrawGlyph(const F::GlyphQuad& q) override {
    sum += q.dest.x + q.dest.y + q.dest.width + q.dest.height + q.source.x + q.source.y + q.shear;
    sum += q.origin[0] + q.origin[1] + q.origin[2];
  }
  void DrawIcon(const Component::Draw::Rect& dest, const Component::Draw::TextureObject*) override {
    sum += dest.x + dest.y + dest.width;
  }
  float sum = 0.0f;
};

// Encoded texts with every layout macro: style, size, colours, line breaks,
// tabs, icons, waits, keys, soft hyphens and non-breaking spaces.
std::vector<std::string> EncodedTexts() {
  Component::Text::MacroEncoder::SetEcho(false);
  Component::Text::MacroEncoder encoder;
  std::vector<std::string> out;
  for (const char* source :
       {"Ab? \xC3\xA9 Ab\tb\t\tA",
        "<bold(1)>A<italic(1)>b<bold(0)><br>c<edge(1,0)>d<scale(150)>AAAA<scale(80)>b",
        "<color(0xFFFF0000)>A b A b<edgecolor(0xFF336699)> A<icon(2)>b<icon(3)>A",
        "Ab<wait(30)>cd<key>A b<wait(0)>AAA bbbb AAAA", "abc<->defg A<->b<->",
        "A\r\nb\nA\rb\t\t\t\t\t\t\t\t\t\t\t\t\tA", "<scale(2147483647)>Ab\tA b<scale(-2147483647)>A\tb",
        "<fixed(1,2)>Ab\xE3\x81\x82<shadow(1,2)>A"}) {
    Utf8String encoded;
    if (encoder.Encode(encoded, source) >= 0) out.push_back(encoded.ToStdString());
  }
  return out;
}

void LayOut(F::BitmapFont& font, const std::vector<std::string>& texts) {
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  for (const std::string& text : texts) {
    for (std::int32_t width : {0, 1, 64, 300, kLargest}) {
      float colours[8] = {1, 1, 1, 1, 0, 0, 0, 1};
      F::TextLayoutRequest markup;
      markup.colours = colours;
      Utf8String html;
      font.LayoutMarkup(text.c_str(), markup, &html);
      F::TextLayoutRequest measure;
      measure.width = width;
      measure.height = width == 64 ? 40 : 0;
      measure.characters = width == 1 ? 3 : 0;
      measure.extraLineSpacing = width == kLargest ? kLargest : 2;
      font.LayoutMeasure(text.c_str(), measure);
      F::TextLayoutRequest draw;
      draw.colours = colours;
      draw.width = width;
      draw.originX = width == kLargest ? 3e9f : 10.0f;
      draw.originY = 20.0f;
      draw.wait = 40;
      draw.keys = 1;
      draw.sizeScale = width == 300 ? 2.5f : 1.0f;
      draw.horizontalScale = width == 64 ? 0.5f : 1.0f;
      font.LayoutDraw(text.c_str(), draw);
    }
  }
}

void DrawRuns(F::BitmapFont& font) {
  const float white[4] = {1, 1, 1, 1};
  const float position[3] = {1, 2, 3};
  const Utf8String run("Ab\t\xC3\xA9 A\xE3\x81\x82");
  for (std::int32_t flags : {0, F::kStyleBold | F::kStyleEdge, F::kStyleItalic | F::kStyleFixedPitch}) {
    for (std::int32_t alignment : {0, 1, 2}) {
      font.Draw(5.0f, 7.0f, run, white, flags, 1.0f, 1.0f, alignment);
      font.Draw3D(position, run, white, flags, 2.0f, 0.5f, alignment);
    }
    font.MeasureString(run, flags, 1.0f, 1.0f);
    font.FitText(run, 0, 40, flags, 1.0f, 1.0f, true);
    font.FitText(run, 1, 40, flags, 1.0f, 1.0f, false);
  }
  font.GetLineHeight();
  font.GetAscent();
  font.GetHalfWidthReference();
  font.GetFullWidthReference();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> texts = EncodedTexts();
  static EvenIcons icons;
  if (size > 1u << 22) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  file.shrink_to_fit();
  F::FontFile parsed;
  if (!parsed.Parse(file.empty() ? nullptr : file.data(), static_cast<std::uint32_t>(file.size()))) return 0;
  F::GlyphRecord glyph;
  for (std::uint32_t code : {0u, 0x20u, 0x41u, 0x7Eu, 0xE9u, 0x3042u, 0xFFFFu, 0x10000u})
    parsed.FindGlyph(code, &glyph);

  SlotTextures textures;
  AskedOnly source;
  F::FontData fontData(1, false, &textures);
  fontData.Update(&source);
  fontData.OnReadDone(true, file.data(), static_cast<std::uint32_t>(file.size()));
  if (!fontData.Prepare(true)) return 0;
  SummingSink sink;
  for (std::int32_t pixels : {1, parsed.GetDesignSize(), 37, std::numeric_limits<std::int32_t>::max()}) {
    fontData.AddReference();  // the font gives it back
    F::BitmapFont font(&fontData, pixels);
    font.SetGlyphSink(&sink);
    font.SetTextureManager(pixels == 37 ? nullptr : &icons);
    font.SetHyphenation(pixels % 2 == 1);
    LayOut(font, texts);
    DrawRuns(font);
  }
  return sink.sum == 1.5f ? 1 : 0;
}
