#include "Component/source/Tovi/Data/IValueConverter.h"

#include "Component/source/Tovi/ObjectReferences.h"

namespace Tovi::Data {

IValueConverter* ConverterFromText(const char* text) {
  return ObjectFromTextAs<IValueConverter>(text);
}

}  // namespace Tovi::Data
