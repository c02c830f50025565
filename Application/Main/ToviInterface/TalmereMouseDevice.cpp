#include "Application/Main/ToviInterface/TalmereMouseDevice.h"

#include <cmath>
#include <limits>

#include "Application/Main/ToviInterface/DeviceEvents.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::ToviInterface {

namespace {

// A coordinate as the whole number it stands for: truncated, held at the
// 32-bit limits, 0 for NaN.
std::int32_t WholeCoordinate(float value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::string> MouseWheelInputEventArgs::GetParameterText(std::int32_t index) const {
  switch (index) {
    case 0:
      return std::to_string(WholeCoordinate(cursorX));
    case 1:
      return std::to_string(WholeCoordinate(cursorY));
    case 2:
      return std::to_string(wheel);
    default:
      return std::nullopt;
  }
}

TalmereMouseDevice::TalmereMouseDevice(Tovi::InputElement* target) : target_(target) {}

void TalmereMouseDevice::Update(const Yorb::Input::MouseState& state, std::uint32_t /*time*/) {
  pending_ = false;
  if (!state.DiffersInPosition(last_) && !state.DiffersInButtons(last_)) {
    return;
  }
  // A pointer off the window's client area keeps the last position.
  if (state.x >= 0 && state.y >= 0) {
    position_ = Tovi::Point{static_cast<float>(state.x), static_cast<float>(state.y)};
  }
  if (state.wheel != last_.wheel && state.wheel != 0) {
    wheel_ = state.wheel;
    MouseWheelInputEventArgs wheelArgs(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::PreviewMouseWheel), *this,
                                       Masked(state.held, kButtonMask), position_, state.wheel);
    if (target_ != nullptr && Tovi::InputElement::RaiseMouseEvent(wheelArgs, position_, nullptr) != nullptr) {
      wheelArgs.routedEvent = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::MouseWheel);
      Tovi::InputElement::RaiseMouseEvent(wheelArgs, position_, nullptr);
    }
  }
  wheel_ = state.wheel;
  held_ = state.held & kButtonMask;
  pressed_ = state.pressed & kButtonMask;
  released_ = state.released & kButtonMask;
  repeat_ = state.repeat & kButtonMask;
  doubleClicked_ = state.doubleClicked & kButtonMask;
  last_ = state;
  pending_ = true;
}

void TalmereMouseDevice::RaiseMouseEvent(std::uint32_t time, bool markHandled) {
  if (!pending_ || target_ == nullptr) {
    return;
  }
  pending_ = false;
  Tovi::Controls::RawMouseEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::RawMouseInput), *this,
                                         time);
  RaiseDeviceEvent(target_, args, markHandled);
}

}  // namespace Application::Main::ToviInterface
