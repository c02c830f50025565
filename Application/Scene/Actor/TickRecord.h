#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace Application::Scene::Actor {

// The frame units (1/30 second) an actor counts for a step of engine time,
// computed in double precision and kept as a float.
inline float FrameUnitsOf(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  return static_cast<float>(elapsed.GetMotionFramesDouble());
}

// The argument of every actor's per-tick hook.
struct TickRecord {
  // False as the scene task sends it.
  bool flag = false;
  // The performance counter in milliseconds when the tick pass began.
  std::int64_t milliseconds = 0;
  // Engine ticks (300000 a second) gathered since the previous tick record.
  std::int32_t ticks = 0;
};

}  // namespace Application::Scene::Actor
