#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/Controls/InlineList.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/SmallList.h"
#include "Component/source/Tovi/TCollection.h"

namespace Tovi::Controls {

// A copy of a panel's children for one layout walk: laying out a child may
// run handlers that change the children, so the walk reads its own copy.
using ChildSnapshot = InlineList<FrameworkElement*, 16>;

// The base of the layout containers: the public "Children" collection, the
// visual children in the order they joined (and a copy re-sorted by item
// index for stacking panels), and the items controls hosting their items in
// it. Children handed over as owned are deleted with the panel, the others
// only removed, whole. On its own a panel lays every child over its whole
// area.
class Panel : public FrameworkElement, public Markup::IAddChild {
 public:
  using ChildCollection = TCollection<Panel, FrameworkElement>;
  // A panel's own lists of its children: most panels hold one or two, kept
  // in place.
  using ChildList = SmallList<FrameworkElement*, 2>;
  static constexpr std::int32_t kIsItemsHostId = 0;

  Panel();
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  ChildCollection& GetChildren() { return children_; }
  const ChildCollection& GetChildren() const { return children_; }
  // Throws ArgumentOutOfRangeException for an index outside Children.
  FrameworkElement& GetChildAt(std::int32_t index) const;
  // The visual children in the order they became children.
  const ChildList& GetVisualChildrenList() const { return visualChildren_; }
  // The same elements, in item-index order after SortChildrenByItemIndex.
  const ChildList& GetArrangeOrder() const { return arrangeOrder_; }
  // Whether the panel deletes `child` when it goes.
  bool OwnsChild(const FrameworkElement& child) const;
  // The panel no longer deletes `child` (which stays its child): for a
  // child already being destroyed that leaves the panel on its own.
  void DisownChild(const FrameworkElement& child) { ownedChildren_.remove(&child); }

  bool GetIsItemsHost() const { return isItemsHost_.Get(); }
  bool SetIsItemsHost(bool value, ValueSource source = Local) { return isItemsHost_.Set(value, source); }

  // Markup's nested elements: both join as visual and logical children; a
  // non-framework element is not placed. Text is ignored.
  bool AddChild(UIElement* element) override;
  void AddChildUnowned(UIElement* element) override;
  void AddText(const Yorb::Misc::Utf8String& text) override { static_cast<void>(text); }

  const char* GetContentPropertyName() const override { return "Children"; }
  virtual bool HasLogicalOrientation() const { return false; }
  // The axis along which items controls count their items.
  virtual Orientation LogicalOrientation() const { return Orientation::Horizontal; }
  virtual void OnIsItemsHostChanged(bool oldValue, bool newValue) {
    static_cast<void>(oldValue);
    static_cast<void>(newValue);
  }

  // The calling thread's item records of generated item containers; an
  // element without a record has index 0 and offset 0.
  static std::int32_t GetItemIndex(const UIElement& element);
  static float GetItemOffset(const UIElement& element);
  static void SetItemIndex(const UIElement& element, std::int32_t index);
  static void SetItemOffset(const UIElement& element, float offset);
  static void ClearItemInfo(const UIElement& element);

  // Orders the arrange-order list by ascending item index.
  void SortChildrenByItemIndex();
  // The items controls whose items host this panel is (each once). When the
  // panel goes, each of them has its "ItemsPanel" cleared.
  void AddItemsOwner(FrameworkElement& itemsControl);
  void RemoveItemsOwner(FrameworkElement& itemsControl);
  const std::vector<FrameworkElement*>& GetItemsOwners() const { return itemsOwners_; }

 protected:
  void OnVisualChildrenChanged(Visual* added, Visual* removed) override;
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

  // The children a layout walks: the visual-children list, copied, since
  // laying out a child may run handlers that change the children.
  ChildSnapshot LayoutChildren() const {
    return ChildSnapshot(visualChildren_.begin(), visualChildren_.end());
  }
  // The arrange order, re-sorted by item index, copied likewise.
  ChildSnapshot SortedArrangeChildren();

 private:
  void OnChildAdded(FrameworkElement& child);
  void OnChildAddedOwned(FrameworkElement& child);
  void OnChildRemoved(FrameworkElement& child);
  void Attach(FrameworkElement& child, bool owned);
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyBool isItemsHost_;
  ChildCollection children_;
  ChildList visualChildren_;
  std::vector<FrameworkElement*> itemsOwners_;
  ChildList arrangeOrder_;
  ChildList ownedChildren_;
  // The child Children took out whose visual removal is under way.
  FrameworkElement* leavingChildren_ = nullptr;
};

}  // namespace Tovi::Controls
