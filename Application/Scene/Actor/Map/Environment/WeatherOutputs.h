#pragma once

// The weather manager's output objects: built once from the first weather
// layout that becomes ready, bound to each other, then written every frame
// with the blend of the outgoing and the incoming weather. Drawables bind to
// them once and see every later blend, so they keep their identity across
// weather changes. Every record is keyed by name.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/EnvMapBlend.h"
#include "Application/Scene/Actor/Map/Environment/ScreenEnvBlockView.h"
#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"
#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"
#include "Application/Scene/Environment/WeatherDrawEnv.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"

namespace Application::Scene::Actor::Map::Environment {

// Which of a record's three output lights and light sets each of the five
// draw-environment outputs takes: the first for outputs 0 and 3, the second
// for 1 and 4, the third for 2.
inline constexpr std::array<int, kDrawEnvEntries> kOutputLightIndex = {0, 1, 2, 0, 1};

// A screen-environment output: the sky's object of the name, written by
// the blend; none when the sky has no such object.
struct OutputScreenEnv {
  bool foundInSky = false;
  ScreenEnvObject* target = nullptr;
};

// A blend target made for a clip's texture (a texture of the same kind and
// size); `CreateBlendTarget` on the device.
using EnvMapTargetMaker = std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode> (*)(
    const YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode& source);

struct OutputDrawEnvRecord {
  std::array<std::unique_ptr<Weather::DrawEnv>, kDrawEnvEntries> outputs;
};

class WeatherOutputs {
 public:
  using DrawEnvMap = std::map<std::string, OutputDrawEnvRecord>;
  using LightMap = std::map<std::string, std::array<std::unique_ptr<Weather::LightNode>, 3>>;
  using LightSetMap =
      std::map<std::string, std::array<std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::LightSet>, 3>>;
  using ScreenEnvMap = std::map<std::string, OutputScreenEnv>;
  using EnvMapTable =
      std::map<std::string,
               std::vector<std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode>>>;
  using EnvMapClips = std::map<std::string, IWeatherClip*>;

  // Environment maps: per clip, one target per texture of its first list
  // that has a descriptor, named (identified) by that descriptor; an array
  // replaces an earlier one of the clip's name.
  void BuildEnvironmentMaps(const EnvMapClips& clips, EnvMapTargetMaker make);
  // Every output texture rendered from the two weathers' clips (walked
  // together in name order); answers the number rendered.
  std::size_t BlendEnvironmentMaps(const EnvMapClips& newer, const EnvMapClips& older, float x,
                                   FourWayTextureBlend blend) const;
  const EnvMapTable& GetEnvironmentMaps() const { return envMaps_; }

  // Lights, light sets and draw environments cloned from the layout's.
  void Build(const WeatherLayoutRecords& records);
  // Screen environments: each name of the layout's table, with the sky's
  // object of that name as the target (none without a sky).
  template <class Sky>
  void BuildScreenEnvironments(const WeatherLayoutRecords& records, Sky* sky) {
    for (const auto& [name, object] : records.GetScreenEnvironments()) {
      ScreenEnvObject* target = sky != nullptr ? sky->FindScreenEnvironment(name.c_str()) : nullptr;
      screenEnvs_[name] = OutputScreenEnv{target != nullptr, target};
    }
    pairing_.valid = false;
  }
  // Light sets take the output lights, draw environments the output light
  // sets and, kind by kind, the output lights of their lights' names; the
  // outputs' 32 environment-map slots take the first output array that
  // matches them (BindEnvironmentMapSlots).
  void Bind();
  // The first array whose texture j has the identity of every non-empty
  // slot j (j within the array) replaces slots 0 to n - 1; else the slots
  // stay. Empty slots match any array.
  void BindEnvironmentMapSlots(YORB::Ulka::Engine::Dw::Renderer::DrawEnv& env) const;
  // A weather goes: every output slot holding the texture the going
  // weather's entry of that record has in the same slot takes the staying
  // weather's (null without one), so that no slot outlives its texture.
  void ReplaceCubeMapsOf(const WeatherLayoutRecords& going, const WeatherLayoutRecords* staying);
  void Clear();
  // The weather list changed: the next blend pairs the outputs anew.
  void ForgetPairing() { pairing_.valid = false; }
  bool IsEmpty() const {
    return drawEnvs_.empty() && lights_.empty() && lightSets_.empty() && screenEnvs_.empty() &&
           envMaps_.empty();
  }

