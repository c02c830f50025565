#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/AddressHash.h"
#include "Component/source/Tovi/ThreadContextSlot.h"

namespace Tovi {
class UIElement;
}  // namespace Tovi

namespace Tovi::Controls {

class ContentControl;
class ItemsControl;
class ScrollViewer;
class Selector;
class TextLayout;

// Where a grid places an element: its start cell and how many columns and
// rows it spans.
struct GridPosition {
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t columnSpan = 1;
  std::int32_t rowSpan = 1;
  bool operator==(const GridPosition&) const = default;
};

// What the controls keep per thread in its context: which content control
// shows which element, the text layout the labels use, and the panels'
// per-element records (dock sides, grid positions, item indexes and
// offsets).
class ControlsThreadState final : public ThreadContextSlot {
 public:
  void MergeFrom(ThreadContextSlot& other) override;
  void ForgetElement(const UIElement& element) override;

  // The calling thread's state; null without a thread context, or when
  // `create` is false and none was made yet.
  static ControlsThreadState* Find(bool create);

  std::map<const UIElement*, ContentControl*> contentOwners;
  TextLayout* textLayout = nullptr;
  // Hashed: the dock panels and grids look their children up on every
  // measure and arrange.
  std::unordered_map<const UIElement*, std::uint8_t, AddressHash> dockSides;
  std::unordered_map<const UIElement*, GridPosition, AddressHash> gridPositions;
  std::map<const UIElement*, std::int32_t> itemIndexes;
  std::map<const UIElement*, float> itemOffsets;
  // The scroll viewers waiting for the frame's update, each once, in the
  // order they asked.
  std::deque<ScrollViewer*> queuedScrollViewers;
  // Which selector each item (a container) belongs to, and the thread's
  // selectors, which forget a selected item that is destroyed.
  std::unordered_map<const void*, Selector*, AddressHash> selectorItems;
  std::vector<Selector*> selectors;
  // Which items control an element is an item of.
  std::map<const UIElement*, ItemsControl*> itemOwners;
  // The items controls waiting for their containers, each once, in order.
  std::vector<ItemsControl*> pendingRealizations;
  // The ones taken from that list and not yet realised in this pass.
  std::vector<ItemsControl*> realizingNow;
  // The items controls showing an XML source.
  std::vector<ItemsControl*> xmlItemsControls;
};

}  // namespace Tovi::Controls
