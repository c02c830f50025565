#pragma once

// The class names of every clip kind the cut fuzz harness registers, in the
// order of the engine's clip kind list (src/Cut/Scheduler/CutClipKinds.inc):
// the clip-records target and its seeds pick a kind by its position here.

#include <cstddef>
#include <string_view>

namespace Fuzz::CutHarness {

inline constexpr const char* kClipKinds[] = {
#define CORVANE_CUT_CLIP(Class) #Class,
#include "src/Cut/Scheduler/CutClipKinds.inc"
};
inline constexpr std::size_t kClipKindCount = sizeof(kClipKinds) / sizeof(kClipKinds[0]);

// Position of a kind, or kClipKindCount.
inline std::size_t ClipKindIndex(std::string_view name) {
  for (std::size_t i = 0; i < kClipKindCount; ++i)
    if (name == kClipKinds[i]) return i;
  return kClipKindCount;
}

}  // namespace Fuzz::CutHarness
