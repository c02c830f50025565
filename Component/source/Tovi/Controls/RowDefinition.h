#pragma once

#include "Component/source/Tovi/Controls/DefinitionBase.h"

namespace Tovi::Controls {

// One row of a grid, sized by its "Height" (Star 1 by default), the only
// property of its class's table.
class RowDefinition final : public DefinitionBase {
 public:
  RowDefinition() : RowDefinition(kDefaultLength) {}
  explicit RowDefinition(const GridLength& length);
  RowDefinition(const RowDefinition& other);
  RowDefinition& operator=(const RowDefinition& other) = default;
  ~RowDefinition() override;

  // The "Height" record of the class's table.
  static const DependencyProperty& HeightProperty();
};

}  // namespace Tovi::Controls
