#pragma once

// The layout's default effect manager: it hands out effect manipulators
// through an exchangeable factory, by default one that makes
// `LayEffectManipulator`s in layout memory.

#include "src/Lay/Default/External/Vfx/ILayEffectManipulator.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx {

class _DefaultLayEffectManipulatorFactory : public Parvel::LayoutMemoryObject,
                                            public ILayEffectManipulatorFactory {
 public:
  // A LayEffectManipulator from layout memory; null when none can be had.
  ILayEffectManipulator* CreateManipulator() override;
};

class LayEffectManager : public Parvel::LayoutMemoryObject, public ILayEffectManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Vfx";

  // With the default factory (none when its memory cannot be had).
  LayEffectManager();
  ~LayEffectManager() override;
  LayEffectManager(const LayEffectManager&) = delete;
  LayEffectManager& operator=(const LayEffectManager&) = delete;

  void SetManipulatorFactory(ILayEffectManipulatorFactory* factory) override;
  ILayEffectManipulatorFactory* GetManipulatorFactory() const override { return factory_; }
  ILayEffectManipulator* CreateManipulator() override;
  // Nothing to give back: the manipulators belong to their instances.
  void Cleanup() override {}

 private:
  ILayEffectManipulatorFactory* factory_ = nullptr;
};

// The default set's effect manager (null when the allocation fails).
Parvel::External::ILayEffectManager* CreateDefaultLayEffectManager();

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Vfx
