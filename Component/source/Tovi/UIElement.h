#pragma once

#include "Component/source/Tovi/DependencyObject.h"

namespace Tovi {

// The element layer between dependency objects and framework elements;
// input, layout and rendering grow here.
class UIElement : public DependencyObject {
 public:
  UIElement() { BuildTypePath<UIElement>("UIElement"); }
};

}  // namespace Tovi
