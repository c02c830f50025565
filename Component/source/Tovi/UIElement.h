#pragma once

#include "Component/source/Tovi/DependencyObject.h"

namespace Tovi {

// The element layer between dependency objects and framework elements;
// input, layout and rendering grow here. A change of a property reaches the
// layout through its metadata flags: measure, arrange and redraw requests,
// and for the attached positions a new arrangement of the parent.
class UIElement : public DependencyObject {
 public:
  UIElement() { BuildTypePath<UIElement>("UIElement"); }

  // Layout requests: the element joins the thread's measure (arrange) queue
  // once, in the order of the requests, until the layout pass takes it.
  void InvalidateMeasure();
  void InvalidateArrange();
  // A redraw request; kept until drawing takes it.
  virtual void InvalidateVisual() { visualInvalid_ = true; }

  bool IsMeasureQueued() const;
  bool IsArrangeQueued() const;
  bool IsVisualInvalid() const { return visualInvalid_; }

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool visualInvalid_ = false;
};

}  // namespace Tovi
