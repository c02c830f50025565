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
  DrawEnv* own_ = nullptr;
  DrawEnv* last_ = nullptr;
  State state_ = kNone;
};

}  // namespace Application::Scene::Actor::Map::Layout
