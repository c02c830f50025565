#include "Application/Scene/Cut/Clip/TalmereActorClips.h"

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "platform/Kernel/Debug.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"

namespace Application::Scene::Cut::Clip {

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

using Scheduler::TalmereProxyActor;

constexpr std::int32_t kHoldNormal = static_cast<std::int32_t>(Sch::HoldMode::kNormal);
constexpr std::int32_t kHoldPastEnd = static_cast<std::int32_t>(Sch::HoldMode::kRunPastEnd);

// A proxy bound (by the engine) to a game actor of the scene finds that
// actor again by id through the container.
void AttachProxyWorld(Sch::IScheduleActor* actor, const ClipScene& scene) {
  auto* proxy = dynamic_cast<TalmereProxyActor*>(actor);
  if (proxy == nullptr) return;
  Sch::IScheduleActor* bound = proxy->GetBoundObject();
  auto* game = dynamic_cast<Actor::TalmereActor*>(bound != nullptr ? bound->GetSceneObject() : nullptr);
  if (game == nullptr) return;
  proxy->SetActorContainer(scene.container);
  proxy->SetBoundActorId(static_cast<std::int32_t>(game->GetId()));
}

}  // namespace

const char* GetProxyLayerName(std::uint8_t layer) {
  switch (layer) {
    case 1:
      return "SKY";
    case 2:
      return "WTR";
    case 3:
      return "BGLOW";
    case 4:
      return "EFFLOW";
    case 5:
      return "BG";
    case 6:
      return "WATER";
    case 7:
      return "EFF";
    case 8:
      return "EFFCAM";
    default:
      return "CHR";
  }
}

ClipScene ClipScene::Of(const Sch::ClipParameter& parameter) {
  ClipScene scene;
  Sch::SchedulerParameter* schedule =
      parameter.scheduler != nullptr ? parameter.scheduler->GetSchedulerParameter() : nullptr;
  Actor::TalmereWorld* world =
      Actor::TalmereWorld::From(schedule != nullptr ? schedule->GetWorld() : nullptr);
  if (world == nullptr) return scene;
  scene.container = world->GetTalmereActorContainer();
  scene.cutManager = scene.container->GetCutManagerActor();
  return scene;
}

Sch::SceneObject* BoundObjectOf(Sch::IScheduleActor* actor) {
  if (actor == nullptr) return nullptr;
  if (Sch::SceneObject* object = actor->GetSceneObject()) return object;
  // The application's proxy answers only an actor bound by id; what the
  // engine bound it to answers before that.
  auto* proxy = dynamic_cast<Sch::ProxyActor*>(actor);
  Sch::IScheduleActor* bound = proxy != nullptr ? proxy->GetBoundObject() : nullptr;
  return bound != nullptr && bound != actor ? bound->GetSceneObject() : nullptr;
}

// --- Bind ------------------------------------------------------------------

TalmereActorBindClip::TalmereActorBindClip(const std::uint8_t* data, const Sch::ClipType* type)
    : BindActorClip(data, type) {}

TalmereActorBindClip::~TalmereActorBindClip() {
  // Only an object still reachable through the cut actor is alive to be told.
  if (listened_ != nullptr && listenedObject_ != nullptr && BoundObjectOf(listened_) == listenedObject_)
    listenedObject_->RemoveActorListener(this);
}

void TalmereActorBindClip::Listen(Sch::IScheduleActor* actor, Sch::SceneObject* object) {
  if (object == nullptr) return;
  if (listenedObject_ != nullptr && listenedObject_ != object) listenedObject_->RemoveActorListener(this);
  listened_ = actor;
  listenedObject_ = object;
  object->AddActorListener(this);
  flags_ |= kBoundHere;
}

void TalmereActorBindClip::OnEnter(const Sch::ClipParameter& parameter) {
  // A clip whose schedule has no scene to bind in still runs to its end
  // frame, doing nothing, so the cut is not held by it.
  const ClipScene scene = ClipScene::Of(parameter);
  if (!scene.IsComplete() || !IsComplete()) {
    ClipBase::OnEnter(parameter);
    return;
  }
  // The effects engine's action parameter (kHasEffectParameter) does not
  // reach the cut scheduler in this system: the flag stays clear.
  Sch::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if (Sch::SceneObject* bound = BoundObjectOf(actor)) {
    ClipBase::OnEnter(parameter);
    // A character still changing state starts its set-up again.
    if (auto* readiness = dynamic_cast<ICutCharacterReadiness*>(bound);
        readiness != nullptr && dynamic_cast<Interfaces::ICharaActor*>(bound) != nullptr &&
        readiness->HasPendingState()) {
      readiness->SetPendingState(false);
    }
    phase_ = kPhaseObject;
    waitedPasses_ = 0;
    if ((flags_ & kHasEffectParameter) == 0) flags_ |= kBoundHere;
    SetHoldMode(kHoldPastEnd);
    return;
  }
  auto* proxy = dynamic_cast<TalmereProxyActor*>(actor);
  if (proxy == nullptr || !Plugins::IsProxyActor(parameter.scheduler, actor)) {
    ClipBase::OnEnter(parameter);
    return;
  }
  BindActorClip::OnEnter(parameter);
  AttachProxyWorld(actor, scene);
  if (Sch::SceneObject* object = BoundObjectOf(actor)) {
    Listen(actor, object);
  } else if (proxy->GetDataFlag0() && proxy->GetCharacterId() >= 0) {
    Actor::TalmereActor* character = scene.cutManager->CreateNumberedCutCharacter(
        proxy->GetProxyName(), proxy->GetCharacterId(), GetProxyLayerName(proxy->GetLayerByte()));
    if (character != nullptr) {
      proxy->SetActorContainer(scene.container);
      proxy->SetBoundActorId(static_cast<std::int32_t>(character->GetId()));
      Listen(actor, character);
    }
  }
  if (auto* game = dynamic_cast<Actor::TalmereActor*>(BoundObjectOf(actor));
      game != nullptr && data_[kSetShownOffset] != 0) {
    game->SetVisible(data_[kShownOffset] != 0);
  }
  SetHoldMode(kHoldPastEnd);
}

