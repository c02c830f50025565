#include "Application/Lua/Script/Client/Control/Math.h"

#include <ctime>

#include "Application/Lua/Script/Client/Control/RandomDraw.h"
#include "Application/Lua/Script/Client/Control/ScriptTypes.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

// A script reads the state as a signed 32-bit integer.
std::int32_t AsScriptInteger(std::uint32_t state) {
  return static_cast<std::int32_t>(state);
}

std::int32_t IntegerArgument(const GE::ExecuteParameters& p, std::size_t n) {
  return static_cast<std::int32_t>(p.arguments.GetInteger(n));
}

float FloatArgument(const GE::ExecuteParameters& p, std::size_t n) {
  return static_cast<float>(p.arguments.GetFloat(n));
}

}  // namespace

Math::Math() : seed_(static_cast<std::uint32_t>(std::time(nullptr))) {}

void Math::RegisterMethods(const Context& context) {
  const auto* integer = ScriptTypes::Of(GE::ParameterIndex::Integer);
  const auto* real = ScriptTypes::Of(GE::ParameterIndex::Float);
  GE::AddMethod<Math>(context, "_randomInteger", &Math::RandomInteger, {integer, integer}, {integer});
  GE::AddMethod<Math>(context, "_randomFloat", &Math::RandomFloat, {real, real}, {real});
  GE::AddMethod<Math>(context, "_randomIntegerWithSeed", &Math::RandomIntegerWithSeed,
                      {integer, integer, integer}, {integer, integer});
  GE::AddMethod<Math>(context, "_randomFloatWithSeed", &Math::RandomFloatWithSeed, {real, real, integer},
                      {real, integer});
}

void Math::RandomInteger(const Parameters& p) {
  const std::int32_t low = IntegerArgument(p, 0);
  const std::int32_t high = IntegerArgument(p, 1);
  GE::ValueAppender::AppendInteger(p.results, RandomDraw::Integer(low, high, seed_));
}

void Math::RandomFloat(const Parameters& p) {
  const float low = FloatArgument(p, 0);
  const float high = FloatArgument(p, 1);
  GE::ValueAppender::AppendFloat(p.results, RandomDraw::Float(low, high, seed_));
}

void Math::RandomIntegerWithSeed(const Parameters& p) {
  const std::int32_t low = IntegerArgument(p, 0);
  const std::int32_t high = IntegerArgument(p, 1);
  auto state = static_cast<std::uint32_t>(IntegerArgument(p, 2));
  GE::ValueAppender::AppendInteger(p.results, RandomDraw::Integer(low, high, state));
  GE::ValueAppender::AppendInteger(p.results, AsScriptInteger(state));
}

void Math::RandomFloatWithSeed(const Parameters& p) {
  const float low = FloatArgument(p, 0);
  const float high = FloatArgument(p, 1);
  auto state = static_cast<std::uint32_t>(IntegerArgument(p, 2));
  GE::ValueAppender::AppendFloat(p.results, RandomDraw::Float(low, high, state));
  GE::ValueAppender::AppendInteger(p.results, AsScriptInteger(state));
}

}  // namespace Application::Lua::Script::Client::Control
