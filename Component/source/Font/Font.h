#pragma once

#include <cstdint>

#include "Component/source/Font/FontCodeModule.h"
#include "Component/source/Font/FontInterface.h"
#include "Component/source/Font/FontRefCount.h"
#include "Component/source/Font/GlyphSink.h"

namespace Component::Font {

// The base of every font: measuring and line fitting (tab stops, word
// breaks and the Japanese line-break rules) over the per-glyph metrics a
// derived font supplies, and the three layout modes through its code module.
class Font : public FontInterface, public FontDrawInterface, public FontRefCount, public FontCodeModule {
 public:
  static constexpr std::int32_t kTabStop = 64;

  Font();
  ~Font() override;

  void SetOption(std::int32_t option) override { option_ = option; }
  std::int32_t GetOption() const { return option_; }
  std::int32_t MeasureText(const Yorb::Misc::Utf8String& text, std::int32_t count, std::int32_t flags,
                           float a, float b) override;
  std::int32_t MeasureCodes(const char32_t* codes, std::int32_t count, std::int32_t flags, float a,
                            float b) override;
  std::int32_t MeasureString(const Yorb::Misc::Utf8String& text, std::int32_t flags, float a,
                             float b) override;
  std::int32_t MeasureAllCodes(const char32_t* codes, std::int32_t flags, float a, float b) override;
  std::int32_t FitText(const Yorb::Misc::Utf8String& text, std::int32_t start, std::int32_t width,
                       std::int32_t flags, float a, float b, bool wordMode) override;
  std::int32_t FitCodes(const char32_t* codes, std::int32_t start, std::int32_t width, std::int32_t flags,
                        float a, float b, bool wordMode) override;
  std::int32_t LayoutMarkup(const char* encoded, TextLayoutRequest& request,
                            Yorb::Misc::Utf8String* markup) override;
  std::int32_t LayoutMeasure(const char* encoded, TextLayoutRequest& request) override;
  std::int32_t LayoutDraw(const char* encoded, TextLayoutRequest& request) override;
  // Kept with the font; the batcher gets it with each edged glyph, on the
  // drawing thread (the main thread may measure text with edge colours).
  void SetEdgeColor(const float* rgb) override;
  void SetTextureManager(IconSource* icons) override;
  void Release() override { RemoveReference(); }

  // The icon source shared by all fonts.
  static IconSource* GetIconSource();
  const float* GetEdgeColor() const { return edgeColour_; }

  // Where drawn quads go (the 2D batcher unless a test sets its own).
  GlyphSink& GetGlyphSink() { return sink_ != nullptr ? *sink_ : BatcherGlyphSink(); }
  void SetGlyphSink(GlyphSink* sink) { sink_ = sink; }

  static bool MayNotBeginLine(char32_t code);
  static bool MayNotEndLine(char32_t code);

 private:
  std::int32_t option_ = 0;
  GlyphSink* sink_ = nullptr;
  float edgeColour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Component::Font
