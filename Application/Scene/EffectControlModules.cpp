#include "Application/Scene/EffectControlModules.h"

#include "src/Vfx/Vek/Core/Context.h"

namespace Application::Scene {

const YORB::Ulka::Engine::Vfx::VekControl::ControlModuleTable& ApplicationControlModuleTable() {
  static const YORB::Ulka::Engine::Vfx::VekControl::ControlModuleTable table{};
  return table;
}

bool HandOverApplicationControlModules(YORB::Ulka::Engine::Vfx::Vek::Context* context) {
  return context != nullptr && context->AddApplicationControlModules(ApplicationControlModuleTable());
}

}  // namespace Application::Scene
