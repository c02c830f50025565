#pragma once

// The choice of pick-up by the kinds of a widget method's script values.
// `_setProperty` reads its value from the fourth argument on; a float there
// gathers every later float (other kinds are skipped) and only one, two or
// four floats make a value. A control there asks for a sheet text, set
// later. `_sendStoryboardCommand` reads a parameter and an optional second
// one. An unsupported kind throws the engine's "error" to the script.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "Application/Lua/Script/Client/Control/Widget/PickUps.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control::Widget {

// A control value: the text of that control's sheet by id, with macro
// parameters from the argument after the id.
struct SheetTextRequest {
  Component::Lua::GameEngine::LuaControlBase* textControl = nullptr;
  std::int32_t textId = 0;
  std::size_t firstMacroArgument = 0;
};

// The chosen value, itself the pick-up: it calls the slot the typed pick-up
// of its kind (PickUps.h) would call. Held inline, with no pick-up object
// of its own, since `_setProperty` is among the scripts' most frequent calls.
class SetPropertyChoice final : public SetPropertyPickUpInterface {
 public:
  // The value's arguments start at `first` (0-based).
  static SetPropertyChoice Choose(const Component::Lua::GameEngine::ArgumentList& arguments,
                                  std::size_t first);

  // The pick-up to set, or null when nothing is to be set now.
  const SetPropertyPickUpInterface* GetPickUp() const { return kind_ <= Kind::kFourFloats ? this : nullptr; }
  // A sheet text to ask for, or null.
  const SheetTextRequest* GetTextRequest() const { return kind_ == Kind::kSheetText ? &request_ : nullptr; }
  std::size_t CountFloats() const { return floats_; }

  std::int32_t PickUp(SetPropertyProcessorInterface& processor) const override;

 private:
  enum class Kind : std::uint8_t {
    kInteger,
    kBoolean,
    kText,
    kFloat,
    kTwoFloats,
    kFourFloats,
    kSheetText,
    kNothing,
  };

  Kind kind_ = Kind::kNothing;
  std::int32_t integer_ = 0;
  bool boolean_ = false;
  const Yorb::Misc::Utf8String* text_ = nullptr;
  float reals_[4] = {};
  std::size_t floats_ = 0;
  SheetTextRequest request_;
};

class StoryboardChoice {
 public:
  static StoryboardChoice Choose(const Component::Lua::GameEngine::ArgumentList& arguments,
                                 std::size_t first);

  // The pick-up to send, or null when nothing is sent.
  const SendStoryboardCommandPickUpInterface* GetPickUp() const;

 private:
  std::variant<std::monostate, SendStoryboardCommandPickUpWithNone, SendStoryboardCommandPickUpWithInt,
               SendStoryboardCommandPickUpWithTwoInts, SendStoryboardCommandPickUpWithString>
      value_;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
