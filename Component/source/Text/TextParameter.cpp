#include "Component/source/Text/TextParameter.h"

namespace Component::Text {

std::int32_t TextParameter::GetNumber() const {
  if (kind_ != kNumber) throw BadCast();
  return number_;
}

const Yorb::Misc::Utf8String& TextParameter::GetString() const {
  if (kind_ != kString) throw BadCast();
  return *text_;
}

}  // namespace Component::Text
