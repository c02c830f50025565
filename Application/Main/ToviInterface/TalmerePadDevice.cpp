#include "Application/Main/ToviInterface/TalmerePadDevice.h"

#include "Application/Main/ToviInterface/DeviceEvents.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::ToviInterface {

TalmerePadDevice::TalmerePadDevice(Tovi::InputElement* target) : target_(target) {}

void TalmerePadDevice::Update(const Yorb::Input::PadState& state) {
  pending_ = false;
  if (target_ == nullptr || !state.Differs(last_)) {
    return;
  }
  held_ = static_cast<std::uint32_t>(state.held) & kButtonMask;
  pressed_ = static_cast<std::uint32_t>(state.pressed) & kButtonMask;
  repeat_ = static_cast<std::uint32_t>(state.repeat) & kButtonMask;
  released_ = static_cast<std::uint32_t>(state.released) & kButtonMask;
  if (state.leftX != 0 || state.leftY != 0) {
    held_ |= kLeftStick;
  }
  if (state.rightX != 0 || state.rightY != 0) {
    held_ |= kRightStick;
  }
  // A stick that moved counts as held and pressed, so pad gestures on a
  // stick fire on every move.
  if (state.leftX != last_.leftX || state.leftY != last_.leftY) {
    held_ |= kLeftStick;
    pressed_ |= kLeftStick;
  }
  if (state.rightX != last_.rightX || state.rightY != last_.rightY) {
    held_ |= kRightStick;
    pressed_ |= kRightStick;
  }
  last_ = state;
  pending_ = true;
}

void TalmerePadDevice::RaisePadEvent(std::int32_t stamp, bool markHandled) {
  if (!pending_ || target_ == nullptr) {
    return;
  }
  pending_ = false;
  Tovi::Input::PadEventArgs args(*this, stamp, nullptr);
  args.routedEvent = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::RawPadInput);
  RaiseDeviceEvent(target_, args, markHandled);
}

}  // namespace Application::Main::ToviInterface
