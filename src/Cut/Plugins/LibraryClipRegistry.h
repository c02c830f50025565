#pragma once

#include "src/Cut/Scheduler/ClipContainer.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Registers the engine's object, pack, light-add, sound, value, fade,
// post-effect, shadow, physics, IK, placement, wind and sound-control clips
// under their class names. The layout variants (environment map, wind
// parameter, the four light kinds) are the layout system's to register.
void RegisterLibraryClips(Scheduler::ClipFactory& registry);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
