#include "Component/source/Tovi/Controls/Panel.h"

#include <algorithm>
#include <map>

#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/FindFromEnds.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kIsItemsHost{"Panel.IsItemsHost", Panel::kIsItemsHostId, 0};
const DependencyProperty* const kPanelRecords[] = {&kIsItemsHost};

const DependencyPropertyInfo<Panel>& PanelTable(DependencyPropertyInfo<Panel>::Getter getter,
                                                DependencyPropertyInfo<Panel>::Setter setter) {
  static const DependencyPropertyInfo<Panel> table(kPanelRecords, getter, setter);
  return table;
}

template <class Value>
Value FindRecord(const std::map<const UIElement*, Value>& records, const UIElement& element) {
  const auto found = records.find(&element);
  return found == records.end() ? Value{} : found->second;
}

}  // namespace

Panel::Panel()
    : isItemsHost_(*this, kIsItemsHost, false),
      children_(this, &Panel::OnChildAdded, &Panel::OnChildRemoved, &Panel::OnChildAddedOwned) {
  BuildTypePath<Panel>("Panel");
  AddPropertyData(this, PanelTable(&Panel::GetOwnValue, &Panel::SetOwnValue));
  // An empty panel desires nothing (the element default would be 16 by 16).
  SetSkinSize(Size{});
  SetFocusableValue(false, Local);
  // A panel is never itself found at a point; only its children are.
  SetHitsOwnArea(false);
}

Panel::~Panel() {
  // Each items control drops its reference to this panel; one that does not
  // react to the write is dropped here, so the loop always ends.
  while (!itemsOwners_.empty()) {
    FrameworkElement* owner = itemsOwners_.front();
    owner->SetValueFromString("ItemsPanel", Yorb::Misc::Utf8String(), Local);
    if (!itemsOwners_.empty() && itemsOwners_.front() == owner) {
      itemsOwners_.erase(itemsOwners_.begin());
    }
  }
  // Owned children are detached first, so their own destruction never
  // reaches this half-destroyed panel.
  const ChildList owned = std::move(ownedChildren_);
  for (FrameworkElement* child : owned) {
    if (child->GetVisualParent() == this) {
      RemoveVisualChild(*child);
    }
    if (child->GetLogicalParent() == this) {
      RemoveLogicalChild(*child);
    }
    delete child;
  }
  // The other children belong to someone else and leave now, whole, as on
  // any removal. Left for the visual base's teardown they would be stripped
  // of every visual below them (a content control of its presenter and the
  // label or element it shows), which nothing deletes afterwards. A removal
  // handler may remove or destroy a later one: only those still in the list
  // are touched.
  const ChildList unowned = visualChildren_;
  for (FrameworkElement* child : unowned) {
    if (std::find(visualChildren_.begin(), visualChildren_.end(), child) != visualChildren_.end() &&
        child->GetVisualParent() == this) {
      RemoveVisualChild(*child);
    }
  }
  children_.SetOwner(nullptr);
}

FrameworkElement& Panel::GetChildAt(std::int32_t index) const {
  FrameworkElement* child = children_.At(index);
  if (child == nullptr) {
    throw ArgumentOutOfRangeException();
  }
  return *child;
}

bool Panel::OwnsChild(const FrameworkElement& child) const {
  return std::find(ownedChildren_.begin(), ownedChildren_.end(), &child) != ownedChildren_.end();
}

bool Panel::AddChild(UIElement* element) {
  auto* child = dynamic_cast<FrameworkElement*>(element);
  if (child == nullptr) {
    return false;
  }
  children_.AddOwned(*child);
  return true;
}

void Panel::AddChildUnowned(UIElement* element) {
  if (auto* child = dynamic_cast<FrameworkElement*>(element)) {
    children_.Add(*child);
  }
}

void Panel::OnChildAdded(FrameworkElement& child) {
  Attach(child, false);
}

void Panel::OnChildAddedOwned(FrameworkElement& child) {
  Attach(child, true);
}

void Panel::Attach(FrameworkElement& child, bool owned) {
  if (owned && !OwnsChild(child)) {
    ownedChildren_.push_back(&child);
  }
  AddVisualChild(child);
  AddLogicalChild(child);
}

void Panel::OnChildRemoved(FrameworkElement& child) {
  // A removed child belongs to whoever removed it.
  ownedChildren_.remove(&child);
  if (child.GetLogicalParent() == this) {
    RemoveLogicalChild(child);
  }
  if (child.GetVisualParent() == this) {
    // Already out of Children: the visual callback need not look for it
    // there (a full search each time made emptying a panel quadratic).
    FrameworkElement* const outer = leavingChildren_;
    leavingChildren_ = &child;
    RemoveVisualChild(child);
    leavingChildren_ = outer;
  }
}

