#pragma once

// What a weather layout keeps of its draw environments for the weather
// manager: per draw environment the source and four working copies, the
// light sets those use with two clones each, and per light name the three
// lights (source, first copy's, second copy's) that the light clips animate.
// The layout owns the copies and clones; the sources belong to its base
// objects.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Environment/WeatherDrawEnv.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Context/DrawEnvFog.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"

namespace Application::Scene::Actor::Map::Environment {

using ScreenEnvObject = YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBaseObject;

inline constexpr int kDrawEnvEntries = 5;  // source and four copies
inline constexpr int kLightKinds = 6;

struct DrawEnvRecord {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* source = nullptr;
  std::array<std::unique_ptr<Weather::DrawEnv>, 4> copies;

  // Entry 0 is the source, 1 to 4 the copies.
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* Entry(int k) const;
};

struct LightSetTriple {
  YORB::Ulka::Engine::Dw::Renderer::LightSet* source = nullptr;
  std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::LightSet> cloneA;
  std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::LightSet> cloneB;
};

struct LightTriple {
  std::array<YORB::Ulka::Engine::Dw::Renderer::LightNode*, 3> lights{};
};

class WeatherLayoutRecords {
 public:
  using DrawEnvMap = std::map<std::string, DrawEnvRecord>;
  using LightSetMap = std::map<std::string, LightSetTriple>;
  using LightMap = std::map<std::string, LightTriple>;
  using ScreenEnvMap = std::map<std::string, ScreenEnvObject*>;

  // Rebuilds the records from the layout's draw environments (null entries
  // are skipped).
  void Collect(const std::vector<YORB::Ulka::Engine::Dw::Renderer::DrawEnv*>& sources);
  void Clear();

  // A light clip's second and third lights stand in for the first and
  // second copies' light of that name in every record and in the triple.
  void RegisterLightClip(const char* name, YORB::Ulka::Engine::Dw::Renderer::LightNode* second,
                         YORB::Ulka::Engine::Dw::Renderer::LightNode* third);
  // Copy 1 follows the source's fog count and first fog entry.
  void OnTimelinesPositioned();
  // The fog parameter clip's two fogs: copies 1 to 4 hold one fog each.
  void SetFogForDrawEnvironment(const char* name, const YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog& fogA,
                                const YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog& fogB);

  const DrawEnvRecord* FindDrawEnvironmentRecord(const char* name) const;
  // Changes whenever the records are rebuilt or cleared or a light clip's
  // lights stand in, so that pairings made with them can tell they are
  // stale.
  std::uint64_t GetGeneration() const { return generation_; }
  const DrawEnvMap& GetDrawEnvironments() const { return drawEnvs_; }
  const LightSetMap& GetLightSets() const { return lightSets_; }
  const LightMap& GetLights() const { return lights_; }
  // The layout's screen-environment base objects by name.
  void SetScreenEnvironment(const char* name, ScreenEnvObject* object);
  const ScreenEnvMap& GetScreenEnvironments() const { return screenEnvs_; }

 private:
  DrawEnvMap drawEnvs_;
  LightSetMap lightSets_;
  LightMap lights_;
  ScreenEnvMap screenEnvs_;
  std::uint64_t generation_ = 0;
};

// Every light named `name` in the environment's light kinds and light set,
// or in the set, is replaced by `to`.
void ReplaceLight(YORB::Ulka::Engine::Dw::Renderer::DrawEnv& env, const char* name,
                  YORB::Ulka::Engine::Dw::Renderer::LightNode* to);
void ReplaceLight(YORB::Ulka::Engine::Dw::Renderer::LightSet& set, const char* name,
                  YORB::Ulka::Engine::Dw::Renderer::LightNode* to);

}  // namespace Application::Scene::Actor::Map::Environment
