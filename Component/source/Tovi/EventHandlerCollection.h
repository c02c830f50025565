#pragma once

#include <atomic>
#include <cstdint>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Object.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/SharedItemContainer.h"

namespace Tovi {

// The handlers of one owner with plain dispatch: every handler in order
// until one marks the arguments handled. Handlers may add and remove
// handlers, start another dispatch on the same collection, or destroy the
// collection's owner (and so the collection) while they run.
class EventHandlerCollectionBase {
 public:
  EventHandlerCollectionBase() = default;
  EventHandlerCollectionBase(const EventHandlerCollectionBase&) = delete;
  EventHandlerCollectionBase& operator=(const EventHandlerCollectionBase&) = delete;
  virtual ~EventHandlerCollectionBase() = default;

  virtual void Invoke(Object* sender, RoutedEventArgs& args);

  SharedItemContainer<Delegate>& GetHandlers() { return handlers_; }
  const SharedItemContainer<Delegate>& GetHandlers() const { return handlers_; }
  // The arguments of the dispatch in progress, null when none.
  const RoutedEventArgs* GetCurrentArgs() const { return current_; }
  RoutedEventArgs* GetCurrentArgs() { return current_; }

 protected:
  // Runs the dispatch; a filtering collection passes its test.
  void Dispatch(Object* sender, RoutedEventArgs& args,
                bool (*skips)(const Delegate&, const RoutedEventArgs&));

 private:
  RoutedEventArgs* current_ = nullptr;
  SharedItemContainer<Delegate> handlers_;
};

// The same handlers with filtering dispatch: a handler sees only the event
// it was added for (an application event, id 79, sees every event), and
// arguments that arrive already handled only when it asks for them.
class EventHandlerCollection : public EventHandlerCollectionBase {
 public:
  EventHandlerCollection() { liveCount_.fetch_add(1, std::memory_order_relaxed); }
  ~EventHandlerCollection() override { liveCount_.fetch_sub(1, std::memory_order_relaxed); }
  EventHandlerCollection(const EventHandlerCollection&) = delete;
  EventHandlerCollection& operator=(const EventHandlerCollection&) = delete;

  // Whether any such collection exists in the process. Elements keep their
  // handlers only in these, so with none a raise reaches nobody and code
  // that would raise for every element (layout) skips its route walks. The
  // count is process-wide because elements and their handlers may be made
  // on a worker and used on the main thread.
  static bool AnyExist() { return liveCount_.load(std::memory_order_relaxed) != 0; }

  void Invoke(Object* sender, RoutedEventArgs& args) override;

  // Whether the filtering dispatch passes the handler by.
  static bool Skips(const Delegate& handler, const RoutedEventArgs& args);
  // Whether a dispatch of `event` would call any handler here: one added
  // for that event or for the application event. Raises that only exist
  // for handlers (layout and property changes) ask this before building
  // their arguments.
  bool Hears(const RoutedEvent& event) const;

 private:
  static inline std::atomic<std::uint32_t> liveCount_{0};
};

// Adds handlers for one routed event to a collection: the collection owns
// each handler added through it.
template <class Collection = EventHandlerCollection>
class Event {
 public:
  Event(Collection& collection, const RoutedEvent& event) : collection_(collection), event_(event) {}

  // Gives the handler this event and adds it as owned; null is ignored.
  Delegate* Add(Delegate* handler) {
    if (handler != nullptr) {
      handler->SetRoutedEvent(&event_);
      collection_.GetHandlers().AddOwned(handler);
    }
    return handler;
  }
  Event& operator+=(Delegate* handler) {
    Add(handler);
    return *this;
  }

  const RoutedEvent& GetRoutedEvent() const { return event_; }

 private:
  Collection& collection_;
  const RoutedEvent& event_;
};

}  // namespace Tovi
