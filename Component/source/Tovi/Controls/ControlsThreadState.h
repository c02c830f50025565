#pragma once

#include <cstdint>
#include <map>

#include "Component/source/Tovi/ThreadContextSlot.h"

namespace Tovi {
class UIElement;
}  // namespace Tovi

namespace Tovi::Controls {

class ContentControl;
class TextLayout;

// What the controls keep per thread in its context: which content control
// shows which element, the text layout the labels use, and the panels'
// per-element records (dock sides, item indexes and offsets).
class ControlsThreadState final : public ThreadContextSlot {
 public:
  void MergeFrom(ThreadContextSlot& other) override;
  void ForgetElement(const UIElement& element) override;

  // The calling thread's state; null without a thread context, or when
  // `create` is false and none was made yet.
  static ControlsThreadState* Find(bool create);

  std::map<const UIElement*, ContentControl*> contentOwners;
  TextLayout* textLayout = nullptr;
  std::map<const UIElement*, std::uint8_t> dockSides;
  std::map<const UIElement*, std::int32_t> itemIndexes;
  std::map<const UIElement*, float> itemOffsets;
};

}  // namespace Tovi::Controls
