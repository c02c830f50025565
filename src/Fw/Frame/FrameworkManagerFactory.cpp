#include "src/Fw/Frame/FrameworkManagerFactory.h"

#include "src/Common/InitialConfiguration.h"
#include "src/Fw/Graphics/FrameworkDrawManager.h"
#include "src/Fw/Graphics/GraphicsManager.h"

namespace YORB::Ulka::Engine::Fw::Framework {

Graphics::IGraphicsManager* FrameworkManagerFactory::CreateGraphicsManager() {
  auto* graphics =
      new (Graphics::GraphicsManager::kCategory) Graphics::GraphicsManager(GetInitialConfiguration());
  if (graphics) graphics->SetEffects(effectsGraphics_);
  return graphics;
}

Draw::IFrameworkDrawManager* FrameworkManagerFactory::CreateDrawManager() {
  return new (Graphics::GraphicsManager::kCategory) Draw::FrameworkDrawManager();
}

Vek::IEffectsEngine* FrameworkManagerFactory::CreateEffectsEngine(const Vek::CreationRecord& record) {
  return effectsFactory_ ? effectsFactory_->CreateEffectsEngine(record) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework
