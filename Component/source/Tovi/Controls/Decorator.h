#pragma once

#include <cstdint>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/IAddChild.h"

namespace Tovi::Controls {

// The single-child element: its "Child" is its visual and logical child and
// is laid out by the element default over the whole area. A child handed
// over as owned (markup content, or set from its pointer text) is deleted
// when it is replaced or the decorator goes.
class Decorator : public FrameworkElement, public Markup::IAddChild {
 public:
  static constexpr std::int32_t kChildId = 0;

  Decorator();
  ~Decorator() override;
  Decorator(const Decorator&) = delete;
  Decorator& operator=(const Decorator&) = delete;

  using FrameworkElement::GetChild;
  FrameworkElement* GetChild() const { return child_; }
  bool OwnsChild() const { return owned_; }
  // Replaces the child (the old one leaves the visual and logical children,
  // and is deleted when it was owned); null leaves no child.
  void SetChild(FrameworkElement* child, bool owned);

  bool AddChild(UIElement* element) override;
  void AddChildUnowned(UIElement* element) override;
  void AddText(const Yorb::Misc::Utf8String& text) override { static_cast<void>(text); }
  const char* GetContentPropertyName() const override { return "Child"; }

  // The element default over the child, which keeps its desired size when
  // nothing about it changed (see MeasureChild).
  Size MeasureOverride(const Size& constraint) override;

 private:
  void Release();
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  FrameworkElement* child_ = nullptr;
  bool owned_ = false;
};

}  // namespace Tovi::Controls
