#pragma once

#include "src/Fw/Base/FrameworkModules.h"
#include "src/Fw/Base/GraphicsSeam.h"

namespace YORB::Ulka::Engine::Fw::Framework {

// The manager factory of a running engine: the real graphics manager (from
// the process-wide start options) and framework draw manager; the effects
// engine comes from the effects side's factory when one is given.
class FrameworkManagerFactory : public IManagerFactory {
 public:
  explicit FrameworkManagerFactory(IManagerFactory* effectsFactory = nullptr,
                                   Graphics::IEffectsGraphics* effectsGraphics = nullptr)
      : effectsFactory_(effectsFactory), effectsGraphics_(effectsGraphics) {}

  Graphics::IGraphicsManager* CreateGraphicsManager() override;
  Draw::IFrameworkDrawManager* CreateDrawManager() override;
  Vek::IEffectsEngine* CreateEffectsEngine(const Vek::CreationRecord& record) override;

 private:
  IManagerFactory* effectsFactory_;
  Graphics::IEffectsGraphics* effectsGraphics_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework
