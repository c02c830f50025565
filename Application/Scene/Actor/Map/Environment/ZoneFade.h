#pragma once

// The fog fade between the outdoor draw environment ("dwev_0") and an
// interior one ("dwev_1", "dwev_2") as the camera crosses between them, and
// the interior fade value that interior-bound effects read. A fade lasts 60
// frame units (two seconds); the interior fade changes by 0.05 a frame unit.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "Application/Scene/Actor/Map/Environment/WeatherOutputs.h"
#include "Application/Scene/Actor/Map/Environment/WeatherTime.h"
#include "src/Dw/Renderer/Context/DrawEnvFog.h"

namespace Application::Scene::Actor::Map::Environment {

inline constexpr float kZoneFadeFrames = 60.0f;
inline constexpr float kInteriorFadePerFrame = 0.05f;

// A fog block faded over 60 steps: value at step s is the base block moved
// s / 60 of the way to the target, with the base's fog count.
struct FogFadeTable {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnvFogSet base{};
  YORB::Ulka::Engine::Dw::Renderer::DrawEnvFogSet target{};
  void Evaluate(float step, YORB::Ulka::Engine::Dw::Renderer::DrawEnvFogSet& out) const;
};

bool IsOutdoorZone(const std::string& name);
bool IsInteriorZone(const std::string& name);

class ZoneFade {
 public:
  enum Direction : std::int32_t { kNone = 0, kIntoInterior = 1, kToOutdoor = 2 };

  // The camera's draw environment changed from `oldName` to `newName`.
  void ChangeZone(const std::string& newName, const std::string& oldName, const WeatherOutputs& outputs);
  // Outputs 3 and 4 of the records being faded follow the fade tables;
  // once the fade ends they are blended in full again.
  void Step(WeatherOutputs& outputs, const WeatherLayoutRecords& newer, const WeatherLayoutRecords& older,
            float x, YORB::Ulka::Engine::Common::FrameTicks elapsed);
  bool IsRunning() const { return progress_ < 1.0f; }

  float GetProgress() const { return progress_; }
  std::int32_t GetDirection() const { return direction_; }
  const std::string& GetCurrentZoneName() const { return currentZone_; }
  std::size_t GetFadeTableCount() const { return tables_.size(); }

  // The interior fade: down while the camera is in an interior zone, up
  // otherwise, clamped to [0, 1].
  void UpdateInteriorFade(float frames);
  float GetInteriorFade() const { return interiorFade_; }
  bool IsInInteriorZone() const { return inInterior_; }
  void SetInInteriorZone(bool on) { inInterior_ = on; }

 private:
  float progress_ = 1.0f;
  std::string currentZone_;
  std::string cameraZone_;
  std::int32_t direction_ = kNone;
  std::map<std::string, std::array<FogFadeTable, 2>> tables_;
  float interiorFade_ = 0.0f;
  bool inInterior_ = false;
};

}  // namespace Application::Scene::Actor::Map::Environment
