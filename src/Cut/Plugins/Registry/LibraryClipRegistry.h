#pragma once

#include "src/Cut/Scheduler/ClipContainer.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Registers the engine's object, pack, light-add, sound, value, fade,
// post-effect, shadow, physics, IK, placement and sound-control clips under
// their class names. The wind clip and the layout variants (environment map,
// wind parameter, the four light kinds) drive layout objects: the layout side
// registers them.
void RegisterLibraryClips(Scheduler::ClipFactory& registry);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
