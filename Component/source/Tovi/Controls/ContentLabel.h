#pragma once

#include "Component/source/Tovi/Controls/Control.h"

namespace Tovi::Controls {

// The element a content control shows its text with: one line of text in
// the control's font. It takes no focus and no hits.
class ContentLabel : public Control {
 public:
  static constexpr std::int32_t kTextId = 0;

  ContentLabel();

  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  const Yorb::Misc::Utf8String& GetText() const { return text_.Get(); }
  // A local write with notification.
  bool SetText(const Yorb::Misc::Utf8String& text) { return text_.Set(text, Local); }

  const char* GetContentPropertyName() const override { return "Text"; }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString text_;
};

}  // namespace Tovi::Controls
