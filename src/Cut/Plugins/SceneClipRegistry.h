#pragma once

#include "src/Cut/Scheduler/ClipContainer.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Registers the engine's camera, transform, light, fog, sync, binding,
// effect and movement clips under their class names.
void RegisterSceneClips(Scheduler::ClipFactory& registry);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
