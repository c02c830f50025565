#include "Component/source/Tovi/Utility/AnimationSkin.h"

#include <chrono>

namespace Tovi::Utility {

namespace {

// Elapsed against a duration: unsigned 64-bit, the duration sign-extended,
// so a negative time never ends.
bool AnimationTimeRunning(std::int32_t time, AnimationClockTime elapsed) {
  return time == 0 || elapsed < static_cast<AnimationClockTime>(static_cast<std::int64_t>(time));
}

// A reading before the start (the clock wrapped or was reset) counts as
// the longest time, so the running operation ends now.
AnimationClockTime AnimationElapsed(AnimationClockTime now, AnimationClockTime start) {
  return now >= start ? now - start : ~AnimationClockTime{0};
}

}  // namespace

AnimationClockTime ReadAnimationClock() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<AnimationClockTime>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

const AnimationSkinState* AnimationSkinStates::Find(std::int32_t id) const {
  const auto found = states_.find(id);
  return found == states_.end() ? nullptr : &found->second;
}

AnimationSkinState& AnimationSkinStates::Enter(std::int32_t id, AnimationClockTime now) {
  const auto [entry, made] = states_.try_emplace(id);
  if (made) {
    entry->second.start = now;
  }
  return entry->second;
}

const Skin* UpdateAnimationSkin(AnimationSkinStates& states, const Skin& skin, float offset[2]) {
  const AnimationClockTime now = states.Now();
  AnimationSkinState& state = states.Enter(skin.GetId(), now);
  offset[0] = 0.0f;
  offset[1] = 0.0f;
  const auto& operations = skin.GetOperations();
  for (std::uint32_t step = 0; step < AnimationSkinStates::kMaxOperationsPerUpdate; ++step) {
    if (state.position >= operations.size()) {
      return state.current;
    }
    const AnimationOperation& op = operations[state.position];
    switch (op.kind) {
      case AnimationOperationKind::kShow:
        state.elapsed = AnimationElapsed(now, state.start);
        if (AnimationTimeRunning(op.time, state.elapsed)) {
          state.current = op.skin;
          return state.current;
        }
        state.start = now;
        ++state.position;
        break;
      case AnimationOperationKind::kLabel:
        ++state.position;
        break;
      case AnimationOperationKind::kGoto: {
        state.repeatCounters.resize(static_cast<std::size_t>(state.position) + 1, 0);
        std::int32_t& counter = state.repeatCounters[state.position];
        bool jump = true;
        if (op.repeatCount != 0 && counter == 0) {
          counter = op.repeatCount;
        } else if (counter == 1) {
          counter = 0;
          jump = false;
        } else if (counter > 1) {
          --counter;
        }
        if (jump) {
          // A target outside the list ends the playback at the next step.
          state.position = static_cast<std::uint32_t>(op.target);
        } else {
          ++state.position;
        }
        break;
      }
      case AnimationOperationKind::kScroll:
        state.elapsed = AnimationElapsed(now, state.start);
        if (AnimationTimeRunning(op.time, state.elapsed)) {
          const auto seconds = static_cast<float>(state.elapsed) / 1000.0f;
          state.offsetX = op.speedX * seconds;
          state.offsetY = op.speedY * seconds;
          offset[0] = state.offsetX;
          offset[1] = state.offsetY;
          return state.current;
        }
        state.start = now;
        ++state.position;
        break;
    }
  }
  return state.current;
}

}  // namespace Tovi::Utility
