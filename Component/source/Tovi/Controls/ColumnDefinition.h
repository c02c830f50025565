#pragma once

#include "Component/source/Tovi/Controls/DefinitionBase.h"

namespace Tovi::Controls {

// One column of a grid, sized by its "Width" (Star 1 by default).
class ColumnDefinition final : public DefinitionBase {
 public:
  ColumnDefinition() : DefinitionBase("Width") {}
  explicit ColumnDefinition(const GridLength& length);
};

}  // namespace Tovi::Controls
