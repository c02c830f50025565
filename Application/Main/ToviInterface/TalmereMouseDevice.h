#pragma once

// The toolkit's mouse over the base library's mouse state: a poll that
// changed anything makes the device's values the state's and leaves a raw
// mouse event (74) pending for RaiseMouseEvent; a new wheel value is raised
// at once as the wheel events at the element under the pointer.

#include <cstdint>
#include <optional>
#include <string>

#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Input/MouseState.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Application::Main::ToviInterface {

// The wheel events' arguments: the pointer and the wheel value. Their
// parameters as text: 0 and 1 the pointer's x and y, 2 the wheel, each a
// decimal integer.
struct MouseWheelInputEventArgs : Tovi::Input::MouseInputEventArgs {
  MouseWheelInputEventArgs(const Tovi::RoutedEvent* event, const Tovi::Input::MouseDevice& source,
                           std::uint32_t buttonsDown, const Tovi::Point& position, std::int32_t wheelValue)
      : Tovi::Input::MouseInputEventArgs(event, source, buttonsDown, position.x, position.y),
        wheel(wheelValue) {}

  // None for another index.
  std::optional<std::string> GetParameterText(std::int32_t index) const;

  std::int32_t wheel;
};

class TalmereMouseDevice final : public Tovi::Controls::DesktopMouseDevice {
 public:
  // Buttons are kept to these bits (left 1, middle 2, right 4).
  static constexpr std::int32_t kButtonMask = 7;

  // `target` (the element container's desktop) may be null: nothing is
  // raised then. It must outlive the device.
  explicit TalmereMouseDevice(Tovi::InputElement* target);

  void Update(const Yorb::Input::MouseState& state, std::uint32_t time);
  // The raw mouse event of the last update that changed something, once.
  void RaiseMouseEvent(std::uint32_t time, bool markHandled);
  bool IsPending() const { return pending_; }

  std::uint32_t GetButtonFlags(std::uint32_t mask) const override { return Masked(held_, mask); }
  // 2 when a button of the mask was double-clicked, else 1.
  std::int32_t GetClickCount(std::uint32_t mask) const override {
    return Masked(doubleClicked_, mask) != 0 ? 2 : 1;
  }
  std::int32_t GetWheelDelta() const override { return wheel_; }
  Tovi::Point GetDesktopPosition() const override { return position_; }
  std::uint32_t GetPressedButtons(std::uint32_t mask) const override { return Masked(pressed_, mask); }
  std::uint32_t GetReleasedButtons(std::uint32_t mask) const override { return Masked(released_, mask); }
  std::uint32_t GetRepeatingButtons(std::uint32_t mask) const override { return Masked(repeat_, mask); }
  // Whether a button of the mask is held.
  bool IsButtonDown(std::uint32_t mask) const { return Masked(held_, mask) != 0; }
  // A second pointer the toolkit may ask for: always the origin.
  Tovi::Point GetSecondPoint() const { return Tovi::Point{}; }

 private:
  static std::uint32_t Masked(std::int32_t value, std::uint32_t mask) {
    return static_cast<std::uint32_t>(value) & mask;
  }

  Tovi::InputElement* target_;
  Tovi::Point position_{};
  Yorb::Input::MouseState last_;
  std::int32_t held_ = 0;
  std::int32_t wheel_ = 0;
  std::int32_t doubleClicked_ = 0;
  std::int32_t repeat_ = 0;
  std::int32_t pressed_ = 0;
  std::int32_t released_ = 0;
  bool pending_ = false;
};

}  // namespace Application::Main::ToviInterface
