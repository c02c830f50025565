#pragma once

#include <cstdint>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/SharedItemContainer.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Tovi::Input {

// The handlers attached to one command binding, with filtering dispatch.
class CommandBindingEventHandlerCollection : public EventHandlerCollection {
 public:
  // The handler remembers the event; the collection does not own it.
  virtual void AddHandler(const RoutedEvent* event, Delegate& handler);
  // The same, owned: the handler dies with its last container.
  virtual void AddOwnedHandler(const RoutedEvent* event, Delegate* handler);
};

// Lets handlers answer whether one command can run and carry it out for an
// element: the binding's four forwarders sit on the element's command
// events and pass on only the events of the binding's command. The command
// is owned only when it was made by name; once it is destroyed elsewhere the
// binding forgets it and passes nothing on.
class CommandBinding : public SharedItem {
 public:
  // Adds handlers for one of the four command events, owned by the
  // binding's collection. The event is looked up when a handler is added,
  // so the accessors work whenever the routed events are registered.
  class Accessor {
   public:
    Accessor(CommandBindingEventHandlerCollection& collection, std::uint8_t eventId)
        : collection_(collection), eventId_(eventId) {}

    // Null is ignored.
    Delegate* Add(Delegate* handler);
    Accessor& operator+=(Delegate* handler) {
      Add(handler);
      return *this;
    }

   private:
    CommandBindingEventHandlerCollection& collection_;
    std::uint8_t eventId_;
  };

  // The command's single-item container.
  using CommandContainer = SharedItemContainer<RoutedCommand>;

  explicit CommandBinding(RoutedCommand* command);
  ~CommandBinding() override = default;

  // Null once the command is gone.
  RoutedCommand* GetCommand() const { return command_.At(0); }

  Accessor& PreviewExecuted() { return previewExecuted_; }
  Accessor& Executed() { return executed_; }
  Accessor& PreviewCanExecute() { return previewCanExecute_; }
  Accessor& CanExecute() { return canExecute_; }
  CommandBindingEventHandlerCollection& GetHandlerCollection() { return handlers_; }

  // Puts the four forwarders on the element's command events; they leave
  // the element when the binding is destroyed or `DetachFrom` runs.
  void AttachTo(InputElement& element);
  void DetachFrom(InputElement& element);

 private:
  // Passes the event on to the handlers when it is about the binding's
  // command.
  void Forward(Object* sender, RoutedEventArgs& args);

  CommandContainer command_{0, SharedItemContainerBase::kFlagSingleItem};
  CommandBindingEventHandlerCollection handlers_;
  Accessor previewExecuted_;
  Accessor executed_;
  Accessor previewCanExecute_;
  Accessor canExecute_;
  MemberDelegate<CommandBinding, RoutedEventArgs> previewExecutedForwarder_;
  MemberDelegate<CommandBinding, RoutedEventArgs> executedForwarder_;
  MemberDelegate<CommandBinding, RoutedEventArgs> previewCanExecuteForwarder_;
  MemberDelegate<CommandBinding, RoutedEventArgs> canExecuteForwarder_;
};

// An element's command bindings: each binding added is attached to the
// element, and detached when it leaves the collection.
class CommandBindingCollection : public SharedItemContainer<CommandBinding> {
 public:
  explicit CommandBindingCollection(InputElement& element) : element_(element) {}
  // Takes the forwarders of bindings that outlive the collection off the
  // element before letting the bindings go.
  ~CommandBindingCollection() override;

 protected:
  void OnItemAdded(CommandBinding& binding) override { binding.AttachTo(element_); }
  void OnItemRemoved(CommandBinding& binding) override { binding.DetachFrom(element_); }

 private:
  InputElement& element_;
};

}  // namespace Tovi::Input
