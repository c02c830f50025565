#pragma once

#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class UIElement;
}  // namespace Tovi

namespace Tovi::Input {

class Cursor;
class MouseDevice;
class MouseElement;

// The front of the thread's mouse element and its current mouse device.
// Every operation does nothing (answers false or null) while there is no
// mouse element.
class Mouse {
 public:
  Mouse() = default;
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;
  virtual ~Mouse() = default;

  // The thread's mouse element, made on the first call with `styleFile` as
  // its ToviStyleFile. Its owner is whoever takes it as a child (the
  // desktop).
  static MouseElement* CreateMouseElement(const Yorb::Misc::Utf8String& styleFile);
  static MouseElement* GetMouseElement();
  static MouseDevice* GetMouseDevice();
  // Moves the pointer (when there is an element) and makes `device` the
  // current one (also without an element).
  static void UpdateMousePosition(const Point& position, MouseDevice* device);
  // Visible or collapsed pointer.
  static void SetMouseCursorVisible(bool visible);
  static void SetMouseStyleFile(const Yorb::Misc::Utf8String& styleFile);
  static bool SetCursor(UIElement* cursorElement);
  static void RegisterCursor(Cursor* cursor);
  static void UnregisterCursor(Cursor* cursor);
};

}  // namespace Tovi::Input
