#pragma once

// The draw-environment binding of the background model kinds: environments
// and light sets go to the instance's map model drawable; the weather is
// asked for its environments of index 3.

#include <cstdint>

#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"

namespace Application::Scene::Actor::Map::Model {
class LayDefaultModelObject;
}

namespace Application::Scene::Actor::Map::Model {

// The BG instance property around the binding.
class IDrawEnvBGOwner {
 public:
  virtual ~IDrawEnvBGOwner() = default;
  virtual std::uint32_t GetInstanceType() const = 0;
  // Null without a drawable.
  virtual LayDefaultModelObject* GetDrawable() = 0;
  // The weather manager's environment of that name and index in the
  // owner's layout; null without a weather manager.
  virtual Layout::DrawEnv* FindWeatherDrawEnvironment(const char* name, std::int32_t index) = 0;
};

class TalmereDrawEnvBG : public Layout::TalmereDrawEnvInterface {
 public:
  static constexpr std::int32_t kWeatherEnvironmentIndex = 3;

  explicit TalmereDrawEnvBG(IDrawEnvBGOwner& owner) : owner_(owner) {}

  bool UsesDefaultDrawEnvironment() const override { return true; }
  void SetDrawEnvironment(Layout::DrawEnv* drawEnv) override;
  void SetLightSet(Layout::LightSet* lightSet) override;
  Layout::DrawEnv* FindWeatherDrawEnvironment(const char* name) override;

  // The effect mix-in's operations, answered for a background model.
  bool IsBackground() const override { return true; }
  bool SetOption(std::int32_t) override { return false; }
  void ApplyDrawEnv(Layout::DrawEnv* drawEnv) override { SetDrawEnvironment(drawEnv); }
  Layout::DrawEnv* FindDrawEnv(const char* name) override { return FindWeatherDrawEnvironment(name); }

 private:
  LayDefaultModelObject* BgDrawable();

  IDrawEnvBGOwner& owner_;
};

}  // namespace Application::Scene::Actor::Map::Model
