// A cut data set's motion list: the shifted bytes split into names, each
// name checked as a path component.

#include <cstdint>
#include <span>

#include "Application/Scene/Actor/Chara/Visual/CharaCutList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Application::Scene::Actor::Chara::Visual;
  if (size > 1u << 20) return 0;
  std::size_t safe = 0;
  for (const auto& name : DecodeCutList(std::span<const std::uint8_t>(data, size))) {
    if (name.size() > kCutListNameMax) __builtin_trap();
    safe += IsSafeCutName(name) ? 1 : 0;
  }
  return static_cast<int>(safe & 0);
}
