#pragma once

#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/PropertyValue.h"

namespace Tovi {

// A command parameter reads and writes its own text forms and decides its
// own equality.
template <>
struct ValueTraits<Input::CommandParameter> {
  static constexpr const char* kTypeName = "CommandParameter";
  static Input::CommandParameter Parse(const char* text) {
    Input::CommandParameter parameter;
    parameter.Parse(text);
    return parameter;
  }
  static void Format(const Input::CommandParameter& value, Yorb::Misc::Utf8String& out) {
    out = value.ToString();
  }
  static bool Equals(const Input::CommandParameter& stored, const Input::CommandParameter& written) {
    return stored.Equals(written);
  }
};

}  // namespace Tovi

namespace Tovi::Input {

// A command source's "CommandParameter" value.
using PropertyCommandParameter = PropertyValue<CommandParameter>;

}  // namespace Tovi::Input
