#include "Application/Lua/Script/Client/Control/Widget/PickUpChoice.h"

#include "Component/source/Lua/Exception.h"

namespace Application::Lua::Script::Client::Control::Widget {

namespace GE = Component::Lua::GameEngine;
using GE::VariantKind;

namespace {

constexpr std::size_t kMaxFloats = 4;

VariantKind KindAt(const GE::ArgumentList& arguments, std::size_t n) {
  return n < arguments.GetCount() ? arguments.Get(n).GetKind() : VariantKind::Empty;
}

[[noreturn]] void ThrowUnsupported() {
  throw GE::Exception(Yorb::Misc::Utf8String("error"));
}

template <class PickUp, class Variant>
const PickUp* AsBase(const Variant& value) {
  return std::visit(
      [](const auto& held) -> const PickUp* {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_base_of_v<PickUp, Held>)
          return &held;
        else
          return nullptr;
      },
      value);
}

}  // namespace

SetPropertyChoice SetPropertyChoice::Choose(const GE::ArgumentList& arguments, std::size_t first) {
  SetPropertyChoice choice;
  const std::size_t count = arguments.GetCount();
  if (first >= count) return choice;
  // Each value is read once and by its kind (the checked getters would test
  // the kind again); the values after the first lie behind it in the call's
  // value vector.
  const GE::Variant* values = &arguments.Get(first);
  const std::size_t available = count - first;
  const GE::Variant& value = values[0];
  switch (value.GetKind()) {
    case VariantKind::Integer:
      choice.value_.emplace<SetPropertyPickUpWithInt>(static_cast<std::int32_t>(value.GetInteger()));
      break;
    case VariantKind::Boolean:
      choice.value_.emplace<SetPropertyPickUpWithBool>(value.GetBoolean());
      break;
    case VariantKind::String:
      choice.value_.emplace<SetPropertyPickUpWithString>(value.GetString());
      break;
    case VariantKind::Float: {
      float reals[kMaxFloats] = {static_cast<float>(value.GetFloat())};
      choice.floats_ = 1;
      for (std::size_t n = 1; n < available; ++n) {
        const GE::Variant& next = values[n];
        if (next.GetKind() != VariantKind::Float) continue;
        if (choice.floats_ < kMaxFloats) reals[choice.floats_] = static_cast<float>(next.GetFloat());
        ++choice.floats_;
      }
      if (choice.floats_ == 1)
        choice.value_.emplace<SetPropertyPickUpWithFloat>(reals[0]);
      else if (choice.floats_ == 2)
        choice.value_.emplace<SetPropertyPickUpWithTwoFloat>(reals[0], reals[1]);
      else if (choice.floats_ == kMaxFloats)
        choice.value_.emplace<SetPropertyPickUpWithFourFloat>(reals[0], reals[1], reals[2], reals[3]);
      break;
    }
    case VariantKind::Control: {
      SheetTextRequest request;
      request.textControl = value.GetControl();
      request.textId = static_cast<std::int32_t>(arguments.GetInteger(first + 1));
      request.firstMacroArgument = first + 2;
      choice.value_ = request;
      break;
    }
    case VariantKind::Tentative:
    case VariantKind::Nil:
    case VariantKind::Table:
    case VariantKind::Index:
    case VariantKind::Empty:
      break;
    default:
      ThrowUnsupported();
  }
  return choice;
}

const SetPropertyPickUpInterface* SetPropertyChoice::GetPickUp() const {
  return AsBase<SetPropertyPickUpInterface>(value_);
}

StoryboardChoice StoryboardChoice::Choose(const GE::ArgumentList& arguments, std::size_t first) {
  StoryboardChoice choice;
  const VariantKind second = KindAt(arguments, first + 1);
  switch (KindAt(arguments, first)) {
    case VariantKind::Nil:
      choice.value_.emplace<SendStoryboardCommandPickUpWithNone>();
      break;
    case VariantKind::Integer: {
      const auto value = static_cast<std::int32_t>(arguments.GetInteger(first));
      if (second == VariantKind::Empty || second == VariantKind::Nil)
        choice.value_.emplace<SendStoryboardCommandPickUpWithInt>(value);
      else if (second == VariantKind::Integer)
        choice.value_.emplace<SendStoryboardCommandPickUpWithTwoInts>(
            value, static_cast<std::int32_t>(arguments.GetInteger(first + 1)));
      break;
    }
    case VariantKind::String:
      choice.value_.emplace<SendStoryboardCommandPickUpWithString>(arguments.GetString(first));
      break;
    default:
      break;
  }
  return choice;
}

const SendStoryboardCommandPickUpInterface* StoryboardChoice::GetPickUp() const {
  return AsBase<SendStoryboardCommandPickUpInterface>(value_);
}

}  // namespace Application::Lua::Script::Client::Control::Widget
