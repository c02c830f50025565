// The character actor's answers to its battle reactions: its state and
// position, the world's actors, attack schedules of its own "bcs"
// resources made into cut-scene objects, reactions on its scheduled-effect
// controller, caster schedules, sounds, pad vibration and knock-backs.

#include <cstring>
#include <memory>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Motion/CharaBattleHost.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Cut/Control/CutSceneCreator.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

namespace EngineCut = YORB::Ulka::Engine::Cut;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using CutHandle = EngineCut::CutScenePlayer::CutSceneObject;

// The type of cut data nodes: the constant 'scb', whose bytes read "bcs".
constexpr std::uint32_t kTypeSchedule = YORB::Ulka::Engine::Cut::Scheduler::kTypeCutScene;
constexpr std::size_t kScheduleNameSize = 16;
// The scheduler's stopped state.
constexpr std::int32_t kCutStopped = 4;
constexpr std::int32_t kNoLocator = -1;
constexpr std::int32_t kCasterScheduleMode = 0;
constexpr std::int32_t kCasterScheduleValue = 0;

// The "bcs" schedule of that name among the character's own resources.
Res::ResourceNode* OwnSchedule(const CharaActor& chara, const char* name) {
  Res::ResourceNode* root = chara.GetActorResourceRoot();
  if (root == nullptr || name == nullptr) return nullptr;
  for (auto* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* node = dynamic_cast<Res::ResourceNode*>(child);
    if (node != nullptr && node->GetType() == kTypeSchedule &&
        std::strncmp(node->GetName(), name, kScheduleNameSize) == 0)
      return node;
  }
  return nullptr;
}

// An attack schedule as a cut-scene object of the character's cut-scene
// manager; the entry's parameters are copied for the cut's clips.
class BattleCut final : public Chara::Motion::ICharaBattleCut {
 public:
  BattleCut(Cut::Scheduler::CutSceneCreator& creator, CutHandle* handle)
      : creator_(creator), handle_(handle) {}
  ~BattleCut() override {
    if (handle_->IsValid()) {
      if (EngineCut::Scheduler::Scheduler* scheduler = handle_->GetScheduler())
        Cut::Register::StoreScheduleParameter(scheduler->GetRegisters(), nullptr);
    }
    creator_.Release(handle_);
  }
  BattleCut(const BattleCut&) = delete;
  BattleCut& operator=(const BattleCut&) = delete;

  void Start(const Vfx::VfxTalmereParameter& parameters) override {
    parameters_ = std::make_unique<Vfx::VfxTalmereParameter>(parameters);
    if (EngineCut::Scheduler::Scheduler* scheduler = handle_->GetScheduler())
      Cut::Register::StoreScheduleParameter(scheduler->GetRegisters(), parameters_.get());
    handle_->Play();
  }
  // A cut the player has let go counts as ended.
  bool IsPlaying() const override { return handle_->IsValid() && handle_->GetState() != kCutStopped; }
  void Stop() override {
    if (handle_->IsValid()) handle_->Stop();
  }

 private:
  Cut::Scheduler::CutSceneCreator& creator_;
  CutHandle* handle_;
  std::unique_ptr<Vfx::VfxTalmereParameter> parameters_;
};

class ActorBattleHost final : public Chara::Motion::ICharaBattleHost {
 public:
  explicit ActorBattleHost(CharaActor& owner) : owner_(owner) {}

  std::uint32_t GetActorId() const override { return owner_.GetId(); }
  bool IsDying() const override { return owner_.GetMainStatus().IsDying(); }
  bool IsAtRest() const override { return owner_.GetMainStatus().IsAtRest(); }
  bool IsBattleStance() const override { return owner_.GetMainStatus().IsBattleStance(); }
  float GetLockTimer() const override {
    return owner_.IsFocusActor() ? owner_.GetMove().GetLockTimerA() : owner_.GetMove().GetLockTimerB();
  }
  float GetFacing() const override { return owner_.GetHeading(); }
  Vector GetPosition() const override {
    Vector position{};
    owner_.GetPosition(position);
    return position;
  }
  bool ActorExists(std::uint32_t id) const override { return FindActor(id) != nullptr; }
  bool GetActorPosition(std::uint32_t id, Vector& out) const override {
    const TalmereActor* actor = FindActor(id);
    if (actor == nullptr) return false;
    actor->GetPosition(out);
    return true;
  }

