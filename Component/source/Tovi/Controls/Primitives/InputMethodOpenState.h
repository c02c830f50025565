#pragma once

namespace Tovi::Controls::Primitives {

// The input method's open state of the program's main window, which text
// boxes keep across focus changes: a box that loses the focus remembers
// whether the input method was open and closes it, the next box to get the
// focus opens it again as remembered. Without a main window nothing is read
// or changed.
class InputMethodOpenState {
 public:
  InputMethodOpenState() = default;
  InputMethodOpenState(const InputMethodOpenState&) = delete;
  InputMethodOpenState& operator=(const InputMethodOpenState&) = delete;
  virtual ~InputMethodOpenState() = default;

  virtual bool HasMainWindow() = 0;
  virtual bool IsOpen() = 0;
  virtual void SetOpen(bool open) = 0;
};

// The process's input-method state: the installed one, else the main
// window's ("TALMERE") through the input-method calls.
InputMethodOpenState* GetInputMethodOpenState();
// Installs (null goes back to the main window's) one; the caller keeps it
// alive while installed.
void SetInputMethodOpenState(InputMethodOpenState* state);

}  // namespace Tovi::Controls::Primitives
