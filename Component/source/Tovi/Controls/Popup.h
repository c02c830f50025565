#pragma once

#include <cstdint>

#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

// What a popup's "CustomPopupPlacementCallback" may name. The popup only
// keeps it (counted, so it stays named while referred to); nothing calls it.
class CustomPopupPlacementCallbackBase : public Object {
 public:
  CustomPopupPlacementCallbackBase() = default;
  ~CustomPopupPlacementCallbackBase() override = default;
  CustomPopupPlacementCallbackBase(const CustomPopupPlacementCallbackBase&) = delete;
  CustomPopupPlacementCallbackBase& operator=(const CustomPopupPlacementCallbackBase&) = delete;
};

// One element ("Child") shown above the desktop's windows, below or above a
// target element. The popup stays where it was declared and also joins the
// desktop's children once it has a parent; it takes the drawing order of
// the window that contains it. "IsOpen" shows (Visible) and hides (Hidden,
// so its layout is kept) it; unless it "StaysOpen" it closes once the
// keyboard focus leaves it. Nothing keeps it on the screen: it is not
// flipped or moved back at the desktop's edge.
class Popup : public FrameworkElement, public Markup::IAddChild {
 public:
  enum PropertyId : std::int32_t {
    kChildId = 0,
    kHorizontalOffsetId = 1,
    kVerticalOffsetId = 2,
    kStaysOpenId = 3,
    kPlacementTargetId = 4,
    kPlacementId = 5,
    kIsOpenId = 6,
    kCustomPopupPlacementCallbackId = 7,
  };

  Popup();
  ~Popup() override;
  Popup(const Popup&) = delete;
  Popup& operator=(const Popup&) = delete;

  using FrameworkElement::GetChild;
  FrameworkElement* GetChild() const { return child_.Get(); }
  bool OwnsChild() const { return shownOwned_; }
  // An owned child is deleted when it is replaced or the popup goes.
  bool SetChild(FrameworkElement* child, bool owned, ValueSource source = Local);
  float GetHorizontalOffset() const { return horizontalOffset_.Get(); }
  bool SetHorizontalOffset(float value, ValueSource source = Local) {
    return horizontalOffset_.Set(value, source);
  }
  float GetVerticalOffset() const { return verticalOffset_.Get(); }
  bool SetVerticalOffset(float value, ValueSource source = Local) {
    return verticalOffset_.Set(value, source);
  }
  bool GetStaysOpen() const { return staysOpen_.Get(); }
  bool SetStaysOpen(bool value, ValueSource source = Local) { return staysOpen_.Set(value, source); }
  FrameworkElement* GetPlacementTarget() const { return placementTarget_.Get(); }
  bool SetPlacementTarget(FrameworkElement* target, ValueSource source = Local) {
    return placementTarget_.Set(target, source);
  }
  PlacementMode GetPlacement() const { return static_cast<PlacementMode>(placement_.Get()); }
  bool SetPlacement(PlacementMode mode, ValueSource source = Local) {
    return placement_.Set(static_cast<std::uint8_t>(mode), source);
  }
  bool GetIsOpen() const { return isOpen_.Get(); }
  bool SetIsOpen(bool value, ValueSource source = Local) { return isOpen_.Set(value, source); }
  CustomPopupPlacementCallbackBase* GetCustomPopupPlacementCallback() const { return callback_.Get(); }
  bool SetCustomPopupPlacementCallback(CustomPopupPlacementCallbackBase* callback,
                                       ValueSource source = Local) {
    return callback_.Set(callback, source);
  }
  // The size the last arrange gave the child.
  const Size& GetArrangedSize() const { return arrangedSize_; }

  // Markup content becomes the child (owned); text is ignored.
  bool AddChild(UIElement* element) override;
  void AddChildUnowned(UIElement* element) override;
  void AddText(const Yorb::Misc::Utf8String& text) override { static_cast<void>(text); }
  const char* GetContentPropertyName() const override { return "Child"; }
  // Navigation never stops on the popup itself.
  bool IsTabStop() const override { return false; }

  void OnParentChanged(FrameworkElement* oldParent) override;
  void OnIsKeyboardFocusWithinChanged(bool within) override;
  void ArrangeCore(const RectTemplate<float>& finalRect) override;
  void UpdateLayout(bool visible) override;
  void OnChildDesiredSizeChanged(UIElement& child) override;
  Size MeasureOverride(const Size& constraint) override;
  Size ArrangeOverride(const Size& size) override;
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  // The shown child follows the value: the old one leaves (deleted when
  // owned), the new one becomes the visual and logical child.
  void ShowChild();
  void ReleaseShownChild();

  PropertyPointer<FrameworkElement> child_;
  PropertyFloat horizontalOffset_;
  PropertyFloat verticalOffset_;
  PropertyBool staysOpen_;
  PropertyPointer<FrameworkElement> placementTarget_;
  PropertyEnum<kPlacementModeText> placement_;
  PropertyBool isOpen_;
  PropertyPointer<CustomPopupPlacementCallbackBase> callback_;
  // The child as the trees hold it, with the ownership the write asked for.
  FrameworkElement* shown_ = nullptr;
  bool shownOwned_ = false;
  bool pendingOwned_ = false;
  Size arrangedSize_{};
};

}  // namespace Tovi::Controls
