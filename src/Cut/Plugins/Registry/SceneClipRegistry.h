#pragma once

#include "src/Cut/Scheduler/ClipContainer.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Registers the engine's camera, transform, sync, binding,
// effect and movement clips under their class names. The fog-parameter and
// light clips drive layout objects: the layout side registers them
// (Lay::CutClips::RegisterLayoutDrivenClips).
void RegisterSceneClips(Scheduler::ClipFactory& registry);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
