#include "src/UlkaVfx/Vek/Resource/UlkaResourceManager.h"

#include "src/Vfx/Vek/Core/Context.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

UlkaResourceManager::~UlkaResourceManager() = default;

Draw::ShaderManager* FindShaderManager(Vfx::Vek::Context& context) {
  auto* resources = dynamic_cast<UlkaResourceManager*>(&context.GetResourceManager());
  return resources != nullptr ? &resources->GetShaderManager() : nullptr;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
