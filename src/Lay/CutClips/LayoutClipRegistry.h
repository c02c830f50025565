#pragma once

#include "src/Cut/Scheduler/ClipContainer.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

// Registers the engine clips that drive layout objects (wind, fog parameter,
// light) under their class names. The cut side's registries leave them out,
// so whoever assembles the engine's full set (the class catalog, a program's
// or a test's player) adds them with this beside the cut side's registries.
void RegisterLayoutDrivenClips(Cut::Scheduler::ClipFactory& registry);

}  // namespace YORB::Ulka::Engine::Lay::CutClips
