#pragma once

#include "Component/source/Tovi/DependencyObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Data {

// Converts the texts a binding moves between its source and its target.
// Converters are toolkit objects, so markup can name them by reference.
class IValueConverter : public Object {
 public:
  // The text for the target from the source's property; false when the
  // converter produced none.
  virtual bool Convert(DependencyObject& source, const Yorb::Misc::Utf8String& sourceProperty,
                       const Yorb::Misc::Utf8String& parameter, Yorb::Misc::Utf8String& out) = 0;
  // The text for the source from the target's property.
  virtual bool ConvertBack(DependencyObject& target, const Yorb::Misc::Utf8String& targetProperty,
                           const Yorb::Misc::Utf8String& parameter, Yorb::Misc::Utf8String& out) = 0;
};

// An IValueConverter named by an object reference text, or null.
IValueConverter* ConverterFromText(const char* text);

}  // namespace Tovi::Data
