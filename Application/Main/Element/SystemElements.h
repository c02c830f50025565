#pragma once

// The small system elements. The common-resource element asks its actor to
// load the program's common resources; the daemon element has neither actor
// nor behaviour; the game manager drives the scene's screen-wide effects. A
// paired stand-in makes its scene actor and nothing more.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Main/Element/TalmereElement.h"
#include "Application/Scene/Actor/System/PostEffectFilters.h"
#include "src/Fw/Base/GraphicsSeam.h"

namespace Application::Main::Element {

class DaemonElement : public TalmereElement {
 public:
  using TalmereElement::TalmereElement;
};

class CommonResourceElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 11;
  static constexpr std::uint32_t kLoadEvent = 0;
  // The lists of common data files, each ended by 0.
  static constexpr std::uint32_t kListZero[] = {0x15D90000, 0};
  static constexpr std::int32_t kNoList = -1;

  CommonResourceElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                        TalmereElementContainer* container, ScriptClient* scripts);
  ~CommonResourceElement() override;
  // Sends the pending list's files, once.
  void Update() override;
  std::int32_t GetPendingList() const { return pendingList_; }

 private:
  std::int32_t pendingList_ = kNoList;
};

// An element that makes its actor of a given kind and does nothing else.
class PairedStandInElement : public TalmereElement {
 public:
  PairedStandInElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                       TalmereElementContainer* container, ScriptClient* scripts, std::uint32_t actorKind);
  std::uint32_t GetActorKind() const { return actorKind_; }

 private:
  std::uint32_t actorKind_;
};

// The game manager: the screen fade (event 0 {red, green, blue, alpha,
// frames}), the four display settings (events 12 to 15) and the scene's
// light-environment block, which travels by value with event 10.
class GameManagerElement : public PairedStandInElement {
 public:
  static constexpr std::uint32_t kActorKind = 14;
  static constexpr std::uint32_t kFadeEvent = 0;
  static constexpr std::uint32_t kCrossFadeEvent = 1;
  static constexpr std::uint32_t kFogEvent = 10;
  static constexpr std::uint32_t kCharaShadowEvent = 12;
  static constexpr std::uint32_t kCharaFootEffectEvent = 13;
  static constexpr std::uint32_t kCharaBonePhysicsEvent = 14;
  static constexpr std::uint32_t kMapFarBgEvent = 15;
  static constexpr std::uint32_t kFadeDoneEvent = 16;
  static constexpr std::uint32_t kEffectDoneEvent = 17;
  using LightEnvironment = YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter;

  GameManagerElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                     TalmereElementContainer* container, ScriptClient* scripts);
  // True while the fade runs (frames above 0) until the actor reports its end.
  bool Fade(float red, float green, float blue, float alpha, std::int32_t frames);
  bool IsFading() const { return fading_; }
  // A cross fade over `frames`; the effect runs while frames are above 0,
  // until the actor reports its end.
  void CrossFade(std::int32_t frames, float value);
  bool IsEffectRunning() const { return effectRunning_; }
  void SetCharaShadow(std::uint32_t value);
  void SetCharaFootEffect(std::uint32_t value);
  void SetCharaBonePhysics(std::uint32_t value);
  void SetMapFarBg(bool on);
  // Character shadows, foot effects, bone physics and the far map
  // background, from the game settings: kept and sent.
  static constexpr std::size_t kDisplaySettingCount = 4;
  void SetDisplaySettings(const std::array<bool, kDisplaySettingCount>& settings);
  const std::array<bool, kDisplaySettingCount>& GetDisplaySettings() const { return display_; }
  // The light-environment block: its head (with the selector) or one of its
  // eight records changed, then the whole block goes by value.
  void SetLightEnvironmentHead(std::uint8_t selector, std::int32_t count, const float (&values)[4]);
  bool SetLightEnvironmentRecord(std::size_t index,
                                 const YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvEntry& record);
  const LightEnvironment& GetLightEnvironment() const { return light_; }
  std::uint8_t GetSelector() const { return selector_; }

  // The screen filters the actor offers beyond the fades, each sent by value
  // as its event (2 to 9 and 11) in the layout the actor reads.
  using PostEffectParameter = Scene::Actor::System::PostEffectParameter;
  using PostEffectValues = Scene::Actor::System::PostEffectValues;
  static constexpr std::uint32_t kGlareEvent = 2;
  static constexpr std::uint32_t kAmbientOcclusionEvent = 3;
  static constexpr std::uint32_t kDepthOfFieldEvent = 4;
  static constexpr std::uint32_t kVolumetricLightEvent = 5;
  static constexpr std::uint32_t kColourCorrectionEvent = 6;
  static constexpr std::uint32_t kColourTableEvent = 7;
  static constexpr std::uint32_t kScreenBlurEvent = 8;
  static constexpr std::uint32_t kLatitudeEvent = 9;
  static constexpr std::uint32_t kShadowEvent = 11;
  void SetGlare(const PostEffectParameter::Glare& glare);
  void SetAmbientOcclusion(const Scene::Actor::System::AmbientOcclusionValues& values);
  void SetDepthOfField(const PostEffectParameter::DepthOfField& depthOfField);
  void SetVolumetricLight(const PostEffectValues::VolumetricLight& light);
  void SetColourCorrection(const PostEffectValues::ColourCorrection& correction);
  void SetColourTable(const Scene::Actor::System::LookUpTableValues& values);
  void SetScreenBlur(const PostEffectValues::ScreenBlur& blur);
  void SetLatitude(const Scene::Actor::System::LatitudeValues& values);
  void SetShadow(const Scene::Actor::System::ShadowValues& values);

  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;

 private:
  void SendLightEnvironment();
  void SendPayload(std::uint32_t kind, const std::vector<std::uint8_t>& payload);

  bool fading_ = false;
  bool effectRunning_ = false;
  std::uint8_t selector_ = 0;
  LightEnvironment light_{};
  std::array<bool, kDisplaySettingCount> display_{};
};

}  // namespace Application::Main::Element
