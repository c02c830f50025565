#include "Application/Lua/Script/Client/Control/CutScene/CutScenePlayArguments.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

// The mask has one bit per leading Boolean of a 32-bit integer.
constexpr std::size_t kMaskBits = 32;

}  // namespace

CutScenePlayArguments CutScenePlayArguments::Read(const GE::ValueVector& values) {
  CutScenePlayArguments read;
  read.integers.reserve(kIntegerLimit);
  read.texts.reserve(kTextLimit);
  std::size_t i = 0;
  std::uint32_t mask = 0;
  bool anyBoolean = false;
  for (; i < values.size() && values[i].GetKind() == GE::VariantKind::Boolean; ++i) {
    anyBoolean = true;
    if (values[i].GetBoolean() && i < kMaskBits) mask |= 1u << i;
  }
  if (anyBoolean) read.integers.push_back(static_cast<std::int32_t>(mask));
  for (; i < values.size() && values[i].GetKind() == GE::VariantKind::Integer; ++i) {
    // The request has room for eight integers: the rest is cut before any copy.
    if (read.integers.size() < kIntegerLimit)
      read.integers.push_back(static_cast<std::int32_t>(values[i].GetInteger()));
    else
      ++read.dropped;
  }
  for (; i < values.size() && values[i].GetKind() == GE::VariantKind::String; ++i) {
    if (read.texts.size() < kTextLimit)
      read.texts.push_back(values[i].GetString());
    else
      ++read.dropped;
  }
  return read;
}

}  // namespace Application::Lua::Script::Client::Control
