#include "src/UlkaVfx/Model/VfxResourceModelManager.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

// The process-wide manager the model resources reach.
std::unique_ptr<VfxResourceModelManager>& Global() {
  static std::unique_ptr<VfxResourceModelManager> instance;
  return instance;
}

}  // namespace

VfxResourceModelManager& VfxResourceModelManager::CreateGlobalInstance_Static() {
  Global() = std::make_unique<VfxResourceModelManager>();
  return *Global();
}

VfxResourceModelManager* VfxResourceModelManager::GetGlobalInstance() {
  return Global().get();
}

void VfxResourceModelManager::DestroyGlobalInstance_Static() {
  Global().reset();
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
