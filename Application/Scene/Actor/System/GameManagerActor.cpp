#include "Application/Scene/Actor/System/GameManagerActor.h"

#include <cstring>

#include "Application/Scene/Actor/System/FrameworkPostEffectServices.h"
#include "Application/Scene/Actor/System/GameManagerEvents.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Interfaces/IMapLayoutActor.h"

namespace Application::Scene::Actor::System {

namespace {
constexpr std::uint32_t kReportPayload = 1;

bool ReadSwitch(const void* payload, std::uint32_t size, bool& out) {
  if (payload == nullptr || size < GameManagerEvents::kSwitchSize) return false;
  std::uint32_t value = 0;
  std::memcpy(&value, payload, sizeof(value));
  out = value != 0;
  return true;
}
}  // namespace

GameManagerActor::GameManagerActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                                   TalmereWorld* world, IPostEffectServices* services)
    : UlkaActor(name, kKind, container, id, world),
      services_(services != nullptr ? services : &FrameworkPostEffectServices::Shared()),
      controller_(*this) {}

void GameManagerActor::OnCreate() {
  SetClipListener(&clipListener_);
  SetSchedulerListener(&schedulerListener_);
}

GameManagerActor::~GameManagerActor() {
  // The base keeps pointers to the listeners, which go before it.
  SetClipListener(nullptr);
  SetSchedulerListener(nullptr);
}

void GameManagerActor::OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) {
  using Events = GameManagerEvents;
  switch (kind) {
    case Events::kPlaneFade: {
      PlaneFadeValues values;
      if (Events::DecodePlaneFade(payload, size, values)) controller_.SetPlaneFade(values);
      break;
    }
    case Events::kCrossFade: {
      CrossFadeValues values;
      if (Events::DecodeCrossFade(payload, size, values)) controller_.SetCrossFade(values);
      break;
    }
    case Events::kGlare: {
      PostEffectParameter::Glare group;
      if (Events::DecodeGroup(payload, size, group)) controller_.SetGlare(group);
      break;
    }
    case Events::kAmbientOcclusion: {
      AmbientOcclusionValues values;
      if (Events::DecodeAmbientOcclusion(payload, size, values)) controller_.SetAmbientOcclusion(values);
      break;
    }
    case Events::kDepthOfField: {
      PostEffectParameter::DepthOfField group;
      if (Events::DecodeGroup(payload, size, group)) controller_.SetDepthOfField(group);
      break;
    }
    case Events::kVolumetricLight: {
      PostEffectValues::VolumetricLight group;
      if (Events::DecodeGroup(payload, size, group)) controller_.SetVolumetricLight(group);
      break;
    }
    case Events::kColourCorrection: {
      PostEffectValues::ColourCorrection group;
      if (Events::DecodeGroup(payload, size, group)) controller_.SetColourCorrection(group);
      break;
    }
    case Events::kLookUpTable: {
      LookUpTableValues values;
      if (Events::DecodeLookUpTable(payload, size, values)) controller_.SetLookUpTable(values);
      break;
    }
    case Events::kBlur: {
      PostEffectValues::ScreenBlur group;
      if (Events::DecodeGroup(payload, size, group)) controller_.SetBlur(group);
      break;
    }
    case Events::kLatitude: {
      LatitudeValues values;
      if (Events::DecodeLatitude(payload, size, values)) controller_.SetLatitude(values);
      break;
    }
    case Events::kFog: {
      FogValues values;
      if (Events::DecodeFog(payload, size, values)) controller_.SetFog(values);
      break;
    }
    case Events::kShadow: {
      ShadowValues values;
      if (Events::DecodeShadow(payload, size, values)) SetShadowFilter(values);
      break;
    }
    case Events::kCharacterShadow:
      ReadSwitch(payload, size, switches_.shadow);
      break;
    case Events::kCharacterFoot:
      ReadSwitch(payload, size, switches_.foot);
      break;
    case Events::kCharacterPhysics:
      ReadSwitch(payload, size, switches_.physics);
      break;
    case Events::kMapOption:
      if (payload != nullptr && size >= Events::kMapOptionSize)
        SetMapOption(*static_cast<const std::uint8_t*>(payload));
      break;
    default:
      break;
  }
}

void GameManagerActor::StartPlaneFade(GameManagerActor* actor, const YORB::Ulka::Engine::Math::Vector& colour,
                                      std::int64_t ticks) {
  if (actor == nullptr) return;
  PlaneFadeValues values;
  values.colour = colour;
  values.ticks = ticks;
  actor->controller_.SetPlaneFade(values);
}

CharacterSwitches GameManagerActor::GetCharacterSwitches(const TalmereWorld* world) {
  const auto* actor =
      world != nullptr ? dynamic_cast<const GameManagerActor*>(world->GetGameManagerActor()) : nullptr;
  return actor != nullptr ? actor->GetCharacterSwitches() : CharacterSwitches{};
}

Interfaces::IScreenEnvOverrides* GameManagerActor::GetOverrides() {
  TalmereActorContainer* container = GetContainer();
  if (container == nullptr) return nullptr;
  auto* camera = dynamic_cast<Interfaces::ICameraActor*>(container->GetFactory().GetCameraActor());
  return camera != nullptr ? camera->GetScreenEnvOverrides() : nullptr;
}

void GameManagerActor::Report(std::int32_t eventKind) {
  // A report the element waits for: kept for the next tick when the queue
  // is busy rather than lost.
  SendEvent(eventKind, &kReportPayload, sizeof(kReportPayload), EventDelivery::kMustArrive);
}

void GameManagerActor::SetMapOption(std::uint8_t value) {
  TalmereActorContainer* container = GetContainer();
  if (container == nullptr) return;
  if (auto* map = dynamic_cast<Interfaces::IMapLayoutActor*>(container->GetFactory().GetMapLayoutActor()))
    map->SetOptionByte(value);
}

}  // namespace Application::Scene::Actor::System
