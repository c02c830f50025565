#pragma once

#include <cstdint>
#include <utility>

#include "Component/source/Tovi/Input/GestureTexts.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/InputGesture.h"

namespace Tovi::Input {

// A key going down or up with exactly a set of modifier keys. Auto-repeated
// key events count only when the gesture accepts them.
class KeyGesture : public InputGesture {
 public:
  KeyGesture(std::int32_t key, std::uint32_t modifiers, KeyEventArgs::Kind kind = KeyEventArgs::Kind::kPress,
             bool acceptsRepeat = false)
      : key_(key), modifiers_(modifiers), kind_(kind), acceptsRepeat_(acceptsRepeat) {}

  // Same press-or-release kind, not a repeat unless accepted, same key,
  // and the keyboard's modifier state equal to the gesture's. On a match
  // the parameter's fourth number tells whether the event was a repeat.
  bool MatchesKey(InputElement* sender, CommandParameter& parameter, KeyEventArgs& args) override;

  std::int32_t GetKey() const { return key_; }
  std::uint32_t GetModifiers() const { return modifiers_; }
  KeyEventArgs::Kind GetKind() const { return kind_; }
  bool AcceptsRepeat() const { return acceptsRepeat_; }

 private:
  std::int32_t key_;
  std::uint32_t modifiers_;
  KeyEventArgs::Kind kind_;
  bool acceptsRepeat_;
};

// A mouse action with exactly a set of modifier keys. With `allowHeld`
// false the gesture fails while the device reports one of the action's
// buttons held.
class MouseGesture : public InputGesture {
 public:
  static constexpr std::uint8_t kMouseDownEventId = 8;
  static constexpr std::uint8_t kMouseWheelEventId = 28;
  // The parameter kind a matched mouse gesture writes.
  static constexpr std::int32_t kParameterKind = 3;

  MouseGesture(MouseAction action, std::uint32_t modifiers, bool allowHeld = false)
      : action_(action), modifiers_(modifiers), allowHeld_(allowHeld) {}

  // On a match the parameter becomes kind 3 with the cursor position
  // (truncated), the wheel delta and 0.
  bool MatchesMouse(InputElement* sender, CommandParameter& parameter, MouseInputEventArgs& args) override;

  MouseAction GetAction() const { return action_; }
  std::uint32_t GetModifiers() const { return modifiers_; }

 private:
  bool MatchesButtonEvent(const MouseInputEventArgs& args) const;

  MouseAction action_;
  std::uint32_t modifiers_;
  bool allowHeld_;
};

// Pad buttons pressed (optionally counting auto-repeats) or released. The
// event's unconsumed masks decide: a gesture fires only while one of its
// buttons is unconsumed, and takes its buttons when it fires, so a second
// gesture on the same buttons stays silent for the same event.
class PadGesture : public InputGesture {
 public:
  static constexpr std::int32_t kNoStick = -1;
  static constexpr std::int32_t kFirstStick = 0;
  static constexpr std::int32_t kLastStick = 1;

  PadGesture(std::uint32_t actions, std::int32_t stickIndex, bool isReleased, bool isRepeat);

  // On a match the stick values of an axis action go to parameter numbers
  // index + 1 and index + 2 (counted from 1), and number 4 takes the
  // repeated buttons among the actions. A stick index outside -1 .. 1
  // matches every event and writes nothing.
  bool MatchesPad(InputElement* sender, CommandParameter& parameter, PadEventArgs& args) override;
  // Consumes the action bits from the event's released or state mask.
  void ConsumePad(PadEventArgs& args) override;
  // "PadGesture:PadAction=%x, IsReleased=%s, IsRepeat=%s".
  Yorb::Misc::Utf8String ToString() const override;

  std::uint32_t GetActions() const { return actions_; }
  std::int32_t GetStickIndex() const { return stickIndex_; }
  bool IsReleased() const { return isReleased_; }
  bool IsRepeat() const { return isRepeat_; }

 private:
  std::uint32_t actions_;
  std::int32_t stickIndex_;
  bool isReleased_;
  bool isRepeat_;
};

// Characters typed: a text input event whose text equals the characters
// byte for byte. The modifier keys play no part: they already shaped the
// text. A gesture without characters never matches.
class CharGesture : public InputGesture {
 public:
  explicit CharGesture(Yorb::Misc::Utf8String characters) : characters_(std::move(characters)) {}

  // Fills nothing in the parameter.
  bool MatchesText(InputElement* sender, CommandParameter& parameter,
                   TextCompositionEventArgs& args) override;

  const Yorb::Misc::Utf8String& GetCharacters() const { return characters_; }

 private:
  Yorb::Misc::Utf8String characters_;
};

}  // namespace Tovi::Input
