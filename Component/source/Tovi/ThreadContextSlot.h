#pragma once

#include <cstddef>

namespace Tovi {

class UIElement;

// Per-thread state that a library above the core keeps in the thread's
// context without the core knowing its type: the context owns it, destroys
// it with itself and hands it the matching slot of a merged worker context.
class ThreadContextSlot {
 public:
  ThreadContextSlot() = default;
  ThreadContextSlot(const ThreadContextSlot&) = delete;
  ThreadContextSlot& operator=(const ThreadContextSlot&) = delete;
  virtual ~ThreadContextSlot() = default;

  // Takes over what a finished worker's slot of the same kind holds.
  virtual void MergeFrom(ThreadContextSlot& other) = 0;
  // Drops what the slot keeps about an element being destroyed.
  virtual void ForgetElement(const UIElement& element) { static_cast<void>(element); }
};

// The slots a context has, one owner each.
enum class ThreadContextSlotId : std::size_t {
  kTimers,                // the timer lists and clock of the thread (Tovi::Threading)
  kInput,                 // focus, capture, element under the mouse, live routes (InputElement)
  kMarkup,                // markup containers with names, element owners, release queue (Tovi::Markup)
  kBindings,              // the elements' binding maps and pending bindings (Tovi::Data)
  kXmlDocuments,          // the XML documents whose elements pointer texts may name (Tovi::XmlData)
  kGlobalInputBindings,   // the thread's global input bindings (Tovi::Input)
  kAnchor,                // the keyboard anchor's hooks for focus moves (FocusNavigation)
  kElementInputBindings,  // the elements' own input bindings (Tovi::Input)
  kControls,              // content owners and the text layout of the controls (Tovi::Controls)
  kMouse,                 // the mouse element and the current mouse device (Tovi::Input)
  kAnchorElement,         // the anchor element, its focus target and the text-entry flag (Tovi::Input)
  kFileData,              // whole files shared by use count (Tovi::Utility::FileDataCache)
  kStoryboardTargets,     // the timelines' animation targets (Tovi::Templates)
  kCount,
};

}  // namespace Tovi
