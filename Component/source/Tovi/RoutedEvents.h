#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.inc"
#include "Component/source/Tovi/StartupList.h"

namespace Tovi {

// The ids of the toolkit's routed events.
#define TOVI_ROUTED_EVENT_ID(arg, symbol, id, name, strategy, classHandler) symbol = id,
enum class RoutedEventId : std::uint8_t { TOVI_ROUTED_EVENTS(TOVI_ROUTED_EVENT_ID, ~) };
#undef TOVI_ROUTED_EVENT_ID

// One row of the table: what the registration builds for an id.
struct RoutedEventRow {
  RoutedEventId id;
  const char* name;  // null for the unnamed device events
  RoutingStrategy strategy;
  bool hasClassHandler;
};

// The table of the toolkit's routed events and the events built from it.
class RoutedEvents {
 public:
  // Ids above this are not the toolkit's.
  static constexpr std::uint8_t kMaxId = 78;

  RoutedEvents() = delete;

  // Every row, by id.
  static std::span<const RoutedEventRow> GetRows();
  // The row of an id; null for an id the table does not have (0, 31, 79..).
  static const RoutedEventRow* FindRow(std::uint8_t id);
  // The event built for the id by the registration; null before it, after
  // its start-up list was cleared, and for an id the table lacks.
  static const RoutedEvent* Get(RoutedEventId id);
  static const RoutedEvent* Get(std::uint8_t id);
};

// Builds the unnamed device events into the list, before every other event.
void RegisterApplicationRoutedEvents(StartupList& list);
// Builds the toolkit's named events into the list, in the table's order.
void RegisterRoutedEvents(StartupList& list);

}  // namespace Tovi
