#pragma once

#include "Component/source/Tovi/Controls/DefinitionBase.h"

namespace Tovi::Controls {

// One row of a grid, sized by its "Height" (Star 1 by default).
class RowDefinition final : public DefinitionBase {
 public:
  RowDefinition() : DefinitionBase("Height") {}
  explicit RowDefinition(const GridLength& length);
};

}  // namespace Tovi::Controls
