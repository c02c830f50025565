#pragma once

#include <vector>

#include "Component/source/Tovi/ThreadContextSlot.h"

namespace Tovi {

class InputElement;

// The thread's input state: one focused element, one captured element, one
// element under the mouse, the desktop root, the windows' remembered focus
// and the routes being walked. Only the main thread raises input, so a
// worker's state is never merged.
class InputState final : public ThreadContextSlot {
 public:
  // A window directly below the desktop root and the element it last had
  // focused (null when none).
  struct FocusEntry {
    InputElement* window = nullptr;
    InputElement* remembered = nullptr;
  };

  void MergeFrom(ThreadContextSlot& /*other*/) override {}

  // The calling thread's state; null when the thread has none yet.
  static InputState* Find();
  // The calling thread's state, made (with the thread's context) on first use.
  static InputState& Get();

  FocusEntry* FindEntry(const InputElement* window);
  void RemoveEntry(const InputElement* window);

  InputElement* focused = nullptr;
  InputElement* captured = nullptr;
  InputElement* mouseOver = nullptr;
  InputElement* desktopRoot = nullptr;
  // Least recently focused window first.
  std::vector<FocusEntry> focusTable;
  // The routes being walked; a destroyed element becomes null in each.
  std::vector<std::vector<InputElement*>*> liveRoutes;
  std::vector<std::vector<FocusEntry>*> liveFocusRoutes;
  // Emptied route storage kept for the next raise: a raise per mouse move
  // then allocates nothing.
  std::vector<std::vector<InputElement*>> spareRoutes;
  // How many focus requests are passing the focus on to another element
  // right now; bounded, so elements that name each other cannot recurse
  // without end.
  int focusRedirects = 0;
};

}  // namespace Tovi
