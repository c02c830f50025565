#include "Component/source/Tovi/Input/CommandBinding.h"

#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/CommandRoute.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Input {

void CommandBindingEventHandlerCollection::AddHandler(const RoutedEvent* event, Delegate& handler) {
  handler.SetRoutedEvent(event);
  GetHandlers().Add(&handler, false);
}

void CommandBindingEventHandlerCollection::AddOwnedHandler(const RoutedEvent* event, Delegate* handler) {
  if (handler == nullptr) {
    return;
  }
  handler->SetRoutedEvent(event);
  GetHandlers().AddOwned(handler);
}

Delegate* CommandBinding::Accessor::Add(Delegate* handler) {
  collection_.AddOwnedHandler(RoutedEvents::Get(eventId_), handler);
  return handler;
}

CommandBinding::CommandBinding(RoutedCommand* command)
    : previewExecuted_(handlers_, kPreviewExecutedEventId),
      executed_(handlers_, kExecutedEventId),
      previewCanExecute_(handlers_, kPreviewCanExecuteEventId),
      canExecute_(handlers_, kCanExecuteEventId),
      previewExecutedForwarder_(*this, &CommandBinding::Forward),
      executedForwarder_(*this, &CommandBinding::Forward),
      previewCanExecuteForwarder_(*this, &CommandBinding::Forward),
      canExecuteForwarder_(*this, &CommandBinding::Forward) {
  // Held as a command source holds it: a command made by name lives at
  // least as long as the binding; a built-in or caller's command is never
  // deleted by it.
  command_.Add(command, RoutedCommand::IsAlive(command));
}

void CommandBinding::AttachTo(InputElement& element) {
  const struct {
    std::uint8_t id;
    MemberDelegate<CommandBinding, RoutedEventArgs>& forwarder;
  } forwarders[] = {
      {kPreviewExecutedEventId, previewExecutedForwarder_},
      {kExecutedEventId, executedForwarder_},
      {kPreviewCanExecuteEventId, previewCanExecuteForwarder_},
      {kCanExecuteEventId, canExecuteForwarder_},
  };
  for (const auto& entry : forwarders) {
    if (const RoutedEvent* event = RoutedEvents::Get(entry.id)) {
      element.AddHandler(*event, entry.forwarder);
    }
  }
}

void CommandBinding::DetachFrom(InputElement& element) {
  element.RemoveHandler(&previewExecutedForwarder_);
  element.RemoveHandler(&executedForwarder_);
  element.RemoveHandler(&previewCanExecuteForwarder_);
  element.RemoveHandler(&canExecuteForwarder_);
}

void CommandBinding::Forward(Object* sender, RoutedEventArgs& args) {
  RoutedCommand* command = GetCommand();
  if (command == nullptr || FindRoutedCommand(args) != command) {
    return;
  }
  handlers_.Invoke(sender, args);
}

CommandBindingCollection::~CommandBindingCollection() {
  for (CommandBinding* binding : GetItems()) {
    binding->DetachFrom(element_);
  }
  Clear();
}

}  // namespace Tovi::Input
