#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/SharedItemContainer.h"

namespace Tovi {
namespace {

// A handler that runs a test's function and counts its calls and deaths.
class Probe final : public Delegate {
 public:
  explicit Probe(std::function<void(Object*, RoutedEventArgs&)> body = nullptr, int* deaths = nullptr)
      : body_(std::move(body)), deaths_(deaths) {}
  ~Probe() override {
    if (deaths_ != nullptr) {
      ++*deaths_;
    }
  }
  void Invoke(Object* sender, RoutedEventArgs& args) override {
    ++calls;
    if (body_) {
      // The body may delete this probe: copy it first, read nothing after.
      const auto body = body_;
      body(sender, args);
    }
  }
  int calls = 0;

 private:
  std::function<void(Object*, RoutedEventArgs&)> body_;
  int* deaths_;
};

const RoutedEvent kClick(RoutingStrategy::Bubble, 52, nullptr);
const RoutedEvent kKeyDown(RoutingStrategy::Bubble, 2, nullptr);
const RoutedEvent kOwnEvent(RoutingStrategy::Direct, RoutedEvent::kApplicationEventId, nullptr);

// Adds an unowned probe for an event; the test keeps the probe.
Probe& AddProbe(EventHandlerCollectionBase& collection, Probe& probe, const RoutedEvent* event = &kClick) {
  probe.SetRoutedEvent(event);
  collection.GetHandlers().Add(&probe, false);
  return probe;
}

void MarkHandled(Object*, RoutedEventArgs& args) {
  args.handled = 1;
}

TEST(EventHandlerCollection, HandledStopsAndMarksTheOuterDispatch) {
  EventHandlerCollection collection;
  RoutedEventArgs outer(&kClick);
  RoutedEventArgs inner(&kClick);
  Probe starter([&](Object* sender, RoutedEventArgs& args) {
    if (&args == &outer) {
      collection.Invoke(sender, inner);
    }
  });
  Probe marker(&MarkHandled);
  Probe never;
  AddProbe(collection, starter);
  AddProbe(collection, marker);
  AddProbe(collection, never);

  collection.Invoke(nullptr, outer);
  EXPECT_EQ(inner.handled, 1);
  EXPECT_EQ(outer.handled, 1);
  EXPECT_EQ(starter.calls, 2);
  EXPECT_EQ(marker.calls, 1);
  EXPECT_EQ(never.calls, 0);
  EXPECT_EQ(collection.GetCurrentArgs(), nullptr);

  // A later, separate dispatch marks only its own arguments.
  outer.handled = 0;
  RoutedEventArgs later(&kClick);
  collection.Invoke(nullptr, later);
  EXPECT_EQ(later.handled, 1);
  EXPECT_EQ(outer.handled, 0);
  EXPECT_EQ(collection.GetCurrentArgs(), nullptr);
}

TEST(EventHandlerCollection, HandlersAddedDuringDispatchAreCalled) {
  for (const bool filtering : {false, true}) {
    SCOPED_TRACE(filtering ? "filtering" : "plain");
    EventHandlerCollection filtered;
    EventHandlerCollectionBase plain;
    EventHandlerCollectionBase& collection = filtering ? filtered : plain;
    Probe late;
    late.SetRoutedEvent(&kClick);
    Probe adder([&](Object*, RoutedEventArgs&) {
      if (!collection.GetHandlers().Contains(late)) {
        collection.GetHandlers().Add(&late, false);
      }
    });
    AddProbe(collection, adder);
    RoutedEventArgs args(&kClick);
    collection.Invoke(nullptr, args);
    EXPECT_EQ(adder.calls, 1);
    EXPECT_EQ(late.calls, 1);
  }
}

TEST(EventHandlerCollection, HandledEventsByte) {
  struct Case {
    const char* name;
    bool filtering;
    std::uint8_t handledBefore;
    bool pointerSet;
    int callsWithByte;
    int callsWithout;
  };
  const Case cases[] = {
      {"filtering, arrived handled", true, 1, true, 1, 0},
      {"filtering, arrived unhandled", true, 0, true, 1, 1},
      {"filtering, no already-handled byte", true, 0, false, 1, 1},
      {"plain dispatch does not filter", false, 1, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventHandlerCollection filtered;
    EventHandlerCollectionBase plain;
    EventHandlerCollectionBase& collection = c.filtering ? filtered : plain;
    Probe withByte;
    withByte.SetHandledEventsToo(true);
    Probe without;
    AddProbe(collection, withByte);
    AddProbe(collection, without);
    RoutedEventArgs args(&kClick);
    const std::uint8_t before = c.handledBefore;
    args.handledBefore = c.pointerSet ? &before : nullptr;
    collection.Invoke(nullptr, args);
    EXPECT_EQ(withByte.calls, c.callsWithByte);
    EXPECT_EQ(without.calls, c.callsWithout);
  }
}

// Within one collection the handler that marks the arguments handled ends
// the filtering dispatch, also for the handlers after it that take handled
// events; arguments that came handled (a later element of a route) reach
// every such handler of the collection.
TEST(EventHandlerCollection, FilteringEndsWhereHandledIsMarkedNotWhereItArrived) {
  struct Case {
    const char* name;
    std::uint8_t arrivedHandled;
    int markerCalls;
    int takesHandledCalls;
    int secondTakesHandledCalls;
  };
  const Case cases[] = {
      {"marked here: later handlers are not called", 0, 1, 0, 0},
      {"arrived handled: every handler that takes handled events", 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventHandlerCollection collection;
    Probe marker(&MarkHandled);
    Probe takesHandled(&MarkHandled);
    takesHandled.SetHandledEventsToo(true);
    Probe secondTakesHandled;
    secondTakesHandled.SetHandledEventsToo(true);
    AddProbe(collection, marker);
    AddProbe(collection, takesHandled);
    AddProbe(collection, secondTakesHandled);
    RoutedEventArgs args(&kClick);
    args.handled = c.arrivedHandled;
    collection.Invoke(nullptr, args);
    EXPECT_EQ(marker.calls, c.markerCalls);
    EXPECT_EQ(takesHandled.calls, c.takesHandledCalls);
    EXPECT_EQ(secondTakesHandled.calls, c.secondTakesHandledCalls);
  }
}

TEST(EventHandlerCollection, FilteringByEventWithTheApplicationWildcard) {
  struct Case {
    const char* name;
    const RoutedEvent* raised;
    int clickCalls;
    int keyCalls;
    int ownCalls;
    int unboundCalls;
  };
  const Case cases[] = {
      {"click reaches the click handler and the wildcard", &kClick, 1, 0, 1, 0},
      {"key down reaches the key handler and the wildcard", &kKeyDown, 0, 1, 1, 0},
      {"an application event reaches its own handler", &kOwnEvent, 0, 0, 1, 0},
      {"arguments without an event reach nobody", nullptr, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventHandlerCollection collection;
    Probe click;
    Probe key;
    Probe own;
    Probe unbound;
    AddProbe(collection, click, &kClick);
    AddProbe(collection, key, &kKeyDown);
    AddProbe(collection, own, &kOwnEvent);
    AddProbe(collection, unbound, nullptr);
    RoutedEventArgs args(c.raised);
    collection.Invoke(nullptr, args);
    EXPECT_EQ(click.calls, c.clickCalls);
    EXPECT_EQ(key.calls, c.keyCalls);
    EXPECT_EQ(own.calls, c.ownCalls);
    EXPECT_EQ(unbound.calls, c.unboundCalls);
  }
}

// Whether a dispatch of an event would call anybody: the same event test as
// the filtering dispatch.
TEST(EventHandlerCollection, HearsOnlyTheEventsItsHandlersWereAddedFor) {
  struct Case {
    const char* name;
    std::vector<const RoutedEvent*> handlers;  // null: a handler without an event
    bool hearsClick;
  };
  const Case cases[] = {
      {"no handlers", {}, false},
      {"a handler of the event", {&kClick}, true},
      {"a handler of another event", {&kKeyDown}, false},
      {"the application event hears every event", {&kOwnEvent}, true},
      {"a handler without an event is never called", {nullptr}, false},
      {"one of several", {&kKeyDown, nullptr, &kClick}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventHandlerCollection collection;
    std::vector<Probe> probes(c.handlers.size());
    for (std::size_t i = 0; i < c.handlers.size(); ++i) {
      AddProbe(collection, probes[i], c.handlers[i]);
    }
    EXPECT_EQ(collection.Hears(kClick), c.hearsClick);
    RoutedEventArgs args(&kClick);
    collection.Invoke(nullptr, args);
    int calls = 0;
    for (const Probe& probe : probes) {
      calls += probe.calls;
    }
    EXPECT_EQ(calls != 0, c.hearsClick) << "the dispatch agrees";
  }
}

TEST(EventHandlerCollection, HandlerRemovingItself) {
  struct Case {
    const char* name;
    bool owned;
    int deaths;
  };
  const Case cases[] = {
      {"unowned handler stays alive", false, 0},
      {"owned handler dies during its own call", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventHandlerCollection collection;
    int deaths = 0;
    Probe first;
    Probe after;
    AddProbe(collection, first);
    auto* leaver = new Probe(
        [&collection](Object*, RoutedEventArgs&) {
          // Look the handler up: a body must not keep its own probe.
          collection.GetHandlers().RemoveItem(*collection.GetHandlers().At(1));
        },
        &deaths);
    leaver->SetRoutedEvent(&kClick);
    collection.GetHandlers().Add(leaver, c.owned);
    AddProbe(collection, after);
    RoutedEventArgs args(&kClick);
    collection.Invoke(nullptr, args);
    // The handler after the one that left is still called, once.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(after.calls, 1);
    EXPECT_EQ(deaths, c.deaths);
    EXPECT_EQ(collection.GetHandlers().Size(), 2u);
    if (!c.owned) {
      EXPECT_EQ(leaver->calls, 1);
      delete leaver;
    }
    collection.Invoke(nullptr, args);
    EXPECT_EQ(after.calls, 2);
  }
}

TEST(EventHandlerCollection, HandlerRemovingAnEarlierOneSkipsNobody) {
  EventHandlerCollection collection;
  Probe first;
  Probe after;
  Probe remover([&](Object*, RoutedEventArgs&) { collection.GetHandlers().RemoveItem(first); });
  AddProbe(collection, first);
  AddProbe(collection, remover);
  AddProbe(collection, after);
  RoutedEventArgs args(&kClick);
  collection.Invoke(nullptr, args);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(remover.calls, 1);
  EXPECT_EQ(after.calls, 1);
}

// An owner whose handler collection goes with it, as a markup reader whose
// completion handler deletes the reader.
struct Owner {
  EventHandlerCollection handlers;
};

TEST(EventHandlerCollection, HandlerDeletingTheOwnerEndsTheDispatch) {
  struct Case {
    const char* name;
    bool nested;
  };
  const Case cases[] = {
      {"during a dispatch", false},
      {"during a dispatch started by another", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = new Owner();
    int deaths = 0;
    int laterCalls = 0;
    RoutedEventArgs outer(&kClick);
    RoutedEventArgs inner(&kClick);
    auto* starter = new Probe(
        [&](Object* sender, RoutedEventArgs& args) {
          if (c.nested && &args == &outer) {
            owner->handlers.Invoke(sender, inner);
          }
        },
        &deaths);
    auto* killer = new Probe(
        [&](Object*, RoutedEventArgs& args) {
          if (!c.nested || &args == &inner) {
            delete owner;
          }
        },
        &deaths);
    auto* later = new Probe([&](Object*, RoutedEventArgs&) { ++laterCalls; }, &deaths);
    Event<> click(owner->handlers, kClick);
    click += starter;
    click += killer;
    click += later;
    owner->handlers.Invoke(nullptr, outer);
    // Every owned handler died with the collection; none after the deleting
    // one ran, and nothing of the freed collection was touched.
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(laterCalls, 0);
  }
}

TEST(EventAccessor, GivesTheHandlerItsEventAndOwnsIt) {
  int deaths = 0;
  {
    EventHandlerCollection collection;
    Event<> click(collection, kClick);
    Probe* probe = new Probe(nullptr, &deaths);
    EXPECT_EQ(click.Add(probe), probe);
    EXPECT_EQ(click.Add(nullptr), nullptr);
    EXPECT_EQ(probe->GetRoutedEvent(), &kClick);
    EXPECT_EQ(collection.GetHandlers().Size(), 1u);
    RoutedEventArgs args(&kClick);
    collection.Invoke(nullptr, args);
    EXPECT_EQ(probe->calls, 1);
  }
  EXPECT_EQ(deaths, 1);
}

// A receiver of typed handlers.
struct Receiver {
  void OnClick(Object*, RoutedEventArgs&) { ++routed; }
  void OnKey(Object*, KeyEventArgs&) { ++keys; }
  void OnAny(Object*, EventArgs&) { ++any; }
  int routed = 0;
  int keys = 0;
  int any = 0;
};

TEST(Delegate, MemberFunctionsOfTheirArgumentKind) {
  Receiver receiver;
  EventHandlerCollectionBase collection;
  collection.GetHandlers().AddOwned(MakeHandler(receiver, &Receiver::OnClick));
  collection.GetHandlers().AddOwned(new KeyEventHandler<Receiver>(receiver, &Receiver::OnKey));
  collection.GetHandlers().AddOwned(new EventHandler<Receiver>(receiver, &Receiver::OnAny));
  struct Case {
    const char* name;
    RoutedEventArgs* args;
    int routed;
    int keys;
    int any;
  };
  RoutedEventArgs plain(&kClick);
  KeyEventArgs key(&kKeyDown);
  MouseButtonEventArgs mouse(&kClick);
  const Case cases[] = {
      {"plain arguments pass the key handler by", &plain, 1, 0, 1},
      {"key arguments reach every handler", &key, 2, 1, 2},
      {"mouse arguments pass the key handler by", &mouse, 3, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    collection.Invoke(nullptr, *c.args);
    EXPECT_EQ(receiver.routed, c.routed);
    EXPECT_EQ(receiver.keys, c.keys);
    EXPECT_EQ(receiver.any, c.any);
  }
}

// Counts the hooks' calls and the context it was made with.
class RecordingContainer final : public SharedItemContainer<Probe> {
 public:
  using SharedItemContainer::SharedItemContainer;
  std::vector<std::string> log;

 protected:
  void OnItemAdded(Probe& item) override { log.push_back("added " + std::to_string(item.calls)); }
  void OnItemRemoved(Probe& item) override { log.push_back("removed " + std::to_string(item.calls)); }
};

TEST(SharedItemContainer, SingleItemReleasesTheFirst) {
  struct Case {
    const char* name;
    bool firstOwned;
    int deathsAfterSecond;
  };
  const Case cases[] = {
      {"owned first item is deleted", true, 1},
      {"unowned first item is only let go", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int deaths = 0;
    auto* first = new Probe(nullptr, &deaths);
    first->calls = 1;
    auto* second = new Probe(nullptr, &deaths);
    second->calls = 2;
    {
      RecordingContainer single(7, SharedItemContainerBase::kFlagSingleItem);
      EXPECT_TRUE(single.IsSingleItem());
      EXPECT_EQ(single.GetContext(), 7u);
      single.Add(first, c.firstOwned);
      single.AddOwned(second);
      EXPECT_EQ(single.Size(), 1u);
      EXPECT_EQ(single.At(0), second);
      EXPECT_EQ(deaths, c.deathsAfterSecond);
      EXPECT_EQ(single.log, (std::vector<std::string>{"added 1", "removed 1", "added 2"}));
    }
    EXPECT_EQ(deaths, c.deathsAfterSecond + 1);
    if (!c.firstOwned) {
      EXPECT_EQ(first->GetHolderCount(), 0);
      delete first;
    }
  }
}

TEST(SharedItemContainer, AddFromKeepsOwnershipAndSharedItemsDieWithTheLastHolder) {
  int deaths = 0;
  auto* owned = new Probe(nullptr, &deaths);
  Probe unowned(nullptr, &deaths);
  auto* source = new SharedItemContainer<Probe>();
  source->AddOwned(owned);
  source->Add(&unowned, false);
  source->AddOwned(nullptr);
  EXPECT_EQ(source->Size(), 2u);
  SharedItemContainer<Probe> copy;
  copy.AddFrom(*source);
  EXPECT_EQ(copy.Size(), 2u);
  EXPECT_EQ(owned->GetHolderCount(), 2);
  EXPECT_EQ(unowned.GetHolderCount(), 2);
  delete source;
  EXPECT_EQ(deaths, 0);
  copy.RemoveItem(*owned);
  EXPECT_EQ(deaths, 1);
  copy.RemoveItem(unowned);
  copy.RemoveItem(unowned);  // absent: nothing
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(copy.IsEmpty());
}

TEST(SharedItemContainer, DestroyedItemLeavesEveryContainer) {
  SharedItemContainer<Probe> a;
  SharedItemContainer<Probe> b;
  auto* probe = new Probe();
  a.Add(probe, false);
  b.Add(probe, false);
  delete probe;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(b.IsEmpty());
}

}  // namespace
}  // namespace Tovi
