#pragma once

// One frame of a scene world in the scene thread's order, as the scene-packet
// fuzz targets run it after the packets they dispatched: the overlays, the
// clock step, the actors' update and the physics and joint passes.

#include <cstdint>

#include "Application/Scene/ISceneWorld.h"
#include "src/Common/FrameTicks.h"

namespace Fuzz {

// first: the world's first frame (its clocks start rather than step).
inline void RunSceneWorldFrame(Application::Scene::ISceneWorld& scene, bool first) {
  constexpr YORB::Ulka::Engine::Common::FrameTicks kStep(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);
  scene.DrawOverlay();
  scene.DrawFinalOverlay();
  scene.TickStep(static_cast<std::int32_t>(kStep.GetTicks()), first);
  scene.Update(kStep);
  scene.ResetPhysics();
  scene.ModifyJoint();
  scene.PreStep();
  scene.FrameStep();
}

}  // namespace Fuzz
