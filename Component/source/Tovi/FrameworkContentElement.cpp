#include "Component/source/Tovi/FrameworkContentElement.h"

namespace Tovi {

FrameworkContentElement::FrameworkContentElement() {
  BuildTypePath<FrameworkContentElement>("FrameworkContentElement");
}

bool FrameworkContentElement::SetValueFromString(std::string_view name, const char* text,
                                                 ValueSource source) {
  if (text == nullptr || name.find('.') != std::string_view::npos) {
    return false;
  }
  return DependencyObject::SetValueFromString(name, Yorb::Misc::Utf8String(text), source);
}

}  // namespace Tovi
