#pragma once

// The lighting of the character the boot menus show (actor kind 15): two
// point lights that follow the shown character and fade out and in when the
// menus switch characters, with presets by body type; the first two
// directional lights of every character; and a shadow direction and strength
// passed to the game manager actor's shadow filter. Driven by the menus'
// events; every event that names a character, light or manager that does not
// exist changes nothing.

#include <cstdint>

#include "Application/Scene/Actor/System/BootupLights.h"
#include "Application/Scene/Actor/System/PostEffectFilters.h"
#include "Application/Scene/Actor/UlkaActor.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Interfaces {
class ICharaActor;
}

namespace Application::Scene::Actor::System {

class BootupActor : public UlkaActor {
 public:
  static constexpr std::int32_t kKind = 15;
  static constexpr int kPointLights = 2;
  static constexpr int kDirectionalLights = 2;
  static constexpr float kDefaultFadeOutSeconds = 0.1f;
  static constexpr float kDefaultFadeInSeconds = 0.5f;
  static constexpr double kTicksPerSecond = static_cast<double>(YORB::Ulka::Engine::Common::kTicksPerSecond);

  enum Event : std::int32_t {
    kEnable = 3,
    kFollowFade = 4,
    kSelectCharacter = 5,
    kApplyPositions = 6,
    kAttachShown = 7,
    kReset = 8,
    kPointOffset = 9,
    kPointColour = 10,
    kPointIntensity = 11,
    kPointValueA = 12,
    kPointRange = 13,
    kPointValueB = 14,
    kFadeTimes = 15,
    kFadeOutTime = 16,
    kFadeInTime = 17,
    kDirectionalFlag = 18,
    kDirectionalColour = 19,
    kDirectionalDirection = 20,
    kDirectionalIntensity = 21,
    kDirectionalExtra = 22,
    kDirectionalValues = 23,
    kDirectionalValueA = 24,
    kDirectionalValueB = 25,
    kShadowDirection = 26,
  };

  BootupActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world);
  // With the shadow on, the game manager actor gets the group once more,
  // switched off.
  ~BootupActor() override;
  BootupActor(const BootupActor&) = delete;
  BootupActor& operator=(const BootupActor&) = delete;

  void OnTick(const TickRecord& tick) override;
  void OnDraw3D() override {}
  void OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) override;

  // The operations behind the events.
  void SelectCharacter(std::uint32_t id, bool immediate);
  void AttachShown();
  void Reset();
  void ApplyPositions();
  void PushShadow();
  void UpdateFade(float seconds);

  bool IsLightingEnabled() const { return enabled_; }
  std::uint32_t GetShownId() const { return shownId_; }
  std::uint32_t GetNextId() const { return nextId_; }
  float GetFadeFactor() const { return fadeFactor_; }
  float GetShadowFactor() const { return shadowFactor_; }
  float GetFadeOutTime() const { return fadeOutTime_; }
  float GetFadeInTime() const { return fadeInTime_; }
  const BootupPointLight& GetPointLight(int index) const { return points_[index == 0 ? 0 : 1]; }
  const BootupDirectionalLight& GetDirectionalLight(int index) const {
    return directionals_[index == 0 ? 0 : 1];
  }
  const Vector& GetShadowDirection() const { return shadowDirection_; }
  const ShadowValues& GetShadowRecord() const { return shadow_; }
  std::uint32_t GetDirectionalFlag() const { return directionalFlag_; }
  float GetDirectionalValueA() const { return directionalValueA_; }
  float GetDirectionalValueB() const { return directionalValueB_; }

 private:
  Interfaces::ICharaActor* FindCharacter(std::uint32_t id) const;
  Interfaces::ICharaActor* Shown() const { return shownId_ != 0 ? FindCharacter(shownId_) : nullptr; }
  // The record's light node when it is still one of the shown character's
  // point lights; null otherwise.
  YORB::Ulka::Engine::Dw::Renderer::LightNode* ShownLightOf(int index) const;
  Vector PlaceOnShown(const Vector& offset) const;
  bool AttachLights(Interfaces::ICharaActor& character, bool force);
  void ApplyCharacterPreset();
  void SetPointLightOffset(int index, const Vector& offset);
  void ApplyIntensities();
  void ApplyShadowPreset();
  void ApplyDirectionalLights();
  void ApplyDirectional(int index, std::int32_t event);
  void OnPointLightEvent(std::int32_t kind, int index, const std::uint8_t* value);
  void OnDirectionalEvent(std::int32_t kind, int index, const std::uint8_t* value);

  bool enabled_ = false;
  bool followFade_ = false;
  std::uint32_t shownId_ = 0;
  std::uint32_t nextId_ = 0;
  BootupPointLight points_[kPointLights];
  float fadeOutTime_ = kDefaultFadeOutSeconds;
  float fadeInTime_ = kDefaultFadeInSeconds;
  float fadeFactor_ = 0.0f;
  BootupDirectionalLight directionals_[kDirectionalLights];
  std::uint32_t directionalFlag_ = 0;
  float directionalValueA_ = 0.0f;
  float directionalValueB_ = 0.0f;
  Vector shadowDirection_;
  float shadowFactor_ = 1.0f;
  ShadowValues shadow_;
};

}  // namespace Application::Scene::Actor::System
