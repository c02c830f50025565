#pragma once

// The map's environment clock and weather switchboard. It keeps the
// in-world clock, at most two weather layouts (the current one and, during
// a change, the incoming one) with the transition timer, the sky, and the
// output objects the two weathers are blended into every frame, with the
// zone fade and the local-light choice. Every frame it reports its state to
// the map's main-thread element by events. Scene thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/LocalLights.h"
#include "Application/Scene/Actor/Map/Environment/WeatherOutputs.h"
#include "Application/Scene/Actor/Map/Environment/WeatherPorts.h"
#include "Application/Scene/Actor/Map/Environment/WeatherTime.h"
#include "Application/Scene/Actor/Map/Environment/ZoneFade.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Environment/ScreenEnvServices.h"
#include "Application/Scene/Environment/TalmereDrawEnvVfx.h"
#include "Application/Scene/Environment/WeatherBlend.h"

namespace Application::Scene::Actor::Map::Environment {

using Vector = YORB::Ulka::Engine::Math::Vector;

// Map commands the manager takes.
namespace WeatherCommand {
inline constexpr std::int32_t kSetUseFixedTime = 81;
inline constexpr std::int32_t kSetClock = 83;
inline constexpr std::int32_t kSetFixedTime = 85;
inline constexpr std::int32_t kSetClockSpeed = 87;
inline constexpr std::int32_t kSetMode = 89;
inline constexpr std::int32_t kSetClockRunning = 91;
inline constexpr std::int32_t kSetLocalLightsEnabled = 93;
inline constexpr std::int32_t kSetTransitionDuration = 97;
inline constexpr std::int32_t kSetCelestialStep = 99;
inline constexpr std::int32_t kSetCelestialVectorA = 103;
inline constexpr std::int32_t kSetCelestialVectorB = 105;
inline constexpr std::int32_t kSetCelestialFactor = 107;
}  // namespace WeatherCommand

// Events sent every frame, in this order.
namespace WeatherEvent {
inline constexpr std::int32_t kClock = 84;
inline constexpr std::int32_t kClockSpeed = 88;
inline constexpr std::int32_t kMode = 90;
inline constexpr std::int32_t kClockRunning = 92;
inline constexpr std::int32_t kLocalLightsEnabled = 94;
inline constexpr std::int32_t kTransitionElapsed = 96;
inline constexpr std::int32_t kTransitionDuration = 98;
inline constexpr std::int32_t kCelestialStep = 100;
inline constexpr std::int32_t kCurrentWeatherName = 101;
inline constexpr std::int32_t kNextWeatherName = 102;
inline constexpr std::int32_t kCelestialVectorA = 104;
inline constexpr std::int32_t kCelestialVectorB = 106;
inline constexpr std::int32_t kCelestialFactor = 108;
}  // namespace WeatherEvent

inline constexpr std::size_t kWeatherNameSize = 64;
inline constexpr std::size_t kMostWeathers = 2;
// The clock runs six frame units per real one at speed 1.
inline constexpr float kClockRate = 6.0f;
inline constexpr std::uint64_t kDefaultTransitionSeconds = 15;
// The time the map actor starts every map's clock at (10:00).
inline constexpr std::uint64_t kMapStartSeconds = 36000;

// Mode: 0 no weather, 1 one weather, 3 two weathers blending.
namespace WeatherMode {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kSingle = 1;
inline constexpr std::int32_t kTwo = 2;
inline constexpr std::int32_t kBlending = 3;
}  // namespace WeatherMode

// A map model or effect instance lit by local lights. It fills the query
// (its own light set refilled as the target, its named lights looked up
// among the outputs) or answers false to be skipped.
class ILocalLightClient {
 public:
  virtual ~ILocalLightClient() = default;
  virtual bool PrepareLocalLightQuery(const class WeatherManager& weather, LocalLightQuery& query) = 0;
};

// The map's characters re-run their own light choice.
class ILocalLightCharacters {
 public:
  virtual ~ILocalLightCharacters() = default;
  virtual void RefreshCharacterLights() = 0;
};

// The environment maps' blend on the drawing device (four sources, two
// weights and the progress).
void DeviceEnvMapBlend(BaseTexture* destination, BaseTexture* a, BaseTexture* b, BaseTexture* c,
                       BaseTexture* d, float w1, float w2, float w3);

class WeatherManager : public Application::Scene::Cut::Clip::IWeatherClipServices,
                       public Application::Scene::Controllers::IScreenEnvWeather,
                       public Application::Scene::Actor::Map::Layout::IDrawEnvWeather,
                       public Weather::IWeatherValueSink {
 public:
  struct Entry {
    WeatherLayoutId id = 0;
    std::int32_t weatherCode = -1;
    IWeatherLayout* layout = nullptr;
  };

  WeatherManager(std::int32_t world, IWeatherMapHost& host);
  ~WeatherManager() override;
  WeatherManager(const WeatherManager&) = delete;
  WeatherManager& operator=(const WeatherManager&) = delete;

  // What the map actor does once after construction: mode 3 (stored as 0
  // with no weather) and the clock at 10:00.
  void SetUpForMap();

  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed);
  void LateUpdate();

