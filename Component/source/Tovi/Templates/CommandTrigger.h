#pragma once

#include <cstdint>

// The command-source part holds its target element by a counted pointer,
// whose release needs the complete element class.
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandSource.h"
#include "Component/source/Tovi/Input/PropertyCommandParameter.h"
#include "Component/source/Tovi/Templates/EventTrigger.h"

namespace Tovi::Templates {

// The trigger of one routed command's execution (its routed event is
// Executed): the executed command must be the very command held in
// "Command", and when "CommandParameter" is set, the executed parameter
// must equal it. The executed parameter is kept in "RoutedCommandParameter"
// (at the local level, before the input-mode filter) so that the actions
// and bindings can read it.
class CommandTrigger final : public EventTrigger, public Input::ICommandSource {
 public:
  enum PropertyId : std::int32_t { kRoutedCommandParameterId = 0 };

  CommandTrigger() : CommandTrigger(nullptr, nullptr) {}
  CommandTrigger(FrameworkTemplate* templ, FrameworkElement* owner);
  ~CommandTrigger() override;

  // By name, as every toolkit object (the command-source part's own
  // operations go by id).
  using DependencyObject::GetValueAsString;
  using DependencyObject::SetValueFromString;

  bool Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers) override;

  Input::ICommandSource& GetCommandSource() { return *this; }
  const Input::ICommandSource& GetCommandSource() const { return *this; }
  const Input::CommandParameter& GetRoutedCommandParameter() const { return routedParameter_.Get(); }

  void OnCommandSourcePropertyChanged(DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  Input::PropertyCommandParameter routedParameter_;
};

}  // namespace Tovi::Templates
