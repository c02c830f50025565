#pragma once

// The toolkit's keyboard over the base library's keyboard state: each key
// event of a poll becomes a raw key event (75) and each character a text
// event (77) at the target, after the thread's global input bindings were
// offered it.

#include <array>
#include <cstdint>

#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "yorb/Input/KeyboardState.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class InputElement;
struct RoutedEventArgs;
}  // namespace Tovi

namespace Tovi::Input {
struct CommandParameter;
}  // namespace Tovi::Input

namespace Application::Main::ToviInterface {

class TalmereKeyboardDevice final : public Tovi::Input::KeyboardDevice {
 public:
  // `target` (the element container's desktop) may be null: nothing is
  // raised then. It must outlive the device.
  explicit TalmereKeyboardDevice(Tovi::InputElement* target);

  // Takes the state's events out in order and delivers each: a character
  // as its UTF-8 text, a key with the held, released and repeat bits of its
  // word. The state's key words become the device's.
  //
  // The input step (the thread's global input bindings) is offered every
  // event with `sender` and the event's own arguments, and a poll without
  // events once with `sender`, `args` and `parameter`. At the end `args`
  // is handled exactly when a step consumed the poll's input, and
  // `parameter` holds what the consuming step left in it (kind none when
  // none consumed). Answers the same result.
  bool Update(Yorb::Input::KeyboardState& state, std::uint32_t time, Tovi::InputElement* sender,
              Tovi::RoutedEventArgs& args, Tovi::Input::CommandParameter& parameter);
  // The same with the target as the step's sender and objects of its own.
  bool Update(Yorb::Input::KeyboardState& state, std::uint32_t time);

  // `key` is a virtual-key code.
  bool IsKeyDown(std::int32_t key) const override;
  // The key being delivered: held (1), repeat (8) and released (4) bits.
  std::uint32_t GetModifierBit1() const override { return held_; }
  std::uint32_t GetModifierBit8() const override { return repeat_; }
  std::uint32_t GetModifierBit4() const override { return released_; }
  // The character being delivered.
  Yorb::Misc::Utf8String GetText() const override { return text_; }

  // The virtual-key code of a key code of the base library's table.
  static std::int32_t VirtualKeyOf(std::int32_t keyCode);
  // The UTF-8 text of a character field: its bytes from the first non-zero
  // one up to the next zero.
  static Yorb::Misc::Utf8String TextOfCharacter(std::uint32_t character);

 private:
  // Each answers whether the input step consumed the event; `parameter`
  // is what the step filled in.
  bool DeliverCharacter(const Yorb::Input::KeyEvent& event, Tovi::InputElement* sender,
                        Tovi::Input::CommandParameter& parameter);
  bool DeliverKey(const Yorb::Input::KeyEvent& event, Tovi::InputElement* sender,
                  Tovi::Input::CommandParameter& parameter);

  Tovi::InputElement* target_;
  std::array<std::uint32_t, Yorb::Input::kKeyCount> keys_{};
  std::uint32_t held_ = 0;
  std::uint32_t released_ = 0;
  std::uint32_t repeat_ = 0;
  Yorb::Misc::Utf8String text_;
  // The key of the last down event while no other key event followed it.
  std::int32_t lastDownKey_ = -1;
};

}  // namespace Application::Main::ToviInterface