  // A map command; false when the code is not the manager's or the payload
  // is too short.
  bool HandleCommand(std::int32_t code, const void* payload, std::size_t size);

  void SetUseFixedTime(std::int32_t on) { useFixedTime_ = on; }
  void SetClock(const WeatherTime& time);
  void SetFixedTime(const WeatherTime& time);
  void SetClockSpeed(std::int32_t speed);
  void SetMode(std::int32_t mode);
  void SetClockRunning(std::uint8_t on) { clockRunning_ = on; }
  void SetLocalLightsEnabled(std::uint8_t on);
  void SetTransitionDuration(const WeatherTime& duration);
  void SetCelestialStep(std::int32_t step) { celestialStep_ = step; }
  void SetCelestialVectorA(const Vector& v) { celestialA_ = v; }
  void SetCelestialVectorB(const Vector& v) { celestialB_ = v; }
  void SetCelestialFactor(float f) { celestialFactor_ = f; }

  // Weather and sky requests.
  void RequestLayout(WeatherLayoutId id, std::int32_t kind);
  void RequestLayoutByName(std::int32_t kind, const char* name);
  void AddLayout(WeatherLayoutId id, IWeatherLayout* layout, std::int32_t kind);
  void SetRegion(WeatherLayoutId region, std::int32_t weatherCode);
  void ChangeRegion(WeatherLayoutId region, std::int32_t weatherCode);
  void RemoveAllWeather();
  void RemoveSky();
  void ClearAll();

