#pragma once

// One UI command a widget's form reported, as the widget's script callback
// receives it: the form (nil when the element named none), the element, the
// matched command and the values the command carried.

#include <cstdint>
#include <memory>

#include "Component/source/Lua/ParameterType.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control::Widget {

class UICommandEventParameter {
 public:
  using Text = Yorb::Misc::Utf8String;

  UICommandEventParameter(Text form, Text element, Text command, std::uint8_t priority);
  virtual ~UICommandEventParameter() = default;

  virtual std::unique_ptr<UICommandEventParameter> Clone() const;
  // Form (or nil), element, command, then the kind's values.
  virtual void PushArguments(Component::Lua::GameEngine::FunctionCallValueList& values) const;

  const Text& GetFormName() const { return form_; }
  const Text& GetElementName() const { return element_; }
  const Text& GetCommandName() const { return command_; }
  std::uint8_t GetPriority() const { return priority_; }
  std::uint16_t GetThreadId() const { return threadId_; }
  void SetThreadId(std::uint16_t id) { threadId_ = id; }

 private:
  Text form_;
  Text element_;
  Text command_;
  std::uint8_t priority_;
  std::uint16_t threadId_ = 0;
};

class UICommandEventParameterWithInt final : public UICommandEventParameter {
 public:
  UICommandEventParameterWithInt(Text form, Text element, Text command, std::uint8_t priority,
                                 std::int32_t value);
  std::unique_ptr<UICommandEventParameter> Clone() const override;
  void PushArguments(Component::Lua::GameEngine::FunctionCallValueList& values) const override;

 private:
  std::int32_t value_;
};

class UICommandEventParameterWithTwoInt final : public UICommandEventParameter {
 public:
  UICommandEventParameterWithTwoInt(Text form, Text element, Text command, std::uint8_t priority,
                                    std::int32_t first, std::int32_t second);
  std::unique_ptr<UICommandEventParameter> Clone() const override;
  void PushArguments(Component::Lua::GameEngine::FunctionCallValueList& values) const override;

 private:
  std::int32_t first_, second_;
};

class UICommandEventParameterWithString final : public UICommandEventParameter {
 public:
  UICommandEventParameterWithString(Text form, Text element, Text command, std::uint8_t priority, Text value);
  std::unique_ptr<UICommandEventParameter> Clone() const override;
  void PushArguments(Component::Lua::GameEngine::FunctionCallValueList& values) const override;

 private:
  Text value_;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
