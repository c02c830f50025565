#include "Component/source/Tovi/RoutedEvents.h"

#include <array>
#include <atomic>

namespace Tovi {
namespace {

#define TOVI_ROUTED_EVENT_ROW(arg, symbol, id, name, strategy, classHandler) \
  {RoutedEventId::symbol, name, RoutingStrategy::strategy, classHandler},
constexpr RoutedEventRow kRows[] = {TOVI_ROUTED_EVENTS(TOVI_ROUTED_EVENT_ROW, ~)};
#undef TOVI_ROUTED_EVENT_ROW

// The events by id. Written by the registration and by its teardown, read
// from any thread.
using Slots = std::array<std::atomic<const RoutedEvent*>, RoutedEvents::kMaxId + 1>;

Slots& GetSlots() {
  static Slots slots{};
  return slots;
}

// Builds the rows of one group; the first event built for an id keeps its
// slot, and the list's teardown empties the slots it filled before it
// destroys the events.
void RegisterRows(StartupList& list, bool named) {
  Slots& slots = GetSlots();
  RoutedEvent::EnsureRegistry();
  std::array<const RoutedEvent*, RoutedEvents::kMaxId + 1> filled{};
  for (const RoutedEventRow& row : kRows) {
    if ((row.name != nullptr) != named) {
      continue;
    }
    const auto id = static_cast<std::uint8_t>(row.id);
    const RoutedEvent& event = list.Make<RoutedEvent>(row.strategy, id, row.name);
    const RoutedEvent* empty = nullptr;
    if (slots[id].compare_exchange_strong(empty, &event)) {
      filled[id] = &event;
    }
  }
  list.AtTeardown([filled] {
    Slots& all = GetSlots();
    for (std::size_t id = 0; id < filled.size(); ++id) {
      const RoutedEvent* mine = filled[id];
      if (mine != nullptr) {
        all[id].compare_exchange_strong(mine, nullptr);
      }
    }
  });
}

}  // namespace

std::span<const RoutedEventRow> RoutedEvents::GetRows() {
  return kRows;
}

const RoutedEventRow* RoutedEvents::FindRow(std::uint8_t id) {
  for (const RoutedEventRow& row : kRows) {
    if (static_cast<std::uint8_t>(row.id) == id) {
      return &row;
    }
  }
  return nullptr;
}

const RoutedEvent* RoutedEvents::Get(RoutedEventId id) {
  return Get(static_cast<std::uint8_t>(id));
}

const RoutedEvent* RoutedEvents::Get(std::uint8_t id) {
  return id <= kMaxId ? GetSlots()[id].load(std::memory_order_acquire) : nullptr;
}

void RegisterApplicationRoutedEvents(StartupList& list) {
  RegisterRows(list, false);
}

void RegisterRoutedEvents(StartupList& list) {
  RegisterRows(list, true);
}

}  // namespace Tovi
