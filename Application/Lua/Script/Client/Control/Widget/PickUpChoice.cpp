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
      choice.kind_ = Kind::kInteger;
      choice.integer_ = static_cast<std::int32_t>(value.GetInteger());
      break;
    case VariantKind::Boolean:
      choice.kind_ = Kind::kBoolean;
      choice.boolean_ = value.GetBoolean();
      break;
    case VariantKind::String:
      choice.kind_ = Kind::kText;
      choice.text_ = &value.GetString();
      break;
    case VariantKind::Float: {
      choice.reals_[0] = static_cast<float>(value.GetFloat());
      choice.floats_ = 1;
      for (std::size_t n = 1; n < available; ++n) {
        const GE::Variant& next = values[n];
        if (next.GetKind() != VariantKind::Float) continue;
        if (choice.floats_ < kMaxFloats) choice.reals_[choice.floats_] = static_cast<float>(next.GetFloat());
        ++choice.floats_;
      }
      if (choice.floats_ == 1)
        choice.kind_ = Kind::kFloat;
      else if (choice.floats_ == 2)
        choice.kind_ = Kind::kTwoFloats;
      else if (choice.floats_ == kMaxFloats)
        choice.kind_ = Kind::kFourFloats;
      break;
    }
    case VariantKind::Control:
      choice.kind_ = Kind::kSheetText;
      choice.request_.textControl = value.GetControl();
      choice.request_.textId = static_cast<std::int32_t>(arguments.GetInteger(first + 1));
      choice.request_.firstMacroArgument = first + 2;
      break;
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

std::int32_t SetPropertyChoice::PickUp(SetPropertyProcessorInterface& processor) const {
  switch (kind_) {
    case Kind::kInteger:
      return processor.SetInt(integer_);
    case Kind::kBoolean:
      return processor.SetBool(boolean_);
    case Kind::kText:
      return processor.SetText(*text_);
    case Kind::kFloat:
      return processor.SetFloat(reals_[0]);
    case Kind::kTwoFloats:
      return processor.SetFloat2(reals_[0], reals_[1]);
    case Kind::kFourFloats:
      return processor.SetFloat4(reals_[0], reals_[1], reals_[2], reals_[3]);
    default:
      return 0;
  }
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
