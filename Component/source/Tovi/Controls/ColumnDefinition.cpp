#include "Component/source/Tovi/Controls/ColumnDefinition.h"

namespace Tovi::Controls {

ColumnDefinition::ColumnDefinition(const GridLength& length) : DefinitionBase("Width") {
  SetLength(length);
}

}  // namespace Tovi::Controls