  std::unique_ptr<Chara::Motion::ICharaBattleCut> CreateScheduleCut(const char* name) override {
    auto* data = dynamic_cast<EngineCut::Scheduler::CutDataResourceNode*>(OwnSchedule(owner_, name));
    Cut::Scheduler::CutSceneCreator* creator = owner_.GetCharaCutSceneManager().GetCutSceneCreator();
    if (data == nullptr || creator == nullptr) return nullptr;
    CutHandle* handle = creator->Create(data, 0, nullptr);
    if (handle == nullptr) return nullptr;
    return std::make_unique<BattleCut>(*creator, handle);
  }
  void AimTargetMotion(std::uint32_t targetId) override {
    owner_.GetTargetMotion().Stop();
    owner_.GetTargetMotion().SetTarget(static_cast<std::int32_t>(targetId));
  }

  bool PlayReactionMotion(const char* name) override {
    TalmereSchEffectController* controller = owner_.GetSchEffectController();
    if (controller == nullptr) return false;
    const std::uint8_t handle = controller->Play(name);
    if (handle == 0) return false;
    controller->ClearPreviousReaction();
    controller->MakeCurrent(handle);
    current_ = handle;
    return true;
  }
  // Follows the reaction this host played last.
  void QueueReactionMotion(const char* name) override {
    if (TalmereSchEffectController* controller = owner_.GetSchEffectController())
      controller->QueueFollowUp(current_, name);
  }
  void ClearPreviousReaction() override {
    if (TalmereSchEffectController* controller = owner_.GetSchEffectController())
      controller->ClearPreviousReaction();
  }
  // The caster's own schedule, started on this character's scheduled-effect
  // controller with the caster as caster and this character as the target.
  void PlayCasterSchedule(std::uint32_t casterId, const char* name) override {
    (void)owner_.PlayScheduleFrom(name, casterId);
  }

  void PlayOwnSound(std::int32_t kind, std::int32_t index) override {
    owner_.PlayCharaSound(kind, index, kNoLocator, false);
  }
  // The caster's sound request of that kind: kinds 7 and 8 go to its weapon
  // slots 0 and 1 first (the slot follows from the kind).
  void PlayCasterWeaponSound(std::uint32_t casterId, std::int32_t kind, std::int32_t slot,
                             std::int32_t index) override {
    (void)slot;
    if (auto* caster = dynamic_cast<CharaActor*>(FindActor(casterId)))
      caster->PlayCharaSound(kind, index, kNoLocator, false);
  }
  void RequestVibration(std::uint16_t strength, std::uint16_t frames) override {
    owner_.RequestPadVibration(strength, frames);
  }
  // The mode is the displacement kind (1 straight, 2 and 3 turned aside).
  void KnockBack(const Vector& delta, std::int32_t mode) override {
    owner_.GetMove().StartDisplacement(mode, delta, 0);
  }
  // The sub-status controller's pose blends with the kind as their word:
  // taken when one of the character's pose-blend schedules played.
  bool BlendPose(std::uint32_t kind) override { return owner_.GetSubStatus().PlayPoseBlends(kind, false); }

  void TellPerformed(const Chara::Motion::CharaActionResult&) override {
    TraceCharaCall(&owner_, "Battle.Performed");
  }
  void TellApplied(const Chara::Motion::CharaActionResult&) override {
    TraceCharaCall(&owner_, "Battle.Applied");
  }
  // The action-queue data is the status change queue, whose records carry
  // the ticket of the action they wait for (the result's id): a result done
  // applies the changes that waited for it; a result is known as a last hit
  // when a marked stance (bits 26 and 27) waits before it.
  void MarkResultDone(std::uint32_t resultId) override {
    owner_.GetStatusQueue().ApplyUntil(resultId, false);
  }
  bool ActionQueuesKnow(std::uint32_t resultId) const override {
    return owner_.GetStatusQueue().HasMarkedStancePending(resultId);
  }

 private:
  TalmereActor* FindActor(std::uint32_t id) const {
    TalmereActorContainer* container = owner_.GetContainer();
    return container != nullptr ? container->FindActor(id) : nullptr;
  }

  CharaActor& owner_;
  std::uint8_t current_ = 0;
};

}  // namespace

std::unique_ptr<Chara::Motion::ICharaBattleHost> MakeCharaBattleHost(CharaActor& owner) {
  return std::make_unique<ActorBattleHost>(owner);
}

bool CharaActor::PlayScheduleFrom(const char* name, std::uint32_t actorId) {
  TalmereActorContainer* container = GetContainer();
  auto* other = dynamic_cast<CharaActor*>(container != nullptr ? container->FindActor(actorId) : nullptr);
  TalmereSchEffectController* controller = GetSchEffectController();
  Res::ResourceNode* schedule = other != nullptr && name != nullptr ? OwnSchedule(*other, name) : nullptr;
  if (controller == nullptr || schedule == nullptr) return false;
  const std::uint32_t target = GetId();
  return controller->StartScheduleDirect(actorId, kCasterScheduleMode, schedule, kCasterScheduleValue,
                                         &target, 1);
}

}  // namespace Application::Scene::Actor::Chara::Core
