#pragma once

#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace Application::Scene {

// The application's own effect control modules, handed to the effects context
// after the engine's table at scene-thread start. The application has none
// of its own yet (its effects use the engine's modules), so the table is
// empty; the hand-over still rebuilds the root effect over the full table.
const YORB::Ulka::Engine::Vfx::VekControl::ControlModuleTable& ApplicationControlModuleTable();

// Hands the application's table to `context` (appended after the engine's,
// then the root effect is made again). False when there is no context or the
// root effect could not be made.
bool HandOverApplicationControlModules(YORB::Ulka::Engine::Vfx::Vek::Context* context);

}  // namespace Application::Scene
