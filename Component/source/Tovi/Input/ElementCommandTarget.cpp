#include "Component/source/Tovi/Input/ElementCommandTarget.h"

#include <optional>

#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Input {

namespace {

// The parameter's second integer asks a focus move not to wrap around.
constexpr std::int32_t kNoWrapFlag = 1;

// The command and its parameter as the element sees them. The parameter is
// the target's own copy, so an element may write its answer into it.
class RoutedElementCommand final : public ElementCommand {
 public:
  RoutedElementCommand(const RoutedCommand& command, CommandParameter& parameter)
      : command_(command), parameter_(parameter) {}

  std::string_view GetCommandName() const override { return command_.GetNameView(); }
  Yorb::Misc::Utf8String GetParameterText() const override {
    if (parameter_.kind == CommandParameter::kKindString || parameter_.kind == CommandParameter::kKindNone) {
      return parameter_.text;
    }
    return parameter_.ToString();
  }
  void SetParameterText(const Yorb::Misc::Utf8String& text) override {
    parameter_.kind = CommandParameter::kKindString;
    parameter_.text = text;
  }
  std::int32_t GetFocusRequest() const override { return parameter_.value1; }
  bool IsNoWrap() const override {
    return parameter_.kind >= CommandParameter::kKindTwoIntegers &&
           parameter_.kind <= CommandParameter::kKindThreeIntegers && (parameter_.value2 & kNoWrapFlag) != 0;
  }
  void ExecuteFollowUp(std::string_view commandName, std::int32_t request, InputElement& target) override {
    ExecuteOnElement(commandName, request, target);
  }

 private:
  const RoutedCommand& command_;
  CommandParameter& parameter_;
};

}  // namespace

void ElementCommandTarget::RaiseCommandEvent(std::uint8_t eventId, CommandEventArgs& args) {
  const RoutedEvent* event = RoutedEvents::Get(eventId);
  if (event == nullptr) {
    return;
  }
  if (eventId == kPreviewExecutedEventId || eventId == kExecutedEventId) {
    // One copy per command: the executed event after its preview keeps
    // what the preview's handlers wrote.
    const bool afterPreview = eventId == kExecutedEventId && previewArgs_ == &args;
    previewArgs_ = eventId == kPreviewExecutedEventId ? &args : nullptr;
    if (!afterPreview) {
      parameter_ = args.parameter != nullptr ? *args.parameter : CommandParameter{};
    }
    ElementExecutedEventArgs routed(event);
    std::optional<RoutedElementCommand> command;
    if (args.command != nullptr) {
      command.emplace(*args.command, parameter_);
      routed.command = &*command;
    }
    InputElement::RaiseEvent(routed, &element_);
    args.handled = args.handled || routed.IsHandled();
    return;
  }
  CanExecuteRoutedEventArgs routed(event);
  InputElement::RaiseEvent(routed, &element_);
  args.handled = args.handled || routed.IsHandled();
}

bool ExecuteOnElement(std::string_view commandName, std::int32_t value, InputElement& element) {
  RoutedCommand* command = RoutedCommand::Find(commandName);
  if (command == nullptr) {
    return false;
  }
  CommandParameter parameter;
  parameter.kind = CommandParameter::kKindOneInteger;
  parameter.value1 = value;
  ElementCommandTarget target(element);
  return command->Execute(parameter, &target, nullptr);
}

}  // namespace Tovi::Input
