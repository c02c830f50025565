#pragma once

// The toolkit's pad over the base library's pad state: a poll that changed
// the state makes the device's masks and sticks the state's and leaves a
// raw pad event (76) pending for RaisePadEvent.

#include <cstdint>

#include "Component/source/Tovi/Input/PadDevice.h"
#include "yorb/Input/PadState.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Application::Main::ToviInterface {

class TalmerePadDevice final : public Tovi::Input::PadDevice {
 public:
  // The sixteen buttons of a state, and the stick bits added above them.
  static constexpr std::uint32_t kButtonMask = 0xFFFF;
  static constexpr std::uint32_t kLeftStick = 0x10000;
  static constexpr std::uint32_t kRightStick = 0x20000;

  // `target` (the element container's desktop) may be null: nothing is
  // taken or raised then. It must outlive the device.
  explicit TalmerePadDevice(Tovi::InputElement* target);

  void Update(const Yorb::Input::PadState& state);
  // The raw pad event of the last update that changed the state, once;
  // `stamp` goes into the arguments as their pad number.
  void RaisePadEvent(std::int32_t stamp, bool markHandled) override;
  bool IsPending() const { return pending_; }

  std::int32_t GetAxisLX() const override { return last_.leftX; }
  std::int32_t GetAxisLY() const override { return last_.leftY; }
  std::int32_t GetAxisRX() const override { return last_.rightX; }
  std::int32_t GetAxisRY() const override { return last_.rightY; }
  std::uint32_t GetButtonState() const override { return held_; }
  std::uint32_t GetButtonPressed() const override { return pressed_; }
  std::uint32_t GetButtonRepeat() const override { return repeat_; }
  std::uint32_t GetButtonReleased() const override { return released_; }

 private:
  Tovi::InputElement* target_;
  Yorb::Input::PadState last_;
  std::uint32_t held_ = 0;
  std::uint32_t pressed_ = 0;
  std::uint32_t repeat_ = 0;
  std::uint32_t released_ = 0;
  bool pending_ = false;
};

}  // namespace Application::Main::ToviInterface
