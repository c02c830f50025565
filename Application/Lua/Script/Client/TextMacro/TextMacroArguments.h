#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/Variant.h"
#include "Component/source/Text/TextParameter.h"

namespace Application::Lua::Script::Client::TextMacro {

// What a caller hands over with every request for a text from a sheet row:
// the call's own macro parameters (typed values: numbers and shared
// strings) and the actor, group and extra values the text's macros may
// name.
class TextMacroArguments {
 public:
  using Parameters = std::deque<Component::Text::TextParameter>;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  // The behaviour-log record's integers: eight, a 0, then three more.
  static constexpr std::size_t kLogIntegers = 11;
  static constexpr std::size_t kLogParameters = 12;
  static constexpr std::size_t kLogGapPosition = 8;

  // No parameters, no target, group 0, extra values 0.
  TextMacroArguments() = default;
  explicit TextMacroArguments(IndividualIndex target) : target_(target) {}
  TextMacroArguments(Parameters parameters, IndividualIndex target, std::uint64_t groupId,
                     std::int32_t extra1, std::int32_t extra2, std::uint8_t extra3);

  // From a script call's arguments, from `first` to the end: an integer
  // becomes an integer parameter, a string a string parameter, a control
  // sets the target (the last control wins); other kinds are skipped.
  static TextMacroArguments FromScriptArguments(Component::Lua::GameEngine::LuaGameEngine engine,
                                                const Component::Lua::GameEngine::ArgumentList& arguments,
                                                std::size_t first);
  // A behaviour-log record's: twelve integer parameters, the first eight
  // given, then 0, then the last three given.
  static TextMacroArguments FromIntegers(IndividualIndex target,
                                         const std::array<std::int32_t, kLogIntegers>& values);

  const Parameters& GetParameters() const { return parameters_; }
  IndividualIndex GetTarget() const { return target_; }
  std::uint64_t GetGroupId() const { return groupId_; }
  std::int32_t GetExtra1() const { return extra1_; }
  std::int32_t GetExtra2() const { return extra2_; }
  std::uint8_t GetExtra3() const { return extra3_; }

 private:
  Parameters parameters_;
  IndividualIndex target_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  std::uint64_t groupId_ = 0;
  std::int32_t extra1_ = 0;
  std::int32_t extra2_ = 0;
  std::uint8_t extra3_ = 0;
};

}  // namespace Application::Lua::Script::Client::TextMacro
