#pragma once

#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// The engine's own module table, handed to the default effects context
// before the application's.
const ControlModuleTable& EngineControlModuleTable();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
