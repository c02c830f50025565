#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Controls {

// The draggable part of a track: a left-button press captures the mouse
// and raises DragStarted, each move while dragging raises DragDelta with
// the move since the previous one, and the release lets the capture go and
// raises DragCompleted. Positions are taken relative to the thumb's visual
// parent, so the thumb moving under the pointer does not feed back into the
// changes.
class Thumb : public Control {
 public:
  static constexpr std::int32_t kIsDraggingId = 0;

  Thumb();
  ~Thumb() override;
  Thumb(const Thumb&) = delete;
  Thumb& operator=(const Thumb&) = delete;

  // True from a left-button press on the thumb until its release; only the
  // thumb writes it.
  bool GetIsDragging() const { return isDragging_.Get(); }
  // The pointer position of the previous press or move.
  const Point& GetLastPosition() const { return lastPosition_; }

  void OnMouseLeftButtonDown(RoutedEventArgs& args) override;
  void OnMouseMove(RoutedEventArgs& args) override;
  void OnMouseLeftButtonUp(RoutedEventArgs& args) override;

  // IsDragging changed (already stored).
  virtual void OnDraggingChanged(const DependencyPropertyChangedEventArgs& args) { static_cast<void>(args); }

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  // The pointer relative to the visual parent (the thumb itself without
  // one).
  Point PointerPosition(const RoutedEventArgs& args) const;
  void SetDragging(bool dragging);

  PropertyBoolReadOnly isDragging_;
  Point lastPosition_{};
};

// The pointer position an input event's arguments carry, relative to
// `element`: through the device the arguments name, else the thread's
// current mouse device; the origin without either.
Point PointerPositionRelativeTo(const RoutedEventArgs& args, const UIElement* element);

}  // namespace Tovi::Controls
