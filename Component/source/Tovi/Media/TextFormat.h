#pragma once

#include <cstdint>

#include "Component/source/Tovi/Media/FontFamily.h"

namespace Tovi::Media {

// The font description that text layout takes: family, style word, weight,
// scale and the pixels added between lines.
class TextFormat {
 public:
  static constexpr float kAutomaticScale = -200000.0f;
  static constexpr float kMinimumScale = 0.5f;

  TextFormat() = default;
  // The automatic scale stands for 1; scales below 0.5 become 0.5.
  TextFormat(const FontFamily& family, std::int32_t style, std::uint8_t weight, float scale,
             std::int32_t lineSpacing);

  const FontFamily& GetFontFamily() const { return family_; }
  std::int32_t GetStyle() const { return style_; }
  std::uint8_t GetWeight() const { return weight_; }
  float GetScale() const { return scale_; }
  std::int32_t GetLineSpacing() const { return lineSpacing_; }

  static float NormalizeScale(float scale);

 private:
  FontFamily family_;
  std::int32_t style_ = 0;
  std::uint8_t weight_ = 0;
  float scale_ = 1.0f;
  std::int32_t lineSpacing_ = 0;
};

}  // namespace Tovi::Media
