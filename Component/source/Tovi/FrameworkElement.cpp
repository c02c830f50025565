#include "Component/source/Tovi/FrameworkElement.h"

#include <algorithm>

#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

FrameworkElement::~FrameworkElement() {
  for (FrameworkElement* child : children_) {
    child->parent_ = nullptr;
  }
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  }
}

DependencyObject* FrameworkElement::GetChild(int index) const {
  if (index < 0 || index >= GetChildrenCount()) {
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

void FrameworkElement::AddLogicalChild(FrameworkElement& child) {
  if (&child == this || child.parent_ == this) {
    return;
  }
  if (child.parent_ != nullptr) {
    child.parent_->RemoveLogicalChild(child);
  }
  child.parent_ = this;
  children_.push_back(&child);
  child.InheritValuesFromParent();
}

void FrameworkElement::RemoveLogicalChild(FrameworkElement& child) {
  if (child.parent_ != this) {
    return;
  }
  std::erase(children_, &child);
  child.parent_ = nullptr;
}

void FrameworkElement::QueueChildSizeNotification() {
  if (parent_ != nullptr) {
    ThreadContext::Enqueue(InstallThreadContext().GetChildSizeQueue(), *parent_);
  }
}

void FrameworkElement::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  if (args.propagate && (args.flags & MetaRequeue) != 0) {
    InstallThreadContext().RequeueElement(*this);
    QueueChildSizeNotification();
  }
  UIElement::OnPropertyChanged(args);
}

}  // namespace Tovi
