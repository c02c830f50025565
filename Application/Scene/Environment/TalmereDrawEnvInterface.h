#pragma once

// The draw-environment mix-in of layout instances that draw something, as
// far as the effect instances need it: the weather code finds the draw
// environment an instance should use through it and hands it over; the
// mix-in remembers what it was given. The map's own mix-ins (background
// parts and chips) derive from the same base.

#include <cstdint>

#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"

namespace Application::Scene::Actor::Map::Layout {

using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
using LightSet = YORB::Ulka::Engine::Dw::Renderer::LightSet;

// What the binding reads from the instance property that holds it and from
// the map around it.
class IDrawEnvBindingContext {
 public:
  virtual ~IDrawEnvBindingContext() = default;
  // The environment the instance record names in its layout's table, or null.
  virtual DrawEnv* GetInstanceDrawEnvironment() = 0;
  // The scene world's default draw environment, or null.
  virtual DrawEnv* GetDefaultDrawEnvironment() = 0;
  // True when a weather manager exists and lights characters (its character flag).
  virtual bool IsWeatherLightingOn() = 0;
};

class TalmereDrawEnvInterface {
 public:
  enum State : std::int32_t { kNone = 0, kOwnLightSet = 1, kExternal = 2 };

  TalmereDrawEnvInterface() = default;
  virtual ~TalmereDrawEnvInterface() = default;
  TalmereDrawEnvInterface(const TalmereDrawEnvInterface&) = delete;
  TalmereDrawEnvInterface& operator=(const TalmereDrawEnvInterface&) = delete;

  virtual bool IsBackground() const = 0;
  // Passes an option value to what the instance draws; false when it draws nothing.
  virtual bool SetOption(std::int32_t value) = 0;
  virtual void ApplyDrawEnv(DrawEnv* drawEnv) = 0;
  // The draw environment of that name for this instance, or null.
  virtual DrawEnv* FindDrawEnv(const char* name) = 0;

  // The binding of an instance: which draw environment and light set its
  // renderer object uses. The defaults fit the effect mix-in.
  virtual bool UsesDefaultDrawEnvironment() const { return false; }
  virtual void SetDrawEnvironment(DrawEnv* drawEnv) { ApplyDrawEnv(drawEnv); }
  // Hands the light set to the renderer object and records it.
  virtual void SetLightSet(LightSet* lightSet) { RecordLightSet(lightSet); }
  virtual DrawEnv* FindWeatherDrawEnvironment(const char* name) { return FindDrawEnv(name); }

  // Without a context the instance has no environment of its own and no default.
  void SetBindingContext(IDrawEnvBindingContext* context) { context_ = context; }
  DrawEnv* GetInstanceDrawEnvironment() const;
  // Null when the instance has no environment.
  const char* GetInstanceDrawEnvironmentName() const;
  // The instance's environment, replaced by the weather's of the same name
  // (unless reset), else the default; with weather lighting the own light
  // set takes the weather environment's lights.
  void ApplyDrawEnvironment(bool reset);
  // The weather's environment of that name, when there is one, replaces the current one.
  void OverrideDrawEnvironment(const char* name);
  // Null: mode 0; the own light set: mode 1; another: mode 2, remembered.
  void RecordLightSet(LightSet* lightSet);
  void ClearDrawEnvironment();
  DrawEnv* GetWeatherDrawEnvironment() const { return weatherEnv_; }
  LightSet* GetExternalLightSet() const { return externalLightSet_; }
  State GetLightSetMode() const { return state_; }

  // Null gives state 0; the mix-in's own light set (as a draw environment
  // object) state 1; anything else state 2, remembered.
  void RecordDrawEnv(DrawEnv* drawEnv);
  State GetState() const { return state_; }
  DrawEnv* GetLastDrawEnv() const { return last_; }
  YORB::Ulka::Engine::Dw::Renderer::LightSet& GetOwnLightSet() { return ownLightSet_; }
  // The draw environment that stands for the own light set.
  void SetOwnDrawEnv(DrawEnv* own) { own_ = own; }

 private:
  YORB::Ulka::Engine::Dw::Renderer::LightSet ownLightSet_;
  IDrawEnvBindingContext* context_ = nullptr;
  DrawEnv* weatherEnv_ = nullptr;
  LightSet* externalLightSet_ = nullptr;
  DrawEnv* own_ = nullptr;
  DrawEnv* last_ = nullptr;
  State state_ = kNone;
};

}  // namespace Application::Scene::Actor::Map::Layout
