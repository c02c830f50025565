#pragma once

// The processors an element reports a value back through; each pushes the
// value as the results of the running script call: a property as exactly
// four results (the value or values, then nil), the focused control as
// exactly two (form or nil, control or nil).

#include <cstdint>

#include "Application/Main/Element/PropertyProcessorInterfaces.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control::Widget {

class GetPropertyProcessor final : public Main::Element::GetPropertyProcessorInterface {
 public:
  static constexpr int kResultCount = 4;

  explicit GetPropertyProcessor(Component::Lua::GameEngine::ReturnValueList& results) : results_(results) {}
  std::int32_t SetInt(std::int32_t value) override;
  std::int32_t SetBool(bool value) override;
  std::int32_t SetText(const Yorb::Misc::Utf8String& text) override;
  std::int32_t SetFloat(float value) override;
  std::int32_t SetFloat2(float x, float y) override;
  std::int32_t SetFloat4(float a, float b, float c, float d) override;

 private:
  std::int32_t PadTo(int pushed);

  Component::Lua::GameEngine::ReturnValueList& results_;
};

class GetKeyboardFocusedControlProcessor final
    : public Main::Element::GetKeyboardFocusedControlProcessorInterface {
 public:
  explicit GetKeyboardFocusedControlProcessor(Component::Lua::GameEngine::ReturnValueList& results)
      : results_(results) {}
  void ReportNone() override;
  void ReportControl(const Yorb::Misc::Utf8String& control) override;
  void ReportFormControl(const Yorb::Misc::Utf8String& form, const Yorb::Misc::Utf8String& control) override;

 private:
  Component::Lua::GameEngine::ReturnValueList& results_;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
