#include "Component/source/Tovi/Media/TextFormat.h"

namespace Tovi::Media {

TextFormat::TextFormat(const FontFamily& family, std::int32_t style, std::uint8_t weight, float scale,
                       std::int32_t lineSpacing)
    : family_(family),
      style_(style),
      weight_(weight),
      scale_(NormalizeScale(scale)),
      lineSpacing_(lineSpacing) {}

float TextFormat::NormalizeScale(float scale) {
  if (scale == kAutomaticScale) {
    return 1.0f;
  }
  // Written so that NaN ends at the minimum too.
  return scale >= kMinimumScale ? scale : kMinimumScale;
}

}  // namespace Tovi::Media