  // Queries.
  const WeatherTime& GetLightingTime() const { return useFixedTime_ != 0 ? fixedTime_ : clock_; }
  float GetTimeOfDayFraction() const;
  const WeatherTime& GetClock() const { return clock_; }
  const WeatherTime& GetPreviousClock() const { return previousClock_; }
  const WeatherTime& GetFixedTime() const { return fixedTime_; }
  std::int32_t GetClockSpeed() const { return clockSpeed_; }
  std::int32_t GetMode() const { return mode_; }
  bool IsClockRunning() const { return clockRunning_ != 0; }
  std::int32_t GetUseFixedTime() const { return useFixedTime_; }
  const WeatherTime& GetTransitionElapsed() const { return elapsed_; }
  const WeatherTime& GetTransitionDuration() const { return duration_; }
  std::int32_t GetCelestialStep() const { return celestialStep_; }
  const Vector& GetCelestialVectorA() const { return celestialA_; }
  const Vector& GetCelestialVectorB() const { return celestialB_; }
  float GetCelestialFactor() const { return celestialFactor_; }
  float GetTransitionProgress() const;
  std::size_t GetWeatherCount() const { return entries_.size(); }
  const Entry& GetEntry(std::size_t index) const { return entries_.at(index); }
  std::int32_t GetWeatherCode() const;
  std::int32_t GetDominantWeatherCode() const;
  IWeatherLayout* GetDominantWeatherLayout(bool firstOnly) const;
  bool IsWeatherLayout(const IWeatherLayout* layout) const;
  IWeatherLayout* GetSky() const { return sky_; }
  IWeatherLayout* GetPendingLayout() const { return pending_; }
  Vector GetSunPosition() const override;
  // The weather's main light: the first directional output light (by name,
  // first of its three) gives its position; (0, 0, 0, 1) before the outputs
  // hold any light, (0, 0, 0, 0) when none of them is directional.
  Vector GetMainLightPosition() const;
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* FindDrawEnvironment(const char* name, int index,
                                                                 const IWeatherLayout* layout) const;
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* FindSourceDrawEnvironment(const char* name) const;
  ScreenEnvObject* FindScreenEnvironment(const char* name) const {
    return outputs_.FindScreenEnvironment(name);
  }
  const char* GetCurrentWeatherName() const { return currentName_.data(); }
  const char* GetNextWeatherName() const { return nextName_.data(); }
  std::int32_t GetWorld() const { return world_; }
  std::uint8_t GetCharacterFlag() const { return characterFlag_; }
  void SetCharacterFlag(std::uint8_t flag) { characterFlag_ = flag; }

  WeatherOutputs& GetOutputs() { return outputs_; }
  const WeatherOutputs& GetOutputs() const { return outputs_; }

  // Zone fade and interior fade.
  void ChangeZone(const std::string& newName, const std::string& oldName);
  void SetInInteriorZone(bool on) { zone_.SetInInteriorZone(on); }
  float GetInteriorFade() const { return zone_.GetInteriorFade(); }
  const ZoneFade& GetZoneFade() const { return zone_; }

  // Local lights.
  void AddLocalLight(const LocalLight& light);
  void RemoveLocalLight(const YORB::Ulka::Engine::Dw::Renderer::LightNode* light);
  void AddLitClient(ILocalLightClient* client);
  void RemoveLitClient(ILocalLightClient* client);
  void SetCharacters(ILocalLightCharacters* characters) { characters_ = characters; }
  void CollectLocalLights();
  std::vector<YORB::Ulka::Engine::Dw::Renderer::LightNode*> SelectLocalLights(
      const LocalLightQuery& query) const;
  // The same without a list made: the choice written to `out`, the count answered.
  std::size_t ChooseLocalLights(const LocalLightQuery& query, LocalLightChoice& out) const;
  bool AreLocalLightsDirty() const { return localLightsDirty_ != 0; }
  bool AreLocalLightsEnabled() const { return localLightsEnabled_ != 0; }

  // The sun, moon and sound clips' view.
  Vector GetSkyVector(std::int32_t index) const override;
  float GetSpeed() const override { return celestialFactor_; }
  std::int64_t GetClockSeconds() const override { return static_cast<std::int64_t>(clock_.seconds); }
  std::int32_t GetDayOverride() const override { return celestialStep_; }
  LayoutManagerApi* GetReferenceLayout() override;
  LayoutManagerApi* GetCurrentWeatherLayout() override;

  // The screen-environment update's view: the camera's draw environment
  // changed, and whether it is an interior one. No replacement areas are
  // registered with the weather: FindScreenEnvReplacement answers null.
  void OnDrawEnvChanged(const char* newName, const char* oldName) override;
  void SetDrawEnvEventFlag(bool on) override { SetInInteriorZone(on); }
  Application::Scene::Controllers::IScreenEnvArea* FindScreenEnvReplacement(const char*) override {
    return nullptr;
  }
  // The effects' view: output `variant` (0 to 4) of the named record. The
  // layer key selects nothing here: effects take the blended outputs.
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* FindDrawEnv(const char* name, std::int32_t variant,
                                                         std::uint32_t layerKey) override;

