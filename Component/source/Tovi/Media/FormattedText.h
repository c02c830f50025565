#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Media {

// One run of text drawn or measured as a whole: what the drawing context's
// DrawText takes. The owner is the host's attribute object, or null.
class FormattedText {
 public:
  static constexpr std::int32_t kWholeText = 2147483647;

  FormattedText(const Yorb::Misc::Utf8String& text, const TextFormat& format, FontAttribute* owner);
  FormattedText(const FormattedText&) = delete;
  FormattedText& operator=(const FormattedText&) = delete;
  virtual ~FormattedText();

  float GetLineHeight() const;
  // The width of the first `count` characters (kWholeText: all); 0 for 0.
  float GetWidth(std::int32_t count) const;
  std::int32_t HitTestCharacter(float x) const;
  const void* GetNativeFont() const;

  const Yorb::Misc::Utf8String& GetText() const { return text_; }
  const TextFormat& GetFormat() const { return format_; }
  FontAttribute* GetOwner() const { return owner_; }
  float GetMaxWidth() const { return maxWidth_; }
  float GetMaxHeight() const { return maxHeight_; }

 private:
  std::vector<LineRecord> lines_;
  FontAttribute* owner_ = nullptr;
  Yorb::Misc::Utf8String text_;
  TextFormat format_;
  float maxWidth_ = 100000.0f;
  float maxHeight_ = 100000.0f;
};

}  // namespace Tovi::Media
