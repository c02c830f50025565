#pragma once

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Controls/TextLayout.h"

namespace Tovi::Controls {

// The element a content control shows its text with: one line of text in
// the control's font. It takes no focus and no hits.
class ContentLabel : public Control {
 public:
  static constexpr std::int32_t kTextId = 0;
  // The room a label's text may take when drawn.
  static constexpr float kMaxTextExtent = 100000.0f;

  ContentLabel();

  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  const Yorb::Misc::Utf8String& GetText() const { return text_.Get(); }
  // A local write with notification.
  bool SetText(const Yorb::Misc::Utf8String& text) { return text_.Set(text, Local); }

  const char* GetContentPropertyName() const override { return "Text"; }
  void Initialize() override { Control::Initialize(); }
  // The text's laid-out size in the control's font (through the thread's
  // text layout); an empty text measures as a control.
  Size MeasureOverride(const Size& constraint) override;
  // The background, then the text; an automatic font size squeezes a text
  // wider than its visible part into it.
  void OnRender(DrawingContext& context) override;

 private:
  TextFont GetTextFont() const;
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString text_;
};

}  // namespace Tovi::Controls
