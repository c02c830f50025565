#include "Component/source/Tovi/Controls/DefinitionBase.h"

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

bool DefinitionBase::SetLength(const GridLength& length) {
  if (length == length_) {
    return false;
  }
  length_ = length;
  return true;
}

bool DefinitionBase::SetValueFromString(const char* name, const char* text) {
  if (name == nullptr || text == nullptr || !EqualsNoCase(name, lengthName_)) {
    return false;
  }
  SetLength(ParseGridLength(text));
  return true;
}

float DefinitionBase::Clamp(float value) const {
  if (value < minSize) {
    return minSize;
  }
  return value > maxSize ? maxSize : value;
}

}  // namespace Tovi::Controls
