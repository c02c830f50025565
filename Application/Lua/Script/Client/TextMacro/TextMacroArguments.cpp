#include "Application/Lua/Script/Client/TextMacro/TextMacroArguments.h"

#include <utility>

namespace Application::Lua::Script::Client::TextMacro {

namespace GE = Component::Lua::GameEngine;

TextMacroArguments::TextMacroArguments(Parameters parameters, IndividualIndex target, std::uint64_t groupId,
                                       std::int32_t extra1, std::int32_t extra2, std::uint8_t extra3)
    : parameters_(std::move(parameters)),
      target_(target),
      groupId_(groupId),
      extra1_(extra1),
      extra2_(extra2),
      extra3_(extra3) {}

TextMacroArguments TextMacroArguments::FromScriptArguments(GE::LuaGameEngine engine,
                                                           const GE::ArgumentList& arguments,
                                                           std::size_t first) {
  TextMacroArguments result;
  for (std::size_t i = first; i < arguments.GetCount(); ++i) {
    const GE::Variant& value = arguments.Get(i);
    switch (value.GetKind()) {
      case GE::VariantKind::Integer:
        // Script integers are 32-bit numbers to the text module.
        result.parameters_.emplace_back(static_cast<std::int32_t>(value.GetInteger()));
        break;
      case GE::VariantKind::String:
        result.parameters_.emplace_back(value.GetString());
        break;
      case GE::VariantKind::Control:
        if (value.GetControl() != nullptr) result.target_ = engine.GetIndividualIndex(value.GetControl());
        break;
      default:
        break;
    }
  }
  return result;
}

TextMacroArguments TextMacroArguments::FromIntegers(IndividualIndex target,
                                                    const std::array<std::int32_t, kLogIntegers>& values) {
  TextMacroArguments result(target);
  for (std::size_t i = 0; i < kLogIntegers; ++i) {
    if (i == kLogGapPosition) result.parameters_.emplace_back(0);
    result.parameters_.emplace_back(values[i]);
  }
  return result;
}

}  // namespace Application::Lua::Script::Client::TextMacro
