#include "Application/Lua/Script/Client/Control/Widget/UICommandEventParameter.h"

#include <utility>

#include "Application/Lua/Script/Common/ValueList.h"

namespace Application::Lua::Script::Client::Control::Widget {

namespace ValueList = Common::ValueList;
using Component::Lua::GameEngine::FunctionCallValueList;

UICommandEventParameter::UICommandEventParameter(Text form, Text element, Text command, std::uint8_t priority)
    : form_(std::move(form)),
      element_(std::move(element)),
      command_(std::move(command)),
      priority_(priority) {}

std::unique_ptr<UICommandEventParameter> UICommandEventParameter::Clone() const {
  return std::make_unique<UICommandEventParameter>(*this);
}

void UICommandEventParameter::PushArguments(FunctionCallValueList& values) const {
  if (form_.IsEmpty())
    ValueList::PushNil(values);
  else
    ValueList::PushString(values, form_);
  ValueList::PushString(values, element_);
  ValueList::PushString(values, command_);
}

UICommandEventParameterWithInt::UICommandEventParameterWithInt(Text form, Text element, Text command,
                                                               std::uint8_t priority, std::int32_t value)
    : UICommandEventParameter(std::move(form), std::move(element), std::move(command), priority),
      value_(value) {}

std::unique_ptr<UICommandEventParameter> UICommandEventParameterWithInt::Clone() const {
  return std::make_unique<UICommandEventParameterWithInt>(*this);
}

void UICommandEventParameterWithInt::PushArguments(FunctionCallValueList& values) const {
  UICommandEventParameter::PushArguments(values);
  ValueList::PushInteger(values, value_);
}

UICommandEventParameterWithTwoInt::UICommandEventParameterWithTwoInt(Text form, Text element, Text command,
                                                                     std::uint8_t priority,
                                                                     std::int32_t first, std::int32_t second)
    : UICommandEventParameter(std::move(form), std::move(element), std::move(command), priority),
      first_(first),
      second_(second) {}

std::unique_ptr<UICommandEventParameter> UICommandEventParameterWithTwoInt::Clone() const {
  return std::make_unique<UICommandEventParameterWithTwoInt>(*this);
}

void UICommandEventParameterWithTwoInt::PushArguments(FunctionCallValueList& values) const {
  UICommandEventParameter::PushArguments(values);
  ValueList::PushInteger(values, first_);
  ValueList::PushInteger(values, second_);
}

UICommandEventParameterWithString::UICommandEventParameterWithString(Text form, Text element, Text command,
                                                                     std::uint8_t priority, Text value)
    : UICommandEventParameter(std::move(form), std::move(element), std::move(command), priority),
      value_(std::move(value)) {}

std::unique_ptr<UICommandEventParameter> UICommandEventParameterWithString::Clone() const {
  return std::make_unique<UICommandEventParameterWithString>(*this);
}

void UICommandEventParameterWithString::PushArguments(FunctionCallValueList& values) const {
  UICommandEventParameter::PushArguments(values);
  ValueList::PushString(values, value_);
}

}  // namespace Application::Lua::Script::Client::Control::Widget
