#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// Read-only text in the control's font: laid out by the host's font at the
// available width when it wraps, each line drawn as one run, placed by the
// text alignment. It takes no focus and no hits.
class TextBlock : public Control {
 public:
  static constexpr std::int32_t kTextId = 0;
  static constexpr std::int32_t kTextAlignmentId = 1;
  static constexpr std::int32_t kTextWrappingId = 2;
  static constexpr float kUnboundedWidth = 100000.0f;

  TextBlock();
  ~TextBlock() override;
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  const Yorb::Misc::Utf8String& GetText() const { return text_.Get(); }
  TextAlignment GetTextAlignment() const { return static_cast<TextAlignment>(textAlignment_.Get()); }
  TextWrapping GetTextWrapping() const { return static_cast<TextWrapping>(textWrapping_.Get()); }
  bool SetText(const Yorb::Misc::Utf8String& value, ValueSource source = Local, bool notify = true) {
    return text_.Set(value, source, notify);
  }
  bool SetTextAlignment(TextAlignment value, ValueSource source = Local, bool notify = true) {
    return textAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetTextWrapping(TextWrapping value, ValueSource source = Local, bool notify = true) {
    return textWrapping_.Set(static_cast<std::uint8_t>(value), source, notify);
  }

  // The text's natural width and height from the last measure.
  float GetNaturalWidth() const { return naturalWidth_; }
  float GetNaturalHeight() const { return naturalHeight_; }

  const char* GetContentPropertyName() const override { return "Text"; }
  Size MeasureOverride(const Size& available) override;
  Size ArrangeOverride(const Size& finalSize) override;
  void OnRender(DrawingContext& context) override;

 private:
  bool IsWrapping() const { return GetTextWrapping() != TextWrapping::NoWrap; }
  // The control's font as a text format, at `scale`.
  Media::TextFormat MakeFormat(float scale) const;
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString text_;
  PropertyEnum<kTextAlignmentText> textAlignment_;
  PropertyEnum<kTextWrappingText> textWrapping_;
  float naturalWidth_ = 0.0f;
  float naturalHeight_ = 0.0f;
  // The control's font, attached to its shared store while the block lives.
  mutable Media::FontFamily font_;
};

}  // namespace Tovi::Controls
