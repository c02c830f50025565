#pragma once

#include "Component/source/Tovi/DependencyObject.h"

namespace Tovi::Templates {

// The base of everything that runs on a clock: a dependency object with no
// state of its own. The parent, child and child-count queries stay with the
// timelines, which know their groups and collections.
class Animatable : public DependencyObject {
 public:
  Animatable() = default;
  ~Animatable() override = default;
};

}  // namespace Tovi::Templates
