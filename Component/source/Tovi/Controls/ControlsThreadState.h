#pragma once

#include <map>

#include "Component/source/Tovi/ThreadContextSlot.h"

namespace Tovi {
class UIElement;
}  // namespace Tovi

namespace Tovi::Controls {

class ContentControl;
class TextLayout;

// What the controls keep per thread in its context: which content control
// shows which element, and the text layout the labels use.
class ControlsThreadState final : public ThreadContextSlot {
 public:
  void MergeFrom(ThreadContextSlot& other) override;

  // The calling thread's state; null without a thread context, or when
  // `create` is false and none was made yet.
  static ControlsThreadState* Find(bool create);

  std::map<const UIElement*, ContentControl*> contentOwners;
  TextLayout* textLayout = nullptr;
};

}  // namespace Tovi::Controls
