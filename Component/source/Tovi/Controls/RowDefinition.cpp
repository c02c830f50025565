#include "Component/source/Tovi/Controls/RowDefinition.h"

namespace Tovi::Controls {

RowDefinition::RowDefinition(const GridLength& length) : DefinitionBase("Height") {
  SetLength(length);
}

}  // namespace Tovi::Controls
