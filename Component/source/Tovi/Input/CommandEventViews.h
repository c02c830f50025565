#pragma once

#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Input {

class RoutedCommand;

// The command view the executed events carry when a routed command raised
// them: the element sees the name and the parameter, and the command's
// bindings find the command itself. The parameter is the command target's
// own copy, so an element may write its answer into it.
class RoutedElementCommand final : public ElementCommand {
 public:
  RoutedElementCommand(RoutedCommand& command, CommandParameter& parameter)
      : command_(command), parameter_(parameter) {}

  std::string_view GetCommandName() const override;
  Yorb::Misc::Utf8String GetParameterText() const override;
  void SetParameterText(const Yorb::Misc::Utf8String& text) override;
  std::int32_t GetFocusRequest() const override { return parameter_.value1; }
  bool IsNoWrap() const override;
  void ExecuteFollowUp(std::string_view commandName, std::int32_t request, InputElement& target) override;
  const SharedItem* GetCommandItem() const override;

  RoutedCommand& GetRoutedCommand() const { return command_; }
  const CommandParameter& GetParameter() const { return parameter_; }

 private:
  RoutedCommand& command_;
  CommandParameter& parameter_;
};

// The can-execute events' arguments when a routed command raised them:
// the command, its parameter and the handlers' answer.
struct ElementCanExecuteEventArgs : CanExecuteRoutedEventArgs {
  using CanExecuteRoutedEventArgs::CanExecuteRoutedEventArgs;

  RoutedCommand* command = nullptr;
  const CommandParameter* parameter = nullptr;
  bool canExecute = false;
};

// The routed command behind a command event's arguments; null for other
// arguments or an event raised without a command.
RoutedCommand* FindRoutedCommand(const RoutedEventArgs& args);

}  // namespace Tovi::Input
