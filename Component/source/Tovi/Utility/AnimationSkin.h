#pragma once

// Animation skin playback: runs an animation skin's operations (show a skin
// for a time, label, goto with a repeat count, scroll for a time) against a
// millisecond clock. Each owner (a window renderer, a framework element)
// keeps its own table of states, so each plays every animation skin on its
// own from the moment it first asked.

#include <cstdint>
#include <map>
#include <vector>

#include "Component/source/Tovi/Utility/SkinResources.h"

namespace Tovi::Utility {

// Milliseconds of the toolkit's 64-bit clock.
using AnimationClockTime = std::uint64_t;
using AnimationClock = AnimationClockTime (*)();

// The host's monotonic millisecond clock.
AnimationClockTime ReadAnimationClock();

struct AnimationSkinState {
  // The skin the last show made current; none until one ran.
  const Skin* current = nullptr;
  std::uint32_t position = 0;
  AnimationClockTime elapsed = 0;
  AnimationClockTime start = 0;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  // Remaining jumps of each goto, by operation position.
  std::vector<std::int32_t> repeatCounters;
};

class AnimationSkinStates {
 public:
  // Operations one update runs at most: a loop of labels and gotos that
  // reaches no timed operation ends the update there.
  static constexpr std::uint32_t kMaxOperationsPerUpdate = 4096;

  explicit AnimationSkinStates(AnimationClock clock = &ReadAnimationClock) : clock_(clock) {}

  AnimationClockTime Now() const { return clock_(); }
  // The state of a skin id; null before its first update.
  const AnimationSkinState* Find(std::int32_t id) const;
  AnimationSkinState& Enter(std::int32_t id, AnimationClockTime now);
  std::size_t GetCount() const { return states_.size(); }

 private:
  AnimationClock clock_;
  std::map<std::int32_t, AnimationSkinState> states_;
};

// Advances the animation skin's state in `states` to the clock's present and
// answers the skin to draw or measure in its place (none until a show ran);
// `offset` receives the scroll offset to apply to its image ((0, 0) unless a
// scroll runs).
const Skin* UpdateAnimationSkin(AnimationSkinStates& states, const Skin& skin, float offset[2]);

}  // namespace Tovi::Utility
