#pragma once

// The character's physics-side controller with the character's lighting:
// besides the engine controller's moves it finds, by ray casts against the
// map layout, the draw environment the character stands in (the weather
// may replace it) and fades the character's own copy of it and of its
// lights from the old to the new one over 60 frame units. It keeps three
// ground probes for the character's other controllers, and for the map's
// main character the current-weather id. Scene thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Lighting/CharaLightNode.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaLightingFade.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaLightingServices.h"
#include "Application/Scene/Actor/Map/TriggerBoxEventManager.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Fw/SceneObject/CharacterController.h"

namespace Application::Scene::Actor::Chara::Lighting {

class TalmereCharacterController
    : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterController,
      public Actor::Map::Listener::LayoutWorldListener,
      public Actor::Map::Listener::TriggerBoxEventListener {
 public:
  using EngineController = YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterController;
  using CharacterProxy = YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterProxy;
  using ICollisionScene = YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene;
  using EngineActor = YORB::Ulka::Engine::Fw::SceneObject::Actor;
  using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
  using LightSet = YORB::Ulka::Engine::Dw::Renderer::LightSet;
  using Vector = YORB::Ulka::Engine::Math::Vector;

  enum Flag : std::uint8_t {
    kWeatherAlternative = 0x1,  // the weather's kind-3 environment instead of kind 4
    kLightsOn = 0x2,
    kInRegion = 0x4,
    kDrawEnvFade = 0x8,
  };
  static constexpr std::int32_t kLightCount = 5;
  // A probe's layout or instance id when it has none.
  static constexpr std::int32_t kNoId = -1;
  static constexpr float kCapsuleRadius = 0.5f;
  static constexpr float kCapsuleHeight = 2.0f;
  static constexpr std::uint32_t kCapsuleGroup = 31;
  static constexpr std::int32_t kGroundMode = 1;
  static constexpr std::int32_t kSecondGroundMode = 2;
  // Surface kind 1 lets the second ground cast decide.
  static constexpr std::int32_t kSurfaceLookThrough = 1;
  static constexpr std::uint16_t kSurfaceMask = 0x7F;
  static constexpr int kDrawEnvSlotShift = 7;
  static constexpr std::uint16_t kDrawEnvSlotMask = 0x1F;
  static constexpr std::uint16_t kAttributeFlag = 0x1000;
  static constexpr std::int32_t kWeatherKind = 4;
  static constexpr std::int32_t kWeatherAlternativeKind = 3;
  static constexpr std::int32_t kLocalLightCount = 4;
  static constexpr std::int32_t kLocalLightKind = 2;
  static constexpr float kFrameUnitsPerTick =
      static_cast<float>(YORB::Ulka::Engine::Common::kMotionFramesPerSecond) /
      static_cast<float>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  static constexpr float kFadeFrames = 60.0f;
  static constexpr float kLeastLightSecondValue = 0.001f;
  // The engine proxy's flag the player's collision rule raises.
  static constexpr std::uint32_t kProxyCollisionFlag = 0x100;

  TalmereCharacterController(EngineActor* actor, CharacterProxy* proxy, ICollisionScene* const* sceneHolder,
                             ICharaLightingServices& services, bool paired);
  // The same over services the controller keeps (and destroys after it has
  // left them).
  TalmereCharacterController(EngineActor* actor, CharacterProxy* proxy, ICollisionScene* const* sceneHolder,
                             std::unique_ptr<ICharaLightingServices> services, bool paired);
  ~TalmereCharacterController() override;

  // The last controller made (null once it is gone).
  static TalmereCharacterController* GetLastMade();

  // The capsule (radius 0.5, height 2, one unit up) in collision group 31
  // with this controller as its owner.
  bool CreateDefaultShape() override;
  // The per-frame step: the light update, or every P-th step the full
  // update with the probes.
  void UpdateGroundProbe() override;

  // The full update's period: the engine's for a character with an
  // element, every step for one without.
  void SetPaired(bool paired);

  void SetCollisionFlag(bool on);
  void SetStepValue(float value);
  // Re-applies the current draw environment at once (no fade) and gathers
  // the local lights.
  void RefreshLighting();

  // A ray from the probe origin + start to the probe origin + end.
  bool CastProbe(std::int32_t mode, const Vector& start, const Vector& end, CharaLayoutHit& hit);
  // Fills the probe from a hit; with `area` also the draw-environment
  // object of the hit face. Answers the face's flag bit.
  bool ReadHit(const CharaLayoutHit& hit, ProbeInfo& probe, ICharaDrawEnvArea** area);

  const ProbeInfo& GetProbe(std::int32_t index) const { return probes_[static_cast<std::size_t>(index)]; }
  const Vector& GetFirstHitPosition() const { return firstHitPosition_; }
  const Vector& GetFirstHitNormal() const { return firstHitNormal_; }
  const Vector& GetForwardHitPosition() const { return forwardHitPosition_; }
  const Vector& GetForwardHitNormal() const { return forwardHitNormal_; }
  std::uint8_t GetFlags() const { return flags_; }
  // Asks the services whether `position` is inside a map region now and keeps
  // the answer in the region flag (the full update refreshes it only every
  // few steps, too late for a character just stood at another map's place).
  bool RefreshRegion(const Vector& position);
  void SetFlags(std::uint8_t flags) { flags_ = flags; }
  float GetFadeFactor() const { return fade_.GetFadeFactor(); }
  const DrawEnv& GetDrawEnv() const { return fade_.GetDrawEnv(); }
  const DrawEnv* GetSource() const { return fade_.GetSource(); }
  ICharaDrawEnvArea* GetDrawEnvArea() const { return area_; }
  ICharaDrawEnvArea* GetAreaInUse() const { return inUse_; }
  const CharaLightNode& GetLight(std::int32_t index) const {
    return lights_[static_cast<std::size_t>(index)];
  }
  const LightSet& GetLightSet() const { return lightSet_; }
  // The name of the draw-environment object in use (the environment's own
  // name is GetDrawEnv().GetName()).
  const std::string& GetSourceName() const { return sourceName_; }

  // A layout left the world.
  void OnLayoutReleased(std::int32_t layoutId) override;

 protected:
  // Where the probes start from: the physics body's position, the actor's
  // while the body is not made.
  virtual Vector GetProbeOrigin() const;

 private:
  struct LightStep {
    Vector colour;
    Vector position;
    Vector direction;
    float intensity = 0.0f;
    float values[5] = {};
    std::int32_t priority = 0;
  };

  void FullUpdate();
  void CastForwardProbes();
  void LightUpdate(float dt);
  void SwitchTo(const DrawEnv* source);
  void ResetLighting();
  float FrameUnits() const;

  std::uint16_t enginePeriod_ = 1;
  std::unique_ptr<ICharaLightingServices> ownedServices_;
  ICharaLightingServices& services_;
  std::uint8_t flags_ = kLightsOn | kDrawEnvFade;
  std::string sourceName_ = ProbeInfo::kNoName;
  std::array<ProbeInfo, 3> probes_{};
  ICharaDrawEnvArea* area_ = nullptr;
  ICharaDrawEnvArea* replacement_ = nullptr;
  ICharaDrawEnvArea* inUse_ = nullptr;
  Vector firstHitPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector firstHitNormal_{0.0f, 1.0f, 0.0f, 0.0f};
  Vector forwardHitPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector forwardHitNormal_{0.0f, 1.0f, 0.0f, 0.0f};
  std::array<CharaLightNode, kLightCount> lights_;
  LightSet lightSet_;
  Actor::Chara::Lighting::CharaLightingFade fade_;
  std::array<LightStep, kLightCount> lightSteps_{};
  std::int32_t lightStepCount_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Lighting
