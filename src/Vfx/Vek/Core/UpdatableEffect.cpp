#include "src/Vfx/Vek/Core/UpdatableEffect.h"

#include <algorithm>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/EffectCullingObject.h"
#include "src/Vfx/Vek/Core/Manager.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

BaseUpdatableEffect::BaseUpdatableEffect(Context& context, BaseUpdatableEffect* parent)
    : context_(context), parent_(parent) {
  for (EffectLink& link : links_) link.owner = this;
  if (parent_ != nullptr) {
    // Effects made by controls during the passes are made on effect
    // threads; the renderer numbers its culling objects in one counter.
    Context::ContextLock guard(context_);
    cullingObject_ = std::make_unique<EffectCullingObject>(*this);
  }
}

BaseUpdatableEffect::~BaseUpdatableEffect() {
  Manager* manager = context_.GetManager();
  const bool finalizing = manager != nullptr && manager->BeginFinalize(this);
  context_.UnregisterCulling(this);
  context_.RemoveFromAllLists(this, true);
  if (manager != nullptr && !finalizing) manager->EndFinalize(this);
}

void BaseUpdatableEffect::Register() {
  context_.InsertOrdered(static_cast<int>(EffectList::All), this, true);
  context_.InsertOrdered(static_cast<int>(EffectList::Waiting), this, true);
}

void BaseUpdatableEffect::Play() {
  SetState(EffectState::kAlive | EffectState::kPlaying | EffectState::kStartPending);
}

void BaseUpdatableEffect::Kill() {
  SetState(EffectState::kKilled);
  context_.TakeOut(this, true);
}

UpdateResult BaseUpdatableEffect::Update(std::int64_t ticks) {
  elapsed += ticks;
  return UpdateResult::Running;
}

void BaseUpdatableEffect::MarkListed(int list, bool in) {
  if (in)
    listed_.fetch_or(1u << list, std::memory_order_release);
  else
    listed_.fetch_and(~(1u << list), std::memory_order_release);
}

void BaseUpdatableEffect::SetProjectionCaster(const Control::ControlNode* node, std::uint16_t controlFlags) {
  if (node == nullptr) return;
  for (ProjectionCaster& caster : projectionCasters_) {
    if (caster.node == node) {
      caster.controlFlags = controlFlags;
      return;
    }
  }
  projectionCasters_.push_back(ProjectionCaster{node, controlFlags});
}

void BaseUpdatableEffect::RemoveProjectionCaster(const Control::ControlNode* node) {
  std::erase_if(projectionCasters_, [node](const ProjectionCaster& caster) { return caster.node == node; });
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
