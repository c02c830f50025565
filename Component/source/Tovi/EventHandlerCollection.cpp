#include "Component/source/Tovi/EventHandlerCollection.h"

namespace Tovi {

void EventHandlerCollectionBase::Invoke(Object* sender, RoutedEventArgs& args) {
  Dispatch(sender, args, nullptr);
}

void EventHandlerCollectionBase::Dispatch(Object* sender, RoutedEventArgs& args,
                                          bool (*skips)(const Delegate&, const RoutedEventArgs&)) {
  // Restores the outer dispatch's arguments on every way out, unless a
  // handler destroyed the collection.
  struct Frame {
    EventHandlerCollectionBase& self;
    RoutedEventArgs* outer;
    SharedItemContainer<Delegate>::Walk walk;
    Frame(EventHandlerCollectionBase& s, RoutedEventArgs& args)
        : self(s), outer(s.current_), walk(s.handlers_) {
      s.current_ = &args;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() {
      if (!walk.IsContainerGone()) {
        self.current_ = outer;
      }
    }
  } frame(*this, args);

  // The walk re-reads the count before every call: handlers added during
  // the dispatch are reached, removed ones are neither called nor make the
  // walk skip the one after them.
  while (Delegate* handler = frame.walk.Next()) {
    if (skips != nullptr && skips(*handler, args)) {
      continue;
    }
    const bool wasHandled = args.IsHandled();
    handler->Invoke(sender, args);
    if (frame.walk.IsContainerGone()) {
      return;  // the owner went with the collection: touch nothing of it
    }
    if (args.IsHandled()) {
      if (!wasHandled && frame.outer != nullptr) {
        frame.outer->handled = 1;
      }
      // The handler that marks the arguments handled ends the dispatch. The
      // filtering dispatch of arguments that came handled (a later element
      // of a route) goes on: each of its handlers that takes handled events
      // is called, not only the first.
      if (skips == nullptr || !wasHandled) {
        return;
      }
    }
  }
}

void EventHandlerCollection::Invoke(Object* sender, RoutedEventArgs& args) {
  Dispatch(sender, args, &Skips);
}

bool EventHandlerCollection::Skips(const Delegate& handler, const RoutedEventArgs& args) {
  const RoutedEvent* wanted = handler.GetRoutedEvent();
  if (args.routedEvent == nullptr || wanted == nullptr) {
    return true;
  }
  if (wanted != args.routedEvent && wanted->GetId() != RoutedEvent::kApplicationEventId) {
    return true;
  }
  return !handler.GetHandledEventsToo() && (args.IsHandled() || args.WasHandledBefore());
}

bool EventHandlerCollection::Hears(const RoutedEvent& event) const {
  // The same test as Skips' event part, for arguments not yet handled.
  for (const Delegate* handler : GetHandlers().GetItems()) {
    const RoutedEvent* wanted = handler != nullptr ? handler->GetRoutedEvent() : nullptr;
    if (wanted != nullptr && (wanted == &event || wanted->GetId() == RoutedEvent::kApplicationEventId)) {
      return true;
    }
  }
  return false;
}

}  // namespace Tovi
