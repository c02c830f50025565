#pragma once

#include <cstddef>
#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Which elements a raised event visits: the raising element up to the root,
// the raising element only, or the root down to the raising element.
enum class RoutingStrategy : std::uint8_t {
  Bubble = 0,
  Direct = 1,
  Tunnel = 2,
};

// One routed event: identified by its address, with a routing strategy, a
// one-byte id that selects the element's class handler, and an optional
// name by which markup finds it. Immutable after construction, so any
// thread may read it; the name registry behind `Find` has its own lock.
class RoutedEvent {
 public:
  // The id that the application's own events share.
  static constexpr std::uint8_t kApplicationEventId = 79;

  // Registers a non-null name unless an event already holds it (the first
  // event keeps a name). The text is not copied for the event itself: it
  // must outlive the event (names are string constants).
  RoutedEvent(RoutingStrategy strategy, std::uint8_t id, const char* name);
  RoutedEvent(const RoutedEvent&) = delete;
  RoutedEvent& operator=(const RoutedEvent&) = delete;
  // Removes the registry's entry for the name when it is this event's.
  virtual ~RoutedEvent();

  RoutingStrategy GetStrategy() const { return strategy_; }
  std::uint8_t GetId() const { return id_; }
  // Null for an unnamed event.
  const char* GetName() const { return name_; }

  // The event registered under the text's part after its last '.'
  // ("ButtonBase.Click" finds "Click"), compared byte for byte; null when
  // none is.
  static const RoutedEvent* Find(const Yorb::Misc::Utf8String& text);
  // Makes the registry exist; the first event does it too.
  static void EnsureRegistry();
  // How many names the registry holds.
  static std::size_t GetRegisteredCount();

 private:
  RoutingStrategy strategy_;
  std::uint8_t id_;
  const char* name_;
};

}  // namespace Tovi