  // Per-object values the material clips' blend hands over (layout id,
  // object id, name, channel); the weather's readers find them here.
  void SetLayoutValue(std::uint32_t layout, std::uint32_t object, const char* name, std::uint32_t channel,
                      const Vector& value) override;
  bool GetLayoutValue(std::uint32_t layout, std::uint32_t object, const char* name, std::uint32_t channel,
                      Vector& out) const;

  // How environment-map targets are made and blended (the device's by
  // default).
  void SetEnvMapDevice(EnvMapTargetMaker make, FourWayTextureBlend blend) {
    envMapTargets_ = make;
    envMapBlend_ = blend;
  }

  // Runs the mode's draw-environment application (also when a weather
  // layout has registered its clips).
  void ApplyMode();

 private:
  void AdvanceClock(float frames);
  void AdoptPendingLayout();
  void Blend(float progress, YORB::Ulka::Engine::Common::FrameTicks elapsed);
  void BlendExAlpha(IWeatherLayout& newer, IWeatherLayout& older, float x);
  // The material clips of both weathers, key by key, into the values table.
  void BlendMaterials(const IWeatherLayout& newer, const IWeatherLayout& older, float x);
  void RemoveEntry(std::size_t position, bool clearing);
  void ClearOutputs();
  std::int32_t FindWeatherCode(WeatherLayoutId id) const;
  void SendEvents();
  void RefreshNames();

  std::array<char, kWeatherNameSize> currentName_{};
  std::array<char, kWeatherNameSize> nextName_{};
  WeatherOutputs outputs_;
  std::int32_t world_ = 0;
  IWeatherMapHost& host_;
  std::vector<ILocalLightClient*> litClients_;
  WeatherLayoutId region_ = 0;
  IWeatherLayout* pending_ = nullptr;
  std::vector<Entry> entries_;
  IWeatherLayout* sky_ = nullptr;
  ZoneFade zone_;
  std::vector<LocalLight> localLights_;
  // The search order of the registered lights, rebuilt on the first query
  // after a registration changed.
  mutable LocalLightIndex lightIndex_;
  mutable bool indexStale_ = true;
  ILocalLightCharacters* characters_ = nullptr;
  std::int32_t useFixedTime_ = 0;
  WeatherTime previousClock_;
  WeatherTime clock_;
  std::uint8_t clockRunning_ = 0;
  WeatherTime fixedTime_;
  std::int32_t celestialStep_ = -1;
  std::int32_t clockSpeed_ = 1;
  WeatherTime elapsed_;
  WeatherTime duration_{kDefaultTransitionSeconds, 0.0f};
  std::int32_t mode_ = Environment::WeatherMode::kBlending;
  Vector celestialA_{1.0f, 1.0f, 1.0f, 1.0f};
  Vector celestialB_{1.0f, 1.0f, 1.0f, 1.0f};
  float celestialFactor_ = 0.2f;
  std::uint8_t localLightsEnabled_ = 1;
  std::uint8_t localLightsDirty_ = 0;
  std::uint8_t characterFlag_ = 1;
  EnvMapTargetMaker envMapTargets_ = &Weather::CreateBlendTarget;
  FourWayTextureBlend envMapBlend_ = &DeviceEnvMapBlend;
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::string, std::uint32_t>, Vector> layoutValues_;
  // The material clips both weathers have, paired once per weather change
  // (again when either's clip table changes size).
  struct MaterialPair {
    IWeatherClip* newer = nullptr;
    IWeatherClip* older = nullptr;
    const IWeatherLayout::MaterialKey* key = nullptr;
  };
  struct MaterialPairing {
    bool valid = false;
    const IWeatherLayout* newer = nullptr;
    const IWeatherLayout* older = nullptr;
    std::size_t newerCount = 0;
    std::size_t olderCount = 0;
    std::vector<MaterialPair> pairs;
  };
  MaterialPairing materialPairing_;
};

}  // namespace Application::Scene::Actor::Map::Environment
