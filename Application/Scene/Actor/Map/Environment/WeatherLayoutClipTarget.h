#pragma once

// A weather layout as its clips reach it: the fog parameter clip's two fog
// blocks, the light lock and the re-synchronisation of a light clip. The
// application weather layout holds one over its records and states.

#include <cstdint>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"
#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"

namespace Application::Scene::Actor::Map::Environment {

// A clip's 48-byte fog block as a draw-environment fog entry: colour, near,
// far, parameter, the carried word (bit for bit) and the direction; the
// spread is not in the block and stays 0.
YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog FogFromBiasBlock(
    const Application::Scene::Cut::Clip::FogBiasBlock& block);

class WeatherLayoutClipTarget : public Application::Scene::Cut::Clip::IWeatherLayoutClipTarget {
 public:
  WeatherLayoutClipTarget(WeatherLayoutRecords& records, WeatherLayoutStates& states,
                          Application::Scene::Cut::Clip::LayoutManagerApi* layout)
      : records_(records), states_(states), layout_(layout) {}

  Application::Scene::Cut::Clip::LayoutManagerApi* GetLayoutManager() override { return layout_; }
  // The layout the clips know the weather by (set up after the target is made).
  void SetLayoutManager(Application::Scene::Cut::Clip::LayoutManagerApi* layout) { layout_ = layout; }
  // The draw environment of that name takes the character block as its
  // first fog and the effect block as its second (SetFogForDrawEnvironment).
  void SetFogBias(const char* fogName, const Application::Scene::Cut::Clip::FogBiasBlock& chara,
                  const Application::Scene::Cut::Clip::FogBiasBlock& vfx) override;
  // Non-zero while something holds the lights still.
  bool IsLightLocked() const override { return lightLock_ != 0; }
  void SetLightLock(std::uint32_t lock) { lightLock_ = lock; }
  void SyncLightClip(const char* name) override { states_.SyncLightClip(name); }

 private:
  WeatherLayoutRecords& records_;
  WeatherLayoutStates& states_;
  Application::Scene::Cut::Clip::LayoutManagerApi* layout_ = nullptr;
  std::uint32_t lightLock_ = 0;
};

}  // namespace Application::Scene::Actor::Map::Environment
