#pragma once

// The draw environment under a character, faded over 60 frame units: the
// character keeps its own draw environment; when the environment found
// under it changes, every numeric block gets the increment
// (target - current) / 60 and each frame adds increment x dt, while the
// fade factor rises by dt / 60; at factor 1 the source is copied exactly.
// The first source ever found is applied at once. References (cube maps,
// flags, name) switch at the change.

#include <cstdint>

#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Actor::Chara::Lighting {

class CharaLightingFade {
 public:
  using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
  static constexpr float kFadeFrames = 60.0f;
  static constexpr float kFadePerFrame = 0.01666666753590107f;

  CharaLightingFade();
  CharaLightingFade(const CharaLightingFade&) = delete;
  CharaLightingFade& operator=(const CharaLightingFade&) = delete;

  // The environment found under the character this frame (null: none),
  // then one fade step of dt frame units. False when there is no source
  // (the model's environment is to be removed).
  bool Update(const DrawEnv* source, float dt);
  // Forgets the source (a layout left the world).
  void Reset();
  // Fades again from the current values to the same source (factor 0).
  void Restart();

  const DrawEnv& GetDrawEnv() const { return own_; }
  const DrawEnv* GetSource() const { return source_; }
  float GetFadeFactor() const { return fade_; }

 private:
  void PrepareIncrements(const DrawEnv& target);
  void AddIncrements(float dt);

  DrawEnv own_{false};
  const DrawEnv* source_ = nullptr;
  float fade_ = 1.0f;
  struct FogStep {
    YORB::Ulka::Engine::Math::Vector colour;
    YORB::Ulka::Engine::Math::Vector direction;
    float values[3];
    float spread;
  };
  FogStep fogSteps_[DrawEnv::kMaxFogs] = {};
  std::int32_t fogStepCount_ = 0;
  YORB::Ulka::Engine::Math::Vector vertical_[4] = {};  // range, top, middle, bottom
};

}  // namespace Application::Scene::Actor::Chara::Lighting
