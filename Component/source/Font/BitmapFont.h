#pragma once

#include <cstdint>

#include "Component/source/Font/Font.h"
#include "Component/source/Font/FontData.h"

namespace Component::Font {

// A font of one pixel size over shared font data: metrics scaled from the
// design size, and runs drawn as textured quads, flat or facing the camera.
class BitmapFont : public Font {
 public:
  static constexpr float kItalicShear = 0.08f;
  static constexpr float kSceneUnitsPerPixel = 0.01f;
  static constexpr float kSceneRightScale = 0.04f;

  // Takes over one reference of `data` (given back on destruction).
  BitmapFont(FontData* data, std::int32_t size);
  ~BitmapFont() override;

  bool IsReady(bool createTextures) override;
  std::int32_t GetLineHeight() override;
  std::int32_t GetAscent() override;
  std::int32_t GetHalfWidthReference() override;
  std::int32_t GetFullWidthReference() override;
  std::int32_t GetGlyphAdvance(std::uint32_t code, std::int32_t flags, float a, float b) override;
  std::int32_t GetEdgeExtra(std::int32_t flags, float a, float b) override;
  std::int32_t GetEdgeExtraAt(float scale) override;

  std::int32_t Draw(float x, float y, const Yorb::Misc::Utf8String& text, const float* colour,
                    std::int32_t flags, float a, float b, std::int32_t alignment) override;
  std::int32_t Draw(float x, float y, const char32_t* codes, const float* colour, std::int32_t flags, float a,
                    float b, std::int32_t alignment) override;
  std::int32_t Draw3D(const float* position, const Yorb::Misc::Utf8String& text, const float* colour,
                      std::int32_t flags, float a, float b, std::int32_t alignment) override;
  std::int32_t Draw3D(const float* position, const char32_t* codes, const float* colour, std::int32_t flags,
                      float a, float b, std::int32_t alignment) override;

  // The font module writes the language mode here.
  void SetMode(std::uint8_t mode) { mode_ = mode; }
  std::uint8_t GetMode() const { return mode_; }
  std::int32_t GetSize() const { return size_; }
  float GetScale() const { return scale_; }
  FontData* GetData() const { return data_; }

  // The channel mask of a glyph record's channel number (0-3).
  static Draw::Colour ChannelMask(std::uint8_t channel);

 private:
  // Pen steps shared by both draws; answers false for a code that draws nothing.
  bool NextGlyph(char32_t code, std::int32_t flags, float a, float b, std::int32_t* penX, GlyphRecord* glyph);

  FontData* data_;
  std::int32_t size_;
  float scale_ = -1.0f;
  std::uint8_t mode_ = 0;
};

}  // namespace Component::Font
