#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Delegate.h"

namespace Tovi {
class RoutedEvent;
}  // namespace Tovi

namespace Application::Main::Element::Window::Debug {

// What every item of one menu can share instead of building its own: the
// column definitions an item's grid copies, and one handler per input kind
// and event that finds the item from the cell the event reached (its
// logical parent). A menu
// of a thousand items would otherwise make a thousand temporary columns and
// four thousand handlers. The menu owns this and outlives its items.
class DebugItemShared {
 public:
  // What a handler hands on to the item.
  enum class Relay : std::uint8_t { kClick, kPad, kKey, kRightButton, kValue };
  static constexpr std::size_t kRelayCount = 5;
  // The events shared handlers are kept for, by slot; other events get a
  // handler of their own per item.
  static constexpr std::size_t kEventSlots = 7;

  DebugItemShared();
  DebugItemShared(const DebugItemShared&) = delete;
  DebugItemShared& operator=(const DebugItemShared&) = delete;
  ~DebugItemShared();

  const ::Tovi::Controls::ColumnDefinition& GetAutoColumn() const { return autoColumn_; }
  const ::Tovi::Controls::ColumnDefinition& GetStarColumn() const { return starColumn_; }
  // The shared handler of that kind for the event in that slot, made on
  // first use.
  ::Tovi::Delegate& GetHandler(Relay relay, std::size_t eventSlot);

 private:
  ::Tovi::Controls::ColumnDefinition autoColumn_;
  ::Tovi::Controls::ColumnDefinition starColumn_;
  std::array<std::unique_ptr<::Tovi::Delegate>, kRelayCount * kEventSlots> handlers_;
};

}  // namespace Application::Main::Element::Window::Debug
