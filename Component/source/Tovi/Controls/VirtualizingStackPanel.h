#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ScrollState.h"
#include "Component/source/Tovi/Controls/VirtualizingPanel.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

class ItemsControl;

// The items host that lets an items control show a long list with only
// some containers realised. It stacks its children like a stack panel and
// scrolls as one, but while a generator is set its extent along the
// stacking direction is the one the items control gives (the sum of all
// item sizes), and each child with a recorded item offset is placed there
// rather than after its predecessor.
class VirtualizingStackPanel : public VirtualizingPanel, public ScrollState {
 public:
  static constexpr std::int32_t kOrientationId = 0;

  VirtualizingStackPanel();
  // The items control hosting its items here loses its items host.
  ~VirtualizingStackPanel() override;

  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  bool SetOrientation(Orientation value, ValueSource source = Local) {
    return orientation_.Set(static_cast<std::uint8_t>(value), source);
  }

  void SetItemsOwner(ItemsControl* owner) { itemsOwner_ = owner; }
  ItemsControl* GetItemsOwner() const { return itemsOwner_; }
  // The extent along the stacking direction, from the items control.
  using ScrollState::SetExtentHeight;
  using ScrollState::SetExtentWidth;

  bool HasLogicalOrientation() const override { return true; }
  Orientation LogicalOrientation() const override { return GetOrientation(); }

  Size MeasureOverride(const Size& available) override;
  Size ArrangeOverride(const Size& finalSize) override;
  void OnChildDesiredSizeChanged(UIElement& child) override;
  void OnChildLayoutPropertyChanged(UIElement& child) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnum<kOrientationText> orientation_;
  ItemsControl* itemsOwner_ = nullptr;
};

}  // namespace Tovi::Controls