  // Every output first advances its wind; then each record present in both
  // layouts takes outputs 0 to 2 from entries 0 to 2 and outputs 3 and 4
  // from entries 0 and 1, the latter without flags and fog while
  // `keepZoneFog` is set.
  void BlendDrawEnvironments(const WeatherLayoutRecords& newer, const WeatherLayoutRecords& older, float x,
                             YORB::Ulka::Engine::Common::FrameTicks elapsed, bool keepZoneFog);
  // Outputs 3 and 4 again, in full.
  void BlendZoneOutputs(const WeatherLayoutRecords& newer, const WeatherLayoutRecords& older, float x);
  void BlendLights(const WeatherLayoutRecords& newer, const WeatherLayoutRecords& older, float x);
  // Every output with a target whose name both layouts have (paired with
  // the two layouts' objects as the draw environments are).
  void BlendScreenEnvironments(const WeatherLayoutRecords& newer, const WeatherLayoutRecords& older, float x);
  ScreenEnvObject* FindScreenEnvironment(const char* name) const;
  const ScreenEnvMap& GetScreenEnvironments() const { return screenEnvs_; }

  // Output `index` (0 to 4) of the record of that name; null when none.
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* FindDrawEnvironment(const char* name, int index) const;
  // Output light k (0 to 2) of that name; null when none.
  Weather::LightNode* FindLight(const char* name, int k) const;

  DrawEnvMap& GetDrawEnvironments() { return drawEnvs_; }
  const DrawEnvMap& GetDrawEnvironments() const { return drawEnvs_; }
  const LightMap& GetLights() const { return lights_; }
  const LightSetMap& GetLightSets() const { return lightSets_; }

 private:
  // The outputs paired with the two layouts' records by name, made once
  // for each pair of layouts (and each rebuild of their records) rather
  // than looked up by name every frame.
  // One output draw environment with the two entries it is blended from
  // (outputs 3 and 4 take entries 0 and 1), flat like the lights.
  struct EnvPair {
    Weather::DrawEnv* out;
    const YORB::Ulka::Engine::Dw::Renderer::DrawEnv* newer;
    const YORB::Ulka::Engine::Dw::Renderer::DrawEnv* older;
    bool zone;  // output 3 or 4
  };
  // One output light with its two sources, flat, so that the blend walks
  // one array.
  struct LightPair {
    YORB::Ulka::Engine::Dw::Renderer::LightNode* out;
    const YORB::Ulka::Engine::Dw::Renderer::LightNode* newer;
    const YORB::Ulka::Engine::Dw::Renderer::LightNode* older;
  };
  // One screen-environment output (the sky's object) with the two
  // weathers' objects of its name, each seen through its blocks.
  struct ScreenPair {
    ScreenEnvObject* target;
    ScreenEnvBlockView out;
    ScreenEnvBlockView newer;
    ScreenEnvBlockView older;
  };
  struct Pairing {
    const WeatherLayoutRecords* newer = nullptr;
    const WeatherLayoutRecords* older = nullptr;
    std::uint64_t newGeneration = 0;
    std::uint64_t oldGeneration = 0;
    bool valid = false;
    std::vector<EnvPair> envs;
    std::vector<LightPair> lights;
    std::vector<ScreenPair> screens;
  };
  Pairing& PairWith(const WeatherLayoutRecords& newer, const WeatherLayoutRecords& older);
  void OwnWindPowerSets(Weather::DrawEnv& env);

  EnvMapTable envMaps_;
  Pairing pairing_;
  // The outputs' own wind power sets (the outputs do not own them).
  std::vector<std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::WindPowerSet>> windSets_;
  LightMap lights_;
  LightSetMap lightSets_;
  DrawEnvMap drawEnvs_;
  ScreenEnvMap screenEnvs_;
};

}  // namespace Application::Scene::Actor::Map::Environment
