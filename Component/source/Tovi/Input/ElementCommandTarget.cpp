#include "Component/source/Tovi/Input/ElementCommandTarget.h"

#include <optional>

#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/InputState.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Input {

ElementCommandTarget::ElementCommandTarget(InputElement& element) : watched_{&element} {
  InputState::Get().liveRoutes.push_back(&watched_);
}

ElementCommandTarget::~ElementCommandTarget() {
  if (InputState* state = InputState::Find()) {
    std::erase(state->liveRoutes, &watched_);
  }
}

void ElementCommandTarget::RaiseCommandEvent(std::uint8_t eventId, CommandEventArgs& args) {
  const RoutedEvent* event = RoutedEvents::Get(eventId);
  InputElement* const element = watched_.front();
  if (event == nullptr || element == nullptr) {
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
    InputElement::RaiseEvent(routed, element);
    args.handled = args.handled || routed.IsHandled();
    return;
  }
  ElementCanExecuteEventArgs routed(event);
  routed.command = args.command;
  routed.parameter = args.parameter;
  routed.canExecute = args.canExecute;
  InputElement::RaiseEvent(routed, element);
  args.handled = args.handled || routed.IsHandled();
  args.canExecute = routed.canExecute;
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
