#pragma once

#include <cstdint>

#include "Component/source/Draw/VertexBatch.h"
#include "Component/source/Font/TextLayoutRequest.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Font {

// Icons for the layout's icon macro: the texture manager's icon lookup.
class IconSource {
 public:
  virtual ~IconSource() = default;
  // Null when there is no icon of that id; a returned icon is given back
  // with ReleaseIcon after use.
  virtual const Draw::TextureObject* AcquireIcon(std::int32_t id) = 0;
  virtual void ReleaseIcon(std::int32_t id) = 0;
};

// The measuring side of a font. a is an overall size factor, b an extra
// horizontal factor.
class FontInterface {
 public:
  virtual ~FontInterface() = default;
  virtual bool IsReady(bool createTextures) = 0;
  virtual std::int32_t GetLineHeight() = 0;
  virtual std::int32_t GetAscent() = 0;
  virtual void SetOption(std::int32_t option) = 0;
  virtual std::int32_t MeasureText(const Yorb::Misc::Utf8String& text, std::int32_t count, std::int32_t flags,
                                   float a, float b) = 0;
  virtual std::int32_t MeasureCodes(const char32_t* codes, std::int32_t count, std::int32_t flags, float a,
                                    float b) = 0;
  virtual std::int32_t MeasureString(const Yorb::Misc::Utf8String& text, std::int32_t flags, float a,
                                     float b) = 0;
  virtual std::int32_t MeasureAllCodes(const char32_t* codes, std::int32_t flags, float a, float b) = 0;
  virtual std::int32_t FitText(const Yorb::Misc::Utf8String& text, std::int32_t start, std::int32_t width,
                               std::int32_t flags, float a, float b, bool wordMode) = 0;
  virtual std::int32_t FitCodes(const char32_t* codes, std::int32_t start, std::int32_t width,
                                std::int32_t flags, float a, float b, bool wordMode) = 0;
  virtual std::int32_t LayoutMarkup(const char* encoded, TextLayoutRequest& request,
                                    Yorb::Misc::Utf8String* markup) = 0;
  virtual std::int32_t LayoutMeasure(const char* encoded, TextLayoutRequest& request) = 0;
  virtual void Release() = 0;
  virtual std::int32_t GetHalfWidthReference() = 0;
  virtual std::int32_t GetFullWidthReference() = 0;
  virtual std::int32_t GetGlyphAdvance(std::uint32_t code, std::int32_t flags, float a, float b) = 0;
  virtual std::int32_t GetEdgeExtra(std::int32_t flags, float a, float b) = 0;
  virtual std::int32_t GetEdgeExtraAt(float scale) = 0;
};

// The drawing side of a font. Alignment 0 left, 1 centre, 2 right; draws
// answer the pen x after the run, -1 when the font is not ready.
class FontDrawInterface {
 public:
  virtual ~FontDrawInterface() = default;
  virtual bool IsReady(bool createTextures) = 0;
  virtual void SetEdgeColor(const float* rgb) = 0;
  virtual std::int32_t Draw(float x, float y, const Yorb::Misc::Utf8String& text, const float* colour,
                            std::int32_t flags, float a, float b, std::int32_t alignment) = 0;
  virtual std::int32_t Draw(float x, float y, const char32_t* codes, const float* colour, std::int32_t flags,
                            float a, float b, std::int32_t alignment) = 0;
  virtual std::int32_t Draw3D(const float* position, const Yorb::Misc::Utf8String& text, const float* colour,
                              std::int32_t flags, float a, float b, std::int32_t alignment) = 0;
  virtual std::int32_t Draw3D(const float* position, const char32_t* codes, const float* colour,
                              std::int32_t flags, float a, float b, std::int32_t alignment) = 0;
  virtual std::int32_t LayoutDraw(const char* encoded, TextLayoutRequest& request) = 0;
  virtual void SetTextureManager(IconSource* icons) = 0;
  virtual void Release() = 0;
};

}  // namespace Component::Font
