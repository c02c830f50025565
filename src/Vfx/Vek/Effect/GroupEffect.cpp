#include "src/Vfx/Vek/Effect/GroupEffect.h"

#include <algorithm>

#include "src/Vfx/Vek/Core/DataLeaf.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

std::unique_ptr<GroupEffect> GroupEffect::Create(Context& context, const std::vector<Data::Effect*>& data) {
  if (data.empty()) return nullptr;
  auto group = std::make_unique<GroupEffect>(context);
  for (Data::Effect* d : data) {
    if (d == nullptr) continue;
    const Effect::Kind kind = d->hasUnits != 0 ? Effect::Kind::Full : Effect::Kind::Unconformable;
    if (Effect* member = Effect::Create(context, *d, nullptr, kind)) group->AddMember(member);
  }
  return group;
}

GroupEffect* GroupEffect::CreateForLeaves(const Data::BaseLeaf* const* leaves, std::size_t count,
                                          IVfxObject::IEffectResolver* resolver) {
  if (leaves == nullptr || count == 0 || leaves[0] == nullptr) return nullptr;
  return dynamic_cast<GroupEffect*>(leaves[0]->GetContext().CreateGroupEffect(leaves, count, resolver));
}

GroupEffect::GroupEffect(Context& context) : context_(context) {
  Context::ContextLock lock(context_);
  context_.AddGroupEffect(this);
  context_.RecountLiveEffects();
}

GroupEffect::~GroupEffect() {
  flags_ |= kReleased;
  // Each member tells of its release while it goes; the group no longer
  // listens by then.
  const std::vector<Effect*> members = std::move(members_);
  members_.clear();
  Context::ContextLock lock(context_);
  context_.RemoveGroupEffect(this);
  for (Effect* m : members) {
    m->RemoveListener(this);
    --m->groupMemberships;
    delete m;
  }
  context_.RecountLiveEffects();
  const std::vector<IEffectListener*> listeners = listeners_;
  for (IEffectListener* l : listeners) l->OnEffectReleased(nullptr);
}

void GroupEffect::AddMember(Effect* member) {
  if (member == nullptr) return;
  ++member->groupMemberships;
  members_.push_back(member);
  member->AddListener(this);
}

void GroupEffect::RemoveMember(Effect* member) {
  const auto it = std::find(members_.begin(), members_.end(), member);
  if (it == members_.end()) return;
  members_.erase(it);
  --member->groupMemberships;
}

void GroupEffect::AddListener(IEffectListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void GroupEffect::RemoveListener(IEffectListener* listener) {
  std::erase(listeners_, listener);
}

template <class Call>
void GroupEffect::Tell(Call call) {
  if (!IsLive()) return;
  const std::vector<Effect*> members = members_;
  for (Effect* m : members) call(*m);
}

void GroupEffect::Play() {
  Tell([](Effect& m) { m.Play(); });
}
void GroupEffect::Pause() {
  Tell([](Effect& m) { m.Pause(); });
}
void GroupEffect::Suspend() {
  Tell([](Effect& m) { m.Suspend(); });
}
void GroupEffect::Resume() {
  Tell([](Effect& m) { m.Resume(); });
}
void GroupEffect::Delay(std::int64_t ticks) {
  Tell([ticks](Effect& m) { m.Delay(ticks); });
}
void GroupEffect::AddRemainingFrames(std::int64_t ticks) {
  Tell([ticks](Effect& m) { m.AddRemainingFrames(ticks); });
}
void GroupEffect::ResetRemainingFrames() {
  Tell([](Effect& m) { m.ResetRemainingFrames(); });
}
void GroupEffect::RequestEnd(std::uint32_t mask) {
  Tell([mask](Effect& m) { m.RequestEnd(mask); });
}
void GroupEffect::SetSpeed(float value) {
  Tell([value](Effect& m) { m.SetSpeed(value); });
}

void GroupEffect::Replay() {
  if (!IsLive()) return;
  flags_ &= ~kStartReported;
  endedMembers_ = 0;
  Tell([](Effect& m) { m.Replay(); });
}

void GroupEffect::SetVisible(bool visible) {
  Tell([visible](Effect& m) { m.SetVisible(visible); });
  if (visible)
    flags_ |= kVisible;
  else
    flags_ &= ~kVisible;
}

bool GroupEffect::IsPlaying() const {
  return std::any_of(members_.begin(), members_.end(), [](const Effect* m) { return m->IsPlaying(); });
}

bool GroupEffect::IsFinished() const {
  return std::all_of(members_.begin(), members_.end(), [](const Effect* m) { return m->IsFinished(); });
}

void GroupEffect::OnEffectReleased(BaseUpdatableEffect* effect) {
  if ((flags_ & kReleased) == 0) RemoveMember(static_cast<Effect*>(effect));
}

void GroupEffect::OnEffectStarted(BaseUpdatableEffect*) {
  if ((flags_ & kStartReported) != 0) return;
  flags_ |= kStartReported;
  const std::vector<IEffectListener*> listeners = listeners_;
  for (IEffectListener* l : listeners) l->OnEffectStarted(nullptr);
}

void GroupEffect::OnEffectLoopEnd(BaseUpdatableEffect*) {
  const std::vector<IEffectListener*> listeners = listeners_;
  for (IEffectListener* l : listeners) l->OnEffectLoopEnd(nullptr);
}

void GroupEffect::OnEffectEnded(BaseUpdatableEffect*) {
  if (++endedMembers_ != static_cast<std::int16_t>(members_.size())) return;
  const std::vector<IEffectListener*> listeners = listeners_;
  for (IEffectListener* l : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->OnEffectEnded(nullptr);
}

void GroupEffect::GroupVfxActorListener::OnActorReleased(IVfxObject::IActor* actor) {
  // A member released by the call leaves the group: walk a copy.
  const std::vector<Effect*> members = group_.members_;
  for (Effect* member : members)
    if (std::find(group_.members_.begin(), group_.members_.end(), member) != group_.members_.end())
      member->OnActorReleased(actor);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::Vfx::Vek {

std::uint32_t GroupEffect::ListDrawables(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                         std::uint32_t skip) const {
  (void)out;
  (void)capacity;
  (void)skip;
  return 0;
}

std::uint32_t GroupEffect::ListDrawablesReverse(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                                std::uint32_t skip) const {
  (void)out;
  (void)capacity;
  (void)skip;
  return 0;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
