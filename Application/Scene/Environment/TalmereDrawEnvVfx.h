#pragma once

// The draw-environment mix-in of visual-effect layout instances: draw
// environments and options go to the instance's effect and every child
// effect, and the effect's light kind (0, 1 or 2) picks which variant of a
// named draw-environment set the weather manager answers.

#include <cstdint>

#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"

namespace Application::Scene::Actor::Map::Layout {

// An effect as the mix-in drives it.
class IDrawEnvEffect {
 public:
  virtual ~IDrawEnvEffect() = default;
  virtual void SetOption(std::int32_t value) = 0;
  virtual void SetDrawEnv(DrawEnv* drawEnv) = 0;
  // The light kind of the effect's resource.
  virtual std::int32_t GetLightKind() const = 0;
  // The child list; entries may be null or have no effect (null).
  virtual std::uint32_t GetChildCount() const = 0;
  virtual IDrawEnvEffect* GetChildEffect(std::uint32_t index) const = 0;
};

// The owning effect instance property.
class IDrawEnvEffectOwner {
 public:
  virtual ~IDrawEnvEffectOwner() = default;
  // The effect object when the property has one with a bound effect, else null.
  virtual IDrawEnvEffect* GetEffect() const = 0;
  virtual std::uint32_t GetLayerKey() const = 0;
};

// The weather manager's look-up of a draw-environment set's variant.
class IDrawEnvWeather {
 public:
  virtual ~IDrawEnvWeather() = default;
  // Null when no set of that name exists.
  virtual DrawEnv* FindDrawEnv(const char* name, std::int32_t variant, std::uint32_t layerKey) = 0;
};

// Answers the weather manager, null while no map is loaded.
class IDrawEnvWeatherSource {
 public:
  virtual ~IDrawEnvWeatherSource() = default;
  virtual IDrawEnvWeather* GetWeatherManager() = 0;
};

class TalmereDrawEnvVfx : public TalmereDrawEnvInterface {
 public:
  // The light kinds that have a variant of their own.
  static constexpr std::int32_t kFirstLightKind = 0;
  static constexpr std::int32_t kLastLightKind = 2;

  TalmereDrawEnvVfx(IDrawEnvEffectOwner& owner, IDrawEnvWeatherSource& weather);

  bool IsBackground() const override { return false; }
  bool SetOption(std::int32_t value) override;
  void ApplyDrawEnv(DrawEnv* drawEnv) override;
  // Null without a map, without an effect, for a light kind outside 0 to 2
  // and when the weather holds no set of that name.
  DrawEnv* FindDrawEnv(const char* name) override;

 private:
  template <typename Operation>
  static void ForEachEffect(IDrawEnvEffect& effect, Operation operation);

  IDrawEnvEffectOwner& owner_;
  IDrawEnvWeatherSource& weather_;
};

}  // namespace Application::Scene::Actor::Map::Layout
