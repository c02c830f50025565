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

class SetPropertyChoice {
 public:
  // The value's arguments start at `first` (0-based).
  static SetPropertyChoice Choose(const Component::Lua::GameEngine::ArgumentList& arguments,
                                  std::size_t first);

  // The pick-up to set, or null when nothing is to be set now.
  const SetPropertyPickUpInterface* GetPickUp() const;
  // A sheet text to ask for, or null.
  const SheetTextRequest* GetTextRequest() const { return std::get_if<SheetTextRequest>(&value_); }
  std::size_t CountFloats() const { return floats_; }

 private:
  std::variant<std::monostate, SetPropertyPickUpWithInt, SetPropertyPickUpWithBool,
               SetPropertyPickUpWithString, SetPropertyPickUpWithFloat, SetPropertyPickUpWithTwoFloat,
               SetPropertyPickUpWithFourFloat, SheetTextRequest>
      value_;
  std::size_t floats_ = 0;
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
