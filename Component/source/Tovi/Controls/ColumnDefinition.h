#pragma once

#include "Component/source/Tovi/Controls/DefinitionBase.h"

namespace Tovi::Controls {

// One column of a grid, sized by its "Width" (Star 1 by default), the only
// property of its class's table.
class ColumnDefinition final : public DefinitionBase {
 public:
  ColumnDefinition() : ColumnDefinition(kDefaultLength) {}
  explicit ColumnDefinition(const GridLength& length);
  ColumnDefinition(const ColumnDefinition& other);
  ColumnDefinition& operator=(const ColumnDefinition& other) = default;
  ~ColumnDefinition() override;

  // The "Width" record of the class's table.
  static const DependencyProperty& WidthProperty();
};

}  // namespace Tovi::Controls
