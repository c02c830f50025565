#pragma once

#include <vector>

#include "Component/source/Tovi/UIElement.h"

namespace Tovi {

// The toolkit's element base. It carries run-time type information, so a
// typed downcast (dynamic_cast) of an element to one of its classes answers
// null for an element of another class. Its logical tree is the least the
// property system needs: a parent and unowned children, a child taking the
// parent's inheriting values when it joins.
class FrameworkElement : public UIElement {
 public:
  FrameworkElement() { BuildTypePath<FrameworkElement>("FrameworkElement"); }
  ~FrameworkElement() override;

  DependencyObject* GetParent() const override { return parent_; }
  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override { return static_cast<int>(children_.size()); }

  // Makes `child` the last logical child (detaching it from an old parent)
  // and lets it inherit this element's values.
  void AddLogicalChild(FrameworkElement& child);
  void RemoveLogicalChild(FrameworkElement& child);

  // Asks the parent to look at this child's size again (the parent joins
  // the thread's child-size queue); nothing without a parent.
  void QueueChildSizeNotification();
  // A change of a requeueing property (visibility, style) puts the element
  // on the thread's deferred queue and tells its parent; then the element's
  // layout requests.
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  FrameworkElement* parent_ = nullptr;
  std::vector<FrameworkElement*> children_;
};

}  // namespace Tovi
