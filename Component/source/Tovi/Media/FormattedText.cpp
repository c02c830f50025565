#include "Component/source/Tovi/Media/FormattedText.h"

namespace Tovi::Media {

FormattedText::FormattedText(const Yorb::Misc::Utf8String& text, const TextFormat& format,
                             FontAttribute* owner)
    : owner_(owner), text_(text), format_(format) {}

FormattedText::~FormattedText() = default;

float FormattedText::GetLineHeight() const {
  return format_.GetFontFamily().GetLineHeight(format_);
}

float FormattedText::GetWidth(std::int32_t count) const {
  if (count == 0) {
    return 0.0f;
  }
  return format_.GetFontFamily().MeasureWidth(text_, format_, count, this);
}

std::int32_t FormattedText::HitTestCharacter(float x) const {
  return format_.GetFontFamily().HitTestCharacter(text_, x, format_);
}

const void* FormattedText::GetNativeFont() const {
  return format_.GetFontFamily().GetNativeFont();
}

}  // namespace Tovi::Media
