#pragma once

// The argument lists of "_play" and "_replay", read in one pass: leading
// Booleans folded into a mask (bit i for argument i, appended as the first
// integer when at least one was read), then integers, then texts; reading
// stops at the first argument that fits no step. The lists are cut to what
// the cut manager's request carries: 8 integers (the mask counts as one)
// and 5 texts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Component/source/Lua/Variant.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control {

struct CutScenePlayArguments {
  static constexpr std::size_t kIntegerLimit = 8;
  static constexpr std::size_t kTextLimit = 5;

  std::vector<std::int32_t> integers;
  std::vector<Yorb::Misc::Utf8String> texts;
  // Values past the request's room that were left out.
  std::size_t dropped = 0;

  static CutScenePlayArguments Read(const Component::Lua::GameEngine::ValueVector& values);
};

}  // namespace Application::Lua::Script::Client::Control
