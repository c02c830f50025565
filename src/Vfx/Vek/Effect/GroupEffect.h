#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/EffectListener.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

// A set of member effects driven as one: the operations go to every member,
// the members' notices become the group's (started on the first member start,
// ended when every member has ended). The group owns its members; a member
// destroyed elsewhere leaves the group.
// A group lists itself with its context while it lives (the context counts
// it with the live effects); the context deletes a group it made through its
// effect factory once the group is killed, other groups belong to their
// maker.
class GroupEffect final : public IVekEffect, public IEffectListener, public IGroupEffect {
 public:
  static constexpr std::uint32_t kAlive = 0x1;
  static constexpr std::uint32_t kVisible = 0x10;
  static constexpr std::uint32_t kKilled = 0x40000;
  static constexpr std::uint32_t kReleased = 0x80000;
  static constexpr std::uint32_t kStartReported = 0x100000;

  // One member per data: a full effect when the data has units, else an
  // unconformable one. Null for no data; members that fail are skipped.
  static std::unique_ptr<GroupEffect> Create(Context& context, const std::vector<Data::Effect*>& data);
  // One member per usable leaf, each made through the context's effect
  // factory with `resolver` (so its actor slots are filled); owned by the
  // first leaf's context. Null for no leaves.
  static GroupEffect* CreateForLeaves(const Data::BaseLeaf* const* leaves, std::size_t count,
                                      IVfxObject::IEffectResolver* resolver);
  explicit GroupEffect(Context& context);
  ~GroupEffect() override;
  GroupEffect(const GroupEffect&) = delete;
  GroupEffect& operator=(const GroupEffect&) = delete;

  std::int32_t GetEffectType() const override { return 2; }
  bool IsGroup() const override { return true; }
  void AddMember(Effect* member);
  void RemoveMember(Effect* member);
  std::size_t GetMemberCount() const { return members_.size(); }
  Effect* GetMember(std::size_t i) const { return members_[i]; }

  void AddListener(IEffectListener* listener) override;
  void RemoveListener(IEffectListener* listener) override;

  void Play() override;
  void Pause() override;
  // Sets the killed flag only (members go with the group).
  void Kill() { flags_ |= kKilled; }
  void Kill(bool releaseNow) override {
    (void)releaseNow;
    Kill();
  }
  bool IsKilled() const override { return (flags_ & kKilled) != 0; }
  void Replay() override;
  void Suspend() override;
  void Resume() override;
  void Delay(std::int64_t ticks) override;
  void AddRemainingFrames(std::int64_t ticks) override;
  void ResetRemainingFrames() override;
  void RequestEnd(std::uint32_t mask) override;
  void SetSpeed(float value) override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override { return (flags_ & kVisible) != 0; }
  bool IsPlaying() const override;
  bool IsFinished() const override;
  bool IsLive() const override { return (flags_ & kAlive) != 0; }
  // A group has no drawables of its own: registering does nothing and the
  // lists are empty (its members' are theirs).
  void UnregisterDrawables() override {}
  void RegisterDrawables() override {}
  std::uint32_t ListDrawables(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                              std::uint32_t skip) const override;
  std::uint32_t ListDrawablesReverse(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                     std::uint32_t skip) const override;

  // The group's actor listener: an actor that goes away leaves the actor
  // slots of every member.
  IVfxObject::IActorListener& GetActorListener() { return actorListener_; }

  // IEffectListener (the members' notices)
  void OnEffectReleased(BaseUpdatableEffect* effect) override;
  void OnEffectStarted(BaseUpdatableEffect* effect) override;
  void OnEffectLoopEnd(BaseUpdatableEffect* effect) override;
  void OnEffectEnded(BaseUpdatableEffect* effect) override;

 private:
  class GroupVfxActorListener final : public IVfxObject::IActorListener {
   public:
    explicit GroupVfxActorListener(GroupEffect& group) : group_(group) {}
    void OnActorReleased(IVfxObject::IActor* actor) override;

   private:
    GroupEffect& group_;
  };

  template <class Call>
  void Tell(Call call);

  Context& context_;
  std::uint32_t flags_ = kAlive;
  std::int16_t endedMembers_ = 0;
  std::vector<Effect*> members_;
  std::vector<IEffectListener*> listeners_;
  GroupVfxActorListener actorListener_{*this};
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
