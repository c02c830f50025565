#include "Component/source/Tovi/FrameworkElement.h"

#include <algorithm>

#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

FrameworkElement::~FrameworkElement() {
  // Only plain bookkeeping here: the element is half gone, so neither it nor
  // its children run change handling that could queue or reach it again.
  for (FrameworkElement* child : children_) {
    if (child->parent_ == this) {
      child->parent_ = nullptr;
    }
  }
  children_.clear();
  if (parent_ != nullptr) {
    FrameworkElement* parent = parent_;
    parent_ = nullptr;
    if (std::erase(parent->children_, this) != 0) {
      parent->InvalidateMeasure();
    }
  }
}

FrameworkElement* FrameworkElement::LogicalChildrenList::Current() const {
  if (position_ < 0 || static_cast<std::size_t>(position_) >= children_->size()) {
    return nullptr;
  }
  return (*children_)[static_cast<std::size_t>(position_)];
}

bool FrameworkElement::LogicalChildrenList::MoveNext() {
  const auto count = static_cast<std::int32_t>(children_->size());
  if (position_ + 1 < count) {
    ++position_;
    return true;
  }
  position_ = kBeforeFirst;
  return false;
}

DependencyObject* FrameworkElement::GetChild(int index) const {
  return GetLogicalChild(index);
}

FrameworkElement* FrameworkElement::GetLogicalChild(int index) const {
  if (index < 0 || index >= GetLogicalChildCount()) {
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

FrameworkElement* FrameworkElement::ContainsLogicalChild(const FrameworkElement* child) const {
  const auto it = std::ranges::find(children_, child);
  return it != children_.end() ? *it : nullptr;
}

void FrameworkElement::AddLogicalChild(FrameworkElement& child) {
  if (&child == this || child.parent_ == this || HasLogicalAncestor(&child)) {
    return;
  }
  FrameworkElement* const oldParent = child.parent_;
  if (oldParent != nullptr) {
    oldParent->RemoveLogicalChild(child);
    // The old parent's handlers may have placed the child elsewhere already.
    if (child.parent_ != nullptr && child.parent_ != oldParent) {
      return;
    }
  }
  FrameworkElement* const previous = child.parent_;
  child.parent_ = this;
  children_.push_back(&child);
  child.InheritValuesFromParent();
  child.NotifyParentChanged(previous);
  InvalidateMeasure();
  InvalidateArrange();
  OnLogicalChildrenChanged(&child, nullptr);
}

bool FrameworkElement::RemoveLogicalChild(FrameworkElement& child) {
  const auto it = std::ranges::find(children_, &child);
  if (it == children_.end()) {
    return false;
  }
  if (DependencyObject* scope = FocusManager::FindFocusScope(&child)) {
    const auto* focused = dynamic_cast<const FrameworkElement*>(FocusManager::GetFocusedElement(scope));
    if (focused != nullptr && (focused == this || focused == &child || child.IsLogicalDescendant(focused))) {
      FocusManager::SetFocusedElement(scope, nullptr);
    }
  }
  children_.erase(it);
  // A child appended raw may belong to another parent: that slot stays.
  if (child.parent_ == this) {
    child.parent_ = nullptr;
    child.NotifyParentChanged(this);
  }
  InvalidateMeasure();
  OnLogicalChildrenChanged(nullptr, &child);
  return true;
}

void FrameworkElement::RemoveAllLogicalChildren() {
  const std::vector<FrameworkElement*> leaving = children_;
  for (FrameworkElement* child : leaving) {
    // A handler run by an earlier removal may have removed (or destroyed)
    // a later one: only children still in the vector are removed.
    if (ContainsLogicalChild(child) != nullptr) {
      RemoveLogicalChild(*child);
    }
  }
  // Children that handlers added meanwhile leave too, without handlers, so
  // no child keeps a parent slot that points here from outside the vector.
  for (FrameworkElement* child : children_) {
    if (child->parent_ == this) {
      child->parent_ = nullptr;
    }
  }
  children_.clear();
}

bool FrameworkElement::IsLogicalDescendant(const FrameworkElement* element) const {
  if (element == nullptr || element == this) {
    return false;
  }
  // Upward from the element is one chain, never a tree walk, and never
  // moves this element's own cursor.
  return element->HasLogicalAncestor(this);
}

bool FrameworkElement::HasLogicalAncestor(const FrameworkElement* element) const {
  if (element == nullptr) {
    return false;
  }
  for (const FrameworkElement* at = parent_; at != nullptr; at = at->parent_) {
    if (at == element) {
      return true;
    }
  }
  return false;
}

void FrameworkElement::OnLogicalChildrenChanged(FrameworkElement*, FrameworkElement*) {}

void FrameworkElement::OnParentChanged(FrameworkElement*) {}

void FrameworkElement::NotifyParentChanged(FrameworkElement* oldParent) {
  InvalidateMeasure();
  OnParentChanged(oldParent);
}

void FrameworkElement::QueueChildSizeNotification() {
  if (parent_ != nullptr) {
    ThreadContext::Enqueue(InstallThreadContext().GetChildSizeQueue(), *parent_);
  }
}

void FrameworkElement::ProcessStyleQueue() {}

bool FrameworkElement::ProcessSizeQueues() {
  std::vector<DependencyObject*>& queue = InstallThreadContext().GetChildSizeQueue();
  const bool wasEmpty = queue.empty();
  while (!queue.empty()) {
    DependencyObject* parent = queue.front();
    queue.erase(queue.begin());
    if (auto* element = dynamic_cast<UIElement*>(parent)) {
      element->InvalidateMeasure();
    }
  }
  return wasEmpty;
}

void FrameworkElement::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  if (args.propagate && (args.flags & MetaRequeue) != 0) {
    InstallThreadContext().RequeueElement(*this);
    QueueChildSizeNotification();
  }
  UIElement::OnPropertyChanged(args);
}

const DependencyPropertyInfoBase& FrameworkElement::BuildTable(StartupList& list,
                                                               PropertyRegistry& registry) {
  return BuildClassTable<FrameworkElement>(list, registry, ClassTable::kFrameworkElement,
                                           GetFrameworkElementRecords(), &FrameworkElement::GetOwnValue,
                                           &FrameworkElement::SetOwnValue);
}

bool FrameworkElement::GetOwnValue(std::int32_t, Yorb::Misc::Utf8String&) const {
  return false;
}

bool FrameworkElement::SetOwnValue(std::int32_t, const Yorb::Misc::Utf8String&, ValueSource) {
  return false;
}

}  // namespace Tovi
