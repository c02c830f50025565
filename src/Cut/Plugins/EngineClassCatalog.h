#pragma once

#include "src/Cut/Scheduler/FrameworkKinds.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The engine's cut classes by full class name ("Cut::Plugins::CameraClip",
// "Cut::Scheduler::NumberClip"): every clip and actor kind the engine
// builds, for the framework's scheduler manager to register by name.
Scheduler::CutClassCatalog& GetEngineClassCatalog();

}  // namespace YORB::Ulka::Engine::Cut::Plugins
