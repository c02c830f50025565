#include "src/Lay/Default/External/Vfx/LayEffectManager.h"

#include "src/Lay/Default/External/Vfx/LayEffectManipulator.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx {

ILayEffectManipulator* _DefaultLayEffectManipulatorFactory::CreateManipulator() {
  return new (LayEffectManipulator::kCategory) LayEffectManipulator();
}

LayEffectManager::LayEffectManager() : factory_(new (kCategory) _DefaultLayEffectManipulatorFactory()) {}

LayEffectManager::~LayEffectManager() {
  delete factory_;
}

void LayEffectManager::SetManipulatorFactory(ILayEffectManipulatorFactory* factory) {
  if (factory == factory_) return;
  delete factory_;
  factory_ = factory;
}

ILayEffectManipulator* LayEffectManager::CreateManipulator() {
  return factory_ != nullptr ? factory_->CreateManipulator() : nullptr;
}

Parvel::External::ILayEffectManager* CreateDefaultLayEffectManager() {
  return new (LayEffectManager::kCategory) LayEffectManager();
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Vfx
