#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/HeaderedContentControl.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

class TabControl;
class TabItem;

// The presenter of a tab item's content. The tab control moves it into its
// selected-content panel while the tab is selected; wherever it is shown,
// its object-tree parent stays its tab item.
class TabItemBorder : public ContentPresenter {
 public:
  explicit TabItemBorder(TabItem& owner);
  ~TabItemBorder() override;
  TabItemBorder(const TabItemBorder&) = delete;
  TabItemBorder& operator=(const TabItemBorder&) = delete;

  DependencyObject* GetParent() const override;
  TabItem& GetOwner() const { return owner_; }

 private:
  TabItem& owner_;
};

// One tab of a tab control: the tab item itself is the header standing in
// the tab strip; its content lives in its own presenter (the border). A
// change of "IsSelected" is reported to the selector that owns the item
// (whose selected item becomes this tab, or none) and runs OnSelected or
// OnUnselected.
class TabItem : public HeaderedContentControl {
 public:
  static constexpr std::int32_t kIsSelectedId = 0;
  static constexpr std::int32_t kTabStripPlacementId = 1;

  TabItem();
  ~TabItem() override;
  TabItem(const TabItem&) = delete;
  TabItem& operator=(const TabItem&) = delete;

  bool GetIsSelected() const { return isSelected_.Get(); }
  bool SetIsSelected(bool value, ValueSource source = Local, bool notify = true) {
    return isSelected_.Set(value, source, notify);
  }
  Dock GetTabStripPlacement() const { return static_cast<Dock>(placement_.Get()); }
  bool SetTabStripPlacement(Dock value, ValueSource source = Inherited) {
    return placement_.Set(static_cast<std::uint8_t>(value), source);
  }
  TabItemBorder& GetBorder() { return border_; }
  TabControl* GetOwningTabControl() const { return owner_; }
  // Set by the tab control's generator when it adds the tab as a container.
  void SetOwningTabControl(TabControl* owner) { owner_ = owner; }

  // The object tree: the control's children, then the border.
  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override;

  void OnGotKeyboardFocus(RoutedEventArgs& args) override;
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 protected:
  // The hooks of a selection change (empty here); the events are not
  // raised on the element tree.
  virtual void OnSelected(RoutedEventArgs& args) { static_cast<void>(args); }
  virtual void OnUnselected(RoutedEventArgs& args) { static_cast<void>(args); }
  void OnContentChanged() override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyBool isSelected_;
  PropertyEnumReadOnly<kDockText> placement_;
  TabItemBorder border_;
  TabControl* owner_ = nullptr;
};

}  // namespace Tovi::Controls
