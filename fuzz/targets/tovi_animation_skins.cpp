// Animation skins of a skin file (the text before the first NUL) stepped on
// an injected clock: each byte after the NUL moves the clock on by that many
// times 7 milliseconds (0xFF sets it back, as a wrap does), and every
// animation skin is updated once per step, in one table; a loop of labels and
// gotos must end each update.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/Utility/AnimationSkin.h"
#include "Component/source/Tovi/Utility/SkinResources.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

Tovi::Utility::AnimationClockTime gFuzzNow = 0;
Tovi::Utility::AnimationClockTime FuzzClock() {
  return gFuzzNow;
}

constexpr std::size_t kMaxSteps = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 18) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view text = input.substr(0, split);
  const std::string_view steps =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  Tovi::Utility::SkinResources file("fuzz.skin");
  file.LoadFromText(text.data(), static_cast<std::uint32_t>(text.size()));
  gFuzzNow = 0xFFFFFF00u;
  Tovi::Utility::AnimationSkinStates states(&FuzzClock);
  for (std::size_t step = 0; step <= steps.size() && step < kMaxSteps; ++step) {
    if (step > 0) {
      const auto byte = static_cast<std::uint8_t>(steps[step - 1]);
      gFuzzNow = byte == 0xFF ? gFuzzNow / 2 : gFuzzNow + byte * 7u;
    }
    for (const auto& [name, skin] : file.GetSkins()) {
      if (skin.GetKind() != Tovi::Utility::SkinKind::kAnimation) continue;
      float offset[2] = {0.0f, 0.0f};
      const Tovi::Utility::Skin* shown = Tovi::Utility::UpdateAnimationSkin(states, skin, offset);
      // A show names only skins written before its animation skin.
      Check(shown == nullptr || shown->GetId() < skin.GetId());
    }
  }
  return 0;
}
