#pragma once

// The layout kinds' face of an engine effect (IKindEffect over the engine's
// Common::ISceneObject::IEffect): colour and option go to the effect, which
// keeps them and hands them to its child effects; the draw object is the
// effect itself, whose drawables take the draw environment and light set
// for their lights and fog. The effect must outlive the face.

#include <cstdint>

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace Application::Scene::Actor::Map::Kinds {

class EngineKindEffect final : public IKindEffect, private IKindEffectDrawObject {
 public:
  using IEffect = YORB::Ulka::Engine::Common::ISceneObject::IEffect;

  explicit EngineKindEffect(IEffect& effect) : effect_(effect) {}

  IEffect& GetEffect() const { return effect_; }

  void SetColor(const KindVector& rgba) override { effect_.SetColor(rgba); }
  void SetOption(std::uint32_t option) override { effect_.SetOption(option); }
  // Never null: every engine effect has its draw settings.
  IKindEffectDrawObject* GetDrawObject() override { return this; }

 private:
  // The handles are the weather's draw environments and light sets.
  void SetDrawEnvironment(const void* environment) override;
  void SetLightSet(const void* lightSet) override;

  IEffect& effect_;
};

}  // namespace Application::Scene::Actor::Map::Kinds
