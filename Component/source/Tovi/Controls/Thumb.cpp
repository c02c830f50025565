#include "Component/source/Tovi/Controls/Thumb.h"

#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Controls/DragEventArgs.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/Mouse.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kIsDragging{"Thumb.IsDragging", Thumb::kIsDraggingId, 0};
const DependencyProperty* const kThumbRecords[] = {&kIsDragging};

const DependencyPropertyInfo<Thumb>& ThumbTable(DependencyPropertyInfo<Thumb>::Getter getter,
                                                DependencyPropertyInfo<Thumb>::Setter setter) {
  static const DependencyPropertyInfo<Thumb> table(kThumbRecords, getter, setter);
  return table;
}

// Raises a drag event from the thumb; nothing while the event table is not
// built.
template <class Args, class... Extra>
void RaiseDragEvent(Thumb& thumb, RoutedEventId id, Extra... extra) {
  const RoutedEvent* event = RoutedEvents::Get(id);
  if (event == nullptr) {
    return;
  }
  Args args(event, extra...);
  InputElement::RaiseEvent(args, &thumb);
}

}  // namespace

Point PointerPositionRelativeTo(const RoutedEventArgs& args, const UIElement* element) {
  const Input::MouseDevice* device = nullptr;
  if (const auto* mouse = dynamic_cast<const Input::MouseInputEventArgs*>(&args)) {
    device = mouse->device;
  } else if (const auto* button = dynamic_cast<const MouseButtonInputEventArgs*>(&args)) {
    device = button->device;
  }
  if (device == nullptr) {
    device = Input::Mouse::GetMouseDevice();
  }
  return device != nullptr ? device->GetPosition(element) : Point{};
}

Thumb::Thumb() : isDragging_(*this, kIsDragging, false) {
  BuildTypePath<Thumb>("Thumb");
  AddPropertyData(this, ThumbTable(&Thumb::GetOwnValue, &Thumb::SetOwnValue));
  SetFocusableValue(false, Local, true);
}

Thumb::~Thumb() {
  if (IsMouseCaptured()) {
    ReleaseMouseCapture();
  }
}

Point Thumb::PointerPosition(const RoutedEventArgs& args) const {
  const auto* parent = dynamic_cast<const UIElement*>(GetVisualParent());
  return PointerPositionRelativeTo(args, parent != nullptr ? parent : this);
}

void Thumb::SetDragging(bool dragging) {
  isDragging_.Set(dragging, Internal, true);
}

void Thumb::OnMouseLeftButtonDown(RoutedEventArgs& args) {
  Control::OnMouseLeftButtonDown(args);
  if (args.IsHandled()) {
    return;
  }
  SetPressed(true);
  SetDragging(true);
  CaptureMouse();
  lastPosition_ = PointerPosition(args);
  // Left unhandled: the owners above may still want the press.
  RaiseDragEvent<RoutedEventArgs>(*this, RoutedEventId::DragStarted);
}

void Thumb::OnMouseMove(RoutedEventArgs& args) {
  const Point at = PointerPosition(args);
  if (GetIsDragging()) {
    RaiseDragEvent<DragDeltaEventArgs>(*this, RoutedEventId::DragDelta, at.x - lastPosition_.x,
                                       at.y - lastPosition_.y);
    lastPosition_ = at;
  }
  Control::OnMouseMove(args);
}

void Thumb::OnMouseLeftButtonUp(RoutedEventArgs& args) {
  Control::OnMouseLeftButtonUp(args);
  // A release without a press on the thumb raises nothing.
  if (!GetIsDragging()) {
    return;
  }
  SetPressed(false);
  SetDragging(false);
  if (IsMouseCaptured()) {
    ReleaseMouseCapture();
  }
  RaiseDragEvent<RoutedEventArgs>(*this, RoutedEventId::DragCompleted);
}

void Thumb::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  Control::OnPropertyChanged(args);
  if (args.property == &kIsDragging) {
    // A copy: the hook may keep it.
    const DependencyPropertyChangedEventArgs copy = args;
    OnDraggingChanged(copy);
  }
}

bool Thumb::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kIsDraggingId) {
    return false;
  }
  isDragging_.GetText(out);
  return true;
}

bool Thumb::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kIsDraggingId) {
    return false;
  }
  // Only the thumb's own input writes it.
  static_cast<void>(text);
  static_cast<void>(source);
  return false;
}

}  // namespace Tovi::Controls
