#include "Application/Lua/Script/Client/Control/Widget/PickUpChoice.h"

#include "Component/source/Lua/Exception.h"

namespace Application::Lua::Script::Client::Control::Widget {

namespace GE = Component::Lua::GameEngine;
using GE::VariantKind;

namespace {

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

void SetPropertyChoice::ReadOther(const GE::ArgumentList& arguments, std::size_t first) {
  switch (arguments.Get(first).GetKind()) {
    case VariantKind::Control:
      kind_ = Kind::kSheetText;
      value_.request =
          SheetTextRequest{arguments.Get(first).GetControl(),
                           static_cast<std::int32_t>(arguments.GetInteger(first + 1)), first + 2};
      return;
    case VariantKind::Tentative:
    case VariantKind::Nil:
    case VariantKind::Table:
    case VariantKind::Index:
    case VariantKind::Empty:
      return;
    default:
      ThrowUnsupported();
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
