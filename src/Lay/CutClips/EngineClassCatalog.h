#pragma once

#include "src/Cut/Scheduler/FrameworkKinds.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

// The engine's cut classes by full class name ("Cut::Plugins::CameraClip",
// "Cut::Scheduler::NumberClip"): every clip and actor kind the engine
// builds, the layout-driven clips included, for the framework's scheduler manager to register by name.
Cut::Scheduler::CutClassCatalog& GetEngineClassCatalog();

}  // namespace YORB::Ulka::Engine::Lay::CutClips
