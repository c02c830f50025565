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
// of its own, since `_setProperty` is among the scripts' most frequent calls:
// the common kinds are read and set in this header, so a caller that sets
// the value at once dispatches on the value's kind once, straight from the
// call's value vector, and fills only the fields of that kind.
class SetPropertyChoice final : public SetPropertyPickUpInterface {
 public:
  // The value's arguments start at `first` (0-based).
  static SetPropertyChoice Choose(const Component::Lua::GameEngine::ArgumentList& arguments,
                                  std::size_t first) {
    SetPropertyChoice choice;
    const std::size_t count = arguments.GetCount();
    if (first < count) choice.Read(arguments, first, count);
    return choice;
  }

  // The pick-up to set, or null when nothing is to be set now.
  const SetPropertyPickUpInterface* GetPickUp() const { return kind_ <= Kind::kFourFloats ? this : nullptr; }
  // A sheet text to ask for, or null.
  const SheetTextRequest* GetTextRequest() const {
    return kind_ == Kind::kSheetText ? &value_.request : nullptr;
  }

  std::int32_t PickUp(SetPropertyProcessorInterface& processor) const override {
    switch (kind_) {
      case Kind::kInteger:
        return processor.SetInt(value_.integer);
      case Kind::kBoolean:
        return processor.SetBool(value_.boolean);
      case Kind::kText:
        return processor.SetText(*value_.text);
      case Kind::kFloat:
        return processor.SetFloat(value_.reals[0]);
      case Kind::kTwoFloats:
        return processor.SetFloat2(value_.reals[0], value_.reals[1]);
      case Kind::kFourFloats:
        return processor.SetFloat4(value_.reals[0], value_.reals[1], value_.reals[2], value_.reals[3]);
      default:
        return 0;
    }
  }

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
  static constexpr std::size_t kMaxFloats = 4;

  // Only the kind's own fields are filled, once the kind is known.
  SetPropertyChoice() = default;

  void Read(const Component::Lua::GameEngine::ArgumentList& arguments, std::size_t first, std::size_t count) {
    using Component::Lua::GameEngine::VariantKind;
    // Each value is read once and by its kind (the checked getters would
    // test the kind again); the values after the first lie behind it in the
    // call's value vector.
    const Component::Lua::GameEngine::Variant* values = &arguments.Get(first);
    switch (values[0].GetKind()) {
      case VariantKind::Integer:
        kind_ = Kind::kInteger;
        value_.integer = static_cast<std::int32_t>(values[0].GetInteger());
        return;
      case VariantKind::Boolean:
        kind_ = Kind::kBoolean;
        value_.boolean = values[0].GetBoolean();
        return;
      case VariantKind::String:
        kind_ = Kind::kText;
        value_.text = &values[0].GetString();
        return;
      case VariantKind::Float:
        GatherFloats(values, count - first);
        return;
      default:
        ReadOther(arguments, first);
        return;
    }
  }
  // Every float from the first on; only one, two or four make a value.
  void GatherFloats(const Component::Lua::GameEngine::Variant* values, std::size_t available) {
    // Most calls pass exactly one, two or four floats and nothing after
    // them: those are read straight, without the gathering loop.
    switch (available) {
      case 1:
        kind_ = Kind::kFloat;
        value_.reals[0] = RealAt(values, 0);
        return;
      case 2:
        if (!IsFloat(values[1])) break;
        kind_ = Kind::kTwoFloats;
        value_.reals[0] = RealAt(values, 0);
        value_.reals[1] = RealAt(values, 1);
        return;
      case kMaxFloats:
        if (!IsFloat(values[1]) || !IsFloat(values[2]) || !IsFloat(values[3])) break;
        kind_ = Kind::kFourFloats;
        for (std::size_t n = 0; n < kMaxFloats; ++n) value_.reals[n] = RealAt(values, n);
        return;
      default:
        break;
    }
    GatherMixedFloats(values, available);
  }
  // The general gathering: other kinds between the floats are skipped.
  void GatherMixedFloats(const Component::Lua::GameEngine::Variant* values, std::size_t available) {
    std::size_t floats = 0;
    for (std::size_t n = 0; n < available; ++n) {
      if (!IsFloat(values[n])) continue;
      // Past the fourth float the slots take any value: more than four
      // floats make no value, so the index only has to stay in bounds.
      value_.reals[floats % kMaxFloats] = RealAt(values, n);
      ++floats;
    }
    if (floats == 1)
      kind_ = Kind::kFloat;
    else if (floats == 2)
      kind_ = Kind::kTwoFloats;
    else if (floats == kMaxFloats)
      kind_ = Kind::kFourFloats;
  }
  static bool IsFloat(const Component::Lua::GameEngine::Variant& value) {
    return value.GetKind() == Component::Lua::GameEngine::VariantKind::Float;
  }
  static float RealAt(const Component::Lua::GameEngine::Variant* values, std::size_t n) {
    return static_cast<float>(values[n].GetFloat());
  }
  // The rare kinds: a control asks for a sheet text, tentative, nil, table
  // and index values set nothing, any other kind throws.
  void ReadOther(const Component::Lua::GameEngine::ArgumentList& arguments, std::size_t first);

  union Value {
    // Left unset: the kind says which field holds the value.
    Value() {}
    std::int32_t integer;
    bool boolean;
    const Yorb::Misc::Utf8String* text;
    float reals[kMaxFloats];
    SheetTextRequest request;
  };

  Kind kind_ = Kind::kNothing;
  Value value_;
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