bool TalmereActorBindClip::StepPhase(const Sch::ClipParameter& parameter, const ClipScene& scene) {
  Sch::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  Sch::SceneObject* object = BoundObjectOf(actor);
  auto* readiness = dynamic_cast<ICutCharacterReadiness*>(object);
  auto* character = dynamic_cast<Interfaces::ICharaActor*>(object);
  auto* proxy = dynamic_cast<TalmereProxyActor*>(actor);
  const char* name =
      proxy != nullptr ? proxy->GetProxyName() : (actor != nullptr ? actor->GetName() : nullptr);
  const bool boundHere = (flags_ & kBoundHere) != 0;
  const bool hasParameter = (flags_ & kHasEffectParameter) != 0;
  switch (phase_) {
    case kPhaseObject:
      if (object != nullptr && readiness != nullptr && !readiness->IsReady()) return false;
      if (boundHere && character != nullptr) {
        scene.cutManager->SetUpCharacter(character, name);
        scene.cutManager->SetUpCharacterResources(character, name, proxy != nullptr && proxy->IsCaster(),
                                                  proxy != nullptr && proxy->IsTarget());
      }
      return true;
    case kPhaseResources:
      if (character != nullptr) {
        if (boundHere && readiness != nullptr && !readiness->AreResourcesReady()) return false;
        if (!hasParameter) {
          if (auto* game = dynamic_cast<Actor::TalmereActor*>(object)) {
            const std::uint32_t zero = 0;
            game->SendEvent(kResourcesReadyEvent, &zero, sizeof(zero));
          }
        }
      }
      return true;
    case kPhaseMotion:
      return hasParameter || character == nullptr || readiness == nullptr || readiness->IsMotionReady();
    default:
      return true;
  }
}

void TalmereActorBindClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  const ClipScene scene = ClipScene::Of(parameter);
  if (!scene.IsComplete()) return;
  if (phase_ >= kPhaseDone) {
    SetHoldMode(kHoldNormal);
    return;
  }
  if (!StepPhase(parameter, scene)) {
    if (++waitedPasses_ <= kMaxReadyPasses) {
      SetHoldMode(kHoldPastEnd);
      return;
    }
    // Bounded: the cut goes on without the character's set-up.
    stopMessage_ =
        "the bound character never got ready (phase " + std::to_string(phase_) + "); the cut goes on";
    Platform::OutputDebugStringA(("TalmereActorBindClip: " + stopMessage_ + "\n").c_str());
    phase_ = kPhaseDone;
    SetHoldMode(kHoldNormal);
    return;
  }
  waitedPasses_ = 0;
  ++phase_;
  SetHoldMode(phase_ >= kPhaseMotion + 1 ? kHoldNormal : kHoldPastEnd);
}

void TalmereActorBindClip::OnActorReleased(YORB::Ulka::Engine::Fw::SceneObject::Actor* /*actor*/) {
  if (listened_ == nullptr) return;
  if (auto* proxy = dynamic_cast<Sch::ProxyActor*>(listened_)) proxy->Unbind();
  if (auto* proxy = dynamic_cast<TalmereProxyActor*>(listened_))
    proxy->SetBoundActorId(TalmereProxyActor::kUnbound);
  listened_ = nullptr;
  listenedObject_ = nullptr;
}

// --- Unbind ----------------------------------------------------------------

void TalmereActorUnbindClip::OnEnter(const Sch::ClipParameter& parameter) {
  const ClipScene scene = ClipScene::Of(parameter);
  if (!scene.IsComplete()) {
    ClipBase::OnEnter(parameter);
    return;
  }
  Sch::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  auto* proxy = dynamic_cast<TalmereProxyActor*>(actor);
  const bool isProxy = proxy != nullptr && Plugins::IsProxyActor(parameter.scheduler, actor);
  if (!isProxy) {
    // A bound actor that is not a proxy stays bound.
    ClipBase::OnEnter(parameter);
    return;
  }
  if (proxy->GetDataFlag0() && proxy->GetCharacterId() >= 0)
    scene.cutManager->QueueRelease(proxy->GetProxyName());
  // The engine's unbind enters the clip.
  UnbindActorClip::OnEnter(parameter);
  SetHoldMode(kHoldNormal);
}

void RegisterTalmereActorClips(Sch::ClipFactory& clips) {
  clips.Unregist(Plugins::BindActorClip::kName);
  clips.Regist(Plugins::BindActorClip::kName, &Sch::CreateClip<TalmereActorBindClip>);
  clips.Unregist(Plugins::UnbindActorClip::kName);
  clips.Regist(Plugins::UnbindActorClip::kName, &Sch::CreateClip<TalmereActorUnbindClip>);
}

}  // namespace Application::Scene::Cut::Clip
