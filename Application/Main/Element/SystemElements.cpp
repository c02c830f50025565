#include "Application/Main/Element/SystemElements.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "Application/Scene/Actor/System/GameManagerEvents.h"

namespace Application::Main::Element {

CommonResourceElement::CommonResourceElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                             TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  SendCreateActor(kActorKind);
  pendingList_ = 0;
}

CommonResourceElement::~CommonResourceElement() {
  SendRelease();
}

void CommonResourceElement::Update() {
  if (pendingList_ == kNoList) return;
  // Only list 0 exists.
  for (const std::uint32_t* file = kListZero; *file != 0; ++file) SendEvent(kLoadEvent, file, sizeof *file);
  pendingList_ = kNoList;
}

PairedStandInElement::PairedStandInElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                           TalmereElementContainer* container, ScriptClient* scripts,
                                           std::uint32_t actorKind)
    : TalmereElement(id, sender, container, scripts), actorKind_(actorKind) {
  SendCreateActor(actorKind);
}

GameManagerElement::GameManagerElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                       TalmereElementContainer* container, ScriptClient* scripts)
    : PairedStandInElement(id, sender, container, scripts, kActorKind) {}

bool GameManagerElement::Fade(float red, float green, float blue, float alpha, std::int32_t frames) {
  struct {
    float colour[4];
    std::int32_t frames;
  } payload{{red, green, blue, alpha}, frames};
  static_assert(sizeof payload == 20);
  SendEvent(kFadeEvent, &payload, sizeof payload);
  fading_ = frames > 0;
  return fading_;
}

void GameManagerElement::CrossFade(std::int32_t frames, float value) {
  struct {
    std::int32_t frames;
    float value;
  } payload{frames, value};
  static_assert(sizeof payload == 8);
  SendEvent(kCrossFadeEvent, &payload, sizeof payload);
  effectRunning_ = frames > 0;
}

void GameManagerElement::SetCharaShadow(std::uint32_t value) {
  SendEvent(kCharaShadowEvent, &value, sizeof value);
}

void GameManagerElement::SetCharaFootEffect(std::uint32_t value) {
  SendEvent(kCharaFootEffectEvent, &value, sizeof value);
}

void GameManagerElement::SetCharaBonePhysics(std::uint32_t value) {
  SendEvent(kCharaBonePhysicsEvent, &value, sizeof value);
}

void GameManagerElement::SetMapFarBg(bool on) {
  const std::uint8_t byte = on ? 1 : 0;
  SendEvent(kMapFarBgEvent, &byte, sizeof byte);
}

void GameManagerElement::SetDisplaySettings(const std::array<bool, kDisplaySettingCount>& settings) {
  display_ = settings;
  SetCharaShadow(settings[0] ? 1 : 0);
  SetCharaFootEffect(settings[1] ? 1 : 0);
  SetCharaBonePhysics(settings[2] ? 1 : 0);
  SetMapFarBg(settings[3]);
}

void GameManagerElement::SetLightEnvironmentHead(std::uint8_t selector, std::int32_t count,
                                                 const float (&values)[4]) {
  selector_ = selector;
  light_.lightCount = count;
  std::copy(std::begin(values), std::end(values), light_.values);
  SendLightEnvironment();
}

bool GameManagerElement::SetLightEnvironmentRecord(
    std::size_t index, const YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvEntry& record) {
  if (index >= std::size(light_.entries)) return false;
  light_.entries[index] = record;
  SendLightEnvironment();
  return true;
}

void GameManagerElement::SendLightEnvironment() {
  // By value: the scene thread gets a copy, never the element's block.
  SendPayload(kFogEvent, Scene::Actor::System::GameManagerEvents::EncodeFog(selector_, light_));
}

void GameManagerElement::SendPayload(std::uint32_t kind, const std::vector<std::uint8_t>& payload) {
  SendEvent(kind, payload.data(), static_cast<std::uint32_t>(payload.size()));
}

void GameManagerElement::SetGlare(const PostEffectParameter::Glare& glare) {
  SendPayload(kGlareEvent, Scene::Actor::System::GameManagerEvents::EncodeGroup(glare));
}

void GameManagerElement::SetAmbientOcclusion(const Scene::Actor::System::AmbientOcclusionValues& values) {
  SendPayload(kAmbientOcclusionEvent,
              Scene::Actor::System::GameManagerEvents::EncodeAmbientOcclusion(values));
}

void GameManagerElement::SetDepthOfField(const PostEffectParameter::DepthOfField& depthOfField) {
  SendPayload(kDepthOfFieldEvent, Scene::Actor::System::GameManagerEvents::EncodeGroup(depthOfField));
}

void GameManagerElement::SetVolumetricLight(const PostEffectValues::VolumetricLight& light) {
  SendPayload(kVolumetricLightEvent, Scene::Actor::System::GameManagerEvents::EncodeGroup(light));
}

void GameManagerElement::SetColourCorrection(const PostEffectValues::ColourCorrection& correction) {
  SendPayload(kColourCorrectionEvent, Scene::Actor::System::GameManagerEvents::EncodeGroup(correction));
}

void GameManagerElement::SetColourTable(const Scene::Actor::System::LookUpTableValues& values) {
  SendPayload(kColourTableEvent, Scene::Actor::System::GameManagerEvents::EncodeLookUpTable(values));
}

void GameManagerElement::SetScreenBlur(const PostEffectValues::ScreenBlur& blur) {
  SendPayload(kScreenBlurEvent, Scene::Actor::System::GameManagerEvents::EncodeGroup(blur));
}

void GameManagerElement::SetLatitude(const Scene::Actor::System::LatitudeValues& values) {
  SendPayload(kLatitudeEvent, Scene::Actor::System::GameManagerEvents::EncodeLatitude(values));
}

void GameManagerElement::SetShadow(const Scene::Actor::System::ShadowValues& values) {
  SendPayload(kShadowEvent, Scene::Actor::System::GameManagerEvents::EncodeShadow(values));
}

void GameManagerElement::OnReceiveEvent(std::uint32_t kind, const void* /*payload*/, std::uint32_t /*size*/) {
  if (kind == kFadeDoneEvent) fading_ = false;
  if (kind == kEffectDoneEvent) effectRunning_ = false;
}

}  // namespace Application::Main::Element
