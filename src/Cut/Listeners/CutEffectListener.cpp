#include "src/Cut/Listeners/CutEffectListener.h"

#include "src/Cut/Listeners/CutTransform.h"
#include "src/Cut/Scheduler/CutLeaf.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Fw/SceneObject/Actor.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
Fw::SceneObject::IVfxContainer* EffectsOf(IScheduleActor* actor) {
  SceneObject* object = actor != nullptr && actor->HasSceneObject() ? actor->GetSceneObject() : nullptr;
  return object != nullptr ? object->GetVfxContainer() : nullptr;
}
}  // namespace

IEffect* CutEffectListener::CreateEffect(IClip*, IScheduleActor*, Scheduler::Scheduler* scheduler,
                                         std::int32_t identifier) {
  Scheduler::CutLeaf* leaf = scheduler != nullptr ? scheduler->GetEffectLeaf() : nullptr;
  return leaf != nullptr ? leaf->CreateEffect(identifier) : nullptr;
}

void CutEffectListener::AttachEffect(IClip*, IScheduleActor* actor, IEffect* effect) {
  Fw::SceneObject::IVfxContainer* effects = EffectsOf(actor);
  if (effects != nullptr && effect != nullptr) effects->AddEffect(effect);
}

bool CutEffectListener::AddEffectListener(IClip*, IScheduleActor*, IEffect* effect,
                                          IEffectListener* listener) {
  if (effect == nullptr || listener == nullptr) return false;
  effect->AddListener(listener);
  return true;
}

bool CutEffectListener::RemoveEffectListener(IClip*, IScheduleActor*, IEffect* effect,
                                             IEffectListener* listener) {
  if (effect == nullptr || listener == nullptr) return false;
  effect->RemoveListener(listener);
  return true;
}

bool CutEffectListener::SetEffectMatrix(IClip*, IScheduleActor*, IEffect* effect,
                                        const Math::Matrix& matrix) {
  if (effect == nullptr) return false;
  effect->SetMatrixA(matrix);
  return true;
}

bool CutEffectListener::StartEffect(IClip*, IScheduleActor*, IEffect* effect) {
  if (effect == nullptr) return false;
  effect->Play();
  return true;
}

bool CutEffectListener::StopEffect(IClip*, IScheduleActor*, IEffect* effect) {
  if (effect == nullptr || services_ == nullptr) return false;
  services_->StopEmission(effect);
  return true;
}

void CutEffectListener::DetachEffect(IClip*, IScheduleActor* actor, IEffect* effect, std::uint8_t keep) {
  if (keep == kKeep || effect == nullptr) return;
  if (Fw::SceneObject::IVfxContainer* effects = EffectsOf(actor)) effects->RemoveEffect(effect);
  if (services_ != nullptr) services_->Release(effect);
}

void CutEffectListener::KillEffect(IClip*, IScheduleActor*, IEffect* effect) {
  if (effect != nullptr && services_ != nullptr) services_->Kill(effect);
}

void CutEffectListener::ComposeEffectTransform(IClip*, IScheduleActor*, const Math::Vector& baseRotation,
                                               const Math::Vector& basePosition, const Math::Vector& scale,
                                               Math::Vector& rotation, Math::Vector& translation) {
  ComposeCutTransform(baseRotation, basePosition, scale, rotation, translation);
}

std::uint32_t CutEffectListener::GetEffectOwnerId(Scheduler::Scheduler* scheduler, IScheduleActor* actor,
                                                  std::intptr_t) {
  if (actor == nullptr) return 0;
  if (actor->HasSceneObject()) return actor->GetSceneObject()->GetId();
  if (scheduler == nullptr) return 0;
  const std::int32_t proxyKind = scheduler->FindActorKind(kProxyActorKind);
  if (proxyKind < 0 || actor->GetKindIndex() != proxyKind) return 0;
  const auto* proxy = dynamic_cast<const Scheduler::ProxyActor*>(actor);
  return proxy != nullptr ? proxy->GetBoundValue() : 0;
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
