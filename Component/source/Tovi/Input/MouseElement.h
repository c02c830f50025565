#pragma once

#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Input {

class Cursor;

// The pointer the toolkit draws itself: an element placed at the mouse
// position that shows the current cursor element as its child. It owns the
// cursors registered with it and deletes them with itself.
class MouseElement final : public FrameworkElement {
 public:
  // Draws above the ordinary elements (their draw order is 0).
  static constexpr float kDrawOrder = 2.0f;
  // Where hiding moves the pointer: far outside every element, so that the
  // elements under the old position see it leave.
  static constexpr Point kHiddenPosition{100000.0f, 100000.0f};

  MouseElement();
  ~MouseElement() override;

  // Stores the position (desktop coordinates) and asks for a new
  // arrangement, so the pointer follows on the next layout pass.
  void SetPosition(const Point& position);
  const Point& GetPosition() const { return position_; }

  // Shows `element` as the pointer (null: none); the old one is collapsed.
  // An element without a logical parent is adopted; a `Cursor` joins the
  // registered cursors. Always true.
  bool SetCursor(UIElement* element);
  UIElement* GetCursorElement() const { return watched_.front() != nullptr ? cursorElement_ : nullptr; }

  void RegisterCursor(Cursor* cursor);
  // The current cursor element is let go first.
  void UnregisterCursor(Cursor* cursor);
  const std::vector<Cursor*>& GetRegisteredCursors() const { return cursors_; }

  // Arranges in the given rectangle moved by the stored position.
  void ArrangeCore(const RectTemplate<float>& finalRect) override;
  // Showing or hiding the pointer moves it back to its position or far
  // away, so elements get their enter and leave events.
  void UpdateLayout(bool visible) override;

 private:
  void SetCursorElement(UIElement* element);

  // The current cursor element may be any element, destroyed by whoever owns
  // it: its input part is watched like a live route, which the thread's
  // input state empties when the element goes.
  UIElement* cursorElement_ = nullptr;
  std::vector<InputElement*> watched_{nullptr};
  std::vector<Cursor*> cursors_;
  Point position_{};
};

}  // namespace Tovi::Input