void Panel::OnVisualChildrenChanged(Visual* added, Visual* removed) {
  FrameworkElement::OnVisualChildrenChanged(added, removed);
  if (FrameworkElement* child = added != nullptr ? added->AsFrameworkElement() : nullptr) {
    // Never listed yet: the visual base announces only a child that was not
    // its own, and every removal takes the child out of both lists below
    // (a search here made filling a panel quadratic).
    visualChildren_.push_back(child);
    arrangeOrder_.push_back(child);
  }
  if (removed == nullptr) {
    return;
  }
  // Found by address: a child being destroyed reaches here from its visual
  // base, when it is no framework element any more, and must leave every
  // list all the same (layout would walk it, and an owned one would be
  // deleted twice).
  const auto found = FindFromEnds(visualChildren_, removed);
  if (found == visualChildren_.end()) {
    return;
  }
  FrameworkElement* const child = *found;
  visualChildren_.erase(found);
  // Listed once (see above).
  const auto arranged = FindFromEnds(arrangeOrder_, child);
  if (arranged != arrangeOrder_.end()) {
    arrangeOrder_.erase(arranged);
  }
  if (removed->AsFrameworkElement() == nullptr) {
    ownedChildren_.remove(child);
    children_.Forget(*child);
    return;
  }
  // Removing the visual child through the element removes it from
  // Children too (the removed callback then finds it no visual child),
  // unless Children is what is removing it.
  if (child != leavingChildren_) {
    children_.Remove(*child);
  }
}

void Panel::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  FrameworkElement::OnPropertyChanged(args);
  if (args.property == &kIsItemsHost) {
    const bool now = GetIsItemsHost();
    OnIsItemsHostChanged(!now, now);
  }
}

bool Panel::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kIsItemsHostId) {
    return false;
  }
  FormatBoolean(GetIsItemsHost(), out);
  return true;
}

bool Panel::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  return id == kIsItemsHostId && isItemsHost_.Set(ParseBoolean(text.GetBuffer()), source);
}

std::int32_t Panel::GetItemIndex(const UIElement& element) {
  const ControlsThreadState* state = ControlsThreadState::Find(false);
  return state == nullptr ? 0 : FindRecord(state->itemIndexes, element);
}

float Panel::GetItemOffset(const UIElement& element) {
  const ControlsThreadState* state = ControlsThreadState::Find(false);
  return state == nullptr ? 0.0f : FindRecord(state->itemOffsets, element);
}

void Panel::SetItemIndex(const UIElement& element, std::int32_t index) {
  if (ControlsThreadState* state = ControlsThreadState::Find(true)) {
    state->itemIndexes[&element] = index;
  }
}

void Panel::SetItemOffset(const UIElement& element, float offset) {
  if (ControlsThreadState* state = ControlsThreadState::Find(true)) {
    state->itemOffsets[&element] = offset;
  }
}

void Panel::ClearItemInfo(const UIElement& element) {
  if (ControlsThreadState* state = ControlsThreadState::Find(false)) {
    state->itemIndexes.erase(&element);
    state->itemOffsets.erase(&element);
  }
}

void Panel::SortChildrenByItemIndex() {
  // Without item records every index is 0 and the order stays as it is.
  const ControlsThreadState* state = ControlsThreadState::Find(false);
  if (state == nullptr || state->itemIndexes.empty() || arrangeOrder_.size() < 2) {
    return;
  }
  // Stable: children of equal indexes keep the order in which they joined.
  std::stable_sort(arrangeOrder_.begin(), arrangeOrder_.end(),
                   [state](const FrameworkElement* left, const FrameworkElement* right) {
                     return FindRecord(state->itemIndexes, *left) < FindRecord(state->itemIndexes, *right);
                   });
}

ChildSnapshot Panel::SortedArrangeChildren() {
  SortChildrenByItemIndex();
  return ChildSnapshot(arrangeOrder_.begin(), arrangeOrder_.end());
}

void Panel::AddItemsOwner(FrameworkElement& itemsControl) {
  if (std::find(itemsOwners_.begin(), itemsOwners_.end(), &itemsControl) == itemsOwners_.end()) {
    itemsOwners_.push_back(&itemsControl);
  }
}

void Panel::RemoveItemsOwner(FrameworkElement& itemsControl) {
  std::erase(itemsOwners_, &itemsControl);
}

}  // namespace Tovi::Controls
