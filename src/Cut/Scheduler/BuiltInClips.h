#pragma once

#include "src/Cut/Scheduler/ClipContainer.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// The clip class every clip registry holds from its creation: "IfClip".
void RegisterBuiltInClips(ClipFactory& registry);
// The register and value clips ("NumberClip", "StringClip",
// "CalculateRegisterClip", the get/set register clips), which the
// framework's scheduler manager registers.
void RegisterRegisterClips(ClipFactory& registry);

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
