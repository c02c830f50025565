// The character actor's answers to its main status controller.

#include <cstring>
#include <memory>

#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Core/TargetActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Cut/Control/CutSceneCreator.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/ScheduleTimer.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

namespace EngineCut = YORB::Ulka::Engine::Cut;
using CutHandle = EngineCut::CutScenePlayer::CutSceneObject;
constexpr std::int32_t kStatusCutStopped = 4;

// A death cut of the character's cut-scene creator. Its parameter names the
// character as caster and target. A cut the player has stopped or let go
// answers its end frame, so that the death sequence does not wait on it.
class ActorStatusCut final : public CharaStatusCut {
 public:
  ActorStatusCut(Cut::Scheduler::CutSceneCreator& creator, CutHandle* handle, std::uint32_t ownerId)
      : creator_(creator), handle_(handle) {
    parameter_.SetCaster({Vfx::ParameterKey::kCaster, ownerId, 0});
    parameter_.AddTargetKey(Vfx::ParameterKey::kTarget);
    parameter_.AddTarget({Vfx::ParameterKey::kTarget, ownerId, 0});
  }
  ~ActorStatusCut() override {
    if (EngineCut::Scheduler::Scheduler* scheduler = Scheduler())
      Cut::Register::StoreScheduleParameter(scheduler->GetRegisters(), nullptr);
    creator_.Release(handle_);
  }
  ActorStatusCut(const ActorStatusCut&) = delete;
  ActorStatusCut& operator=(const ActorStatusCut&) = delete;

  void Start() override {
    if (EngineCut::Scheduler::Scheduler* scheduler = Scheduler())
      Cut::Register::StoreScheduleParameter(scheduler->GetRegisters(), &parameter_);
    handle_->Play();
  }
  void Stop() override {
    if (handle_->IsValid()) handle_->Stop();
  }
  float GetFrame() const override {
    const EngineCut::Scheduler::Scheduler* scheduler = Scheduler();
    if (scheduler == nullptr || Ended()) return GetEndFrame();
    return static_cast<float>(scheduler->GetBlockTime()) /
           static_cast<float>(EngineCut::Scheduler::GetTicksPerFrame());
  }
  // The length of the cut's current block; the frame counts from its start.
  // A cut without blocks ends at frame 0.
  float GetEndFrame() const override {
    const EngineCut::Scheduler::Scheduler* scheduler = Scheduler();
    if (scheduler == nullptr) return 0.0f;
    // Before its first frame the cut has no current block: its first.
    const EngineCut::Scheduler::Block* block = scheduler->GetCurrentBlock();
    if (block == nullptr) block = scheduler->GetBlockAtTime(0);
    if (block == nullptr) return 0.0f;
    return static_cast<float>(block->GetLength()) /
           static_cast<float>(EngineCut::Scheduler::GetTicksPerFrame());
  }
  const Vfx::VfxTalmereParameter& GetParameter() const { return parameter_; }

 private:
  EngineCut::Scheduler::Scheduler* Scheduler() const {
    return handle_->IsValid() ? handle_->GetScheduler() : nullptr;
  }
  bool Ended() const { return !handle_->IsValid() || handle_->GetState() == kStatusCutStopped; }

  Cut::Scheduler::CutSceneCreator& creator_;
  CutHandle* handle_;
  Vfx::VfxTalmereParameter parameter_;
};

class ActorStatusHost final : public CharaStatusHost {
 public:
  explicit ActorStatusHost(CharaActor& owner) : owner_(owner) {}

  CharaMotionController& Motion() override { return owner_.GetMotion(); }
  CharaMoveController::Callbacks& MoveCallbacks() override { return owner_.GetMove().GetCallbacks(); }
  void MoveRequestIdle() override {
    owner_.GetMove().RequestMove(0);
    owner_.GetMove().Reevaluate();
  }
  void MoveStopInPlace() override { owner_.GetMove().StopInPlace(); }
  void MoveSetLockTimerA(float value) override { owner_.GetMove().SetLockTimerA(value); }
  void MoveSetLockTimerB(float value) override { owner_.GetMove().SetLockTimerB(value); }
  void MoveSetSpeedFactor(float factor) override { owner_.GetMotion().SetSpeedFactor(factor); }
  void MoveSelectTemplate(const char* name) override { owner_.GetMove().SelectTemplate(name); }
  bool MoveFindAlternateName(const char* name, Chara::Motion::MotionName& out) const override {
    char alternate[Cib::kNameFieldSize] = {};
    if (!owner_.GetMove().FindAlternateName(name, alternate)) return false;
    static_assert(sizeof alternate == Chara::Motion::kMotionNameSize);
    std::memcpy(out.data(), alternate, sizeof alternate);
    return true;
  }
  std::int32_t MoveTurnPhase() const override { return owner_.GetMove().GetTurnState(); }
  // The move controller keeps its turn state to itself.
  void MoveSetTurnPhase(std::int32_t) override {}
  std::uint32_t MoveFacing() const override {
    return static_cast<std::uint32_t>(owner_.GetMove().GetHeading24()) & Heading24::kMask;
  }
  void MoveTurnToward(std::uint32_t heading) override { owner_.GetMove().AutoTurn(heading); }
  void MoveSetFacingTarget(std::uint32_t heading) override {
    owner_.GetMove().SetTargetHeading(Heading24::ToRadians(static_cast<std::int32_t>(heading)));
  }
  bool IsReactionBusy() const override { return owner_.GetBattleReaction().IsBusy(); }
  bool IsSchEffectBusy() const override { return owner_.GetSchEffectData().IsBusy(); }
  bool IsPlayerCharacter() const override { return owner_.IsFocusActor(); }
  // The right foot is the one that last moved forward.
  bool FootTest() const override { return owner_.GetFoot().GetLeadFoot() == 1; }
  // Only with a camera actor (see ChooseLookTarget).
  void UpdateLookTarget() override {
    TalmereActorContainer* container = owner_.GetContainer();
    const auto* camera =
        container != nullptr
            ? dynamic_cast<const System::CameraActor*>(container->GetFactory().GetCameraActor())
            : nullptr;
    if (camera == nullptr) return;
    const auto* target = dynamic_cast<const TargetActor*>(container->GetFactory().GetTargetActor());
    const std::uint32_t main = target != nullptr ? target->GetMainTargetId() : kNoLookTarget;
    const std::uint32_t id =
        ChooseLookTarget(camera->IsLockedMode(), owner_.IsFocusActor(), owner_.GetId(), main,
                         main != kNoLookTarget && container->FindActor(main) != nullptr);
    owner_.GetMove().SetTargetActor(id);
  }
  void SetStanceKind(std::uint32_t kind) override { owner_.SetStanceKind(kind); }
  void SetMainStatusKind(std::uint32_t kind) override { owner_.SetMainStatusKind(kind); }
  std::int32_t GetModelKind() const override { return owner_.GetCharacterType(); }
  void CancelTargetMotion() override { owner_.GetTargetMotion().Cancel(); }
  bool IsCutActive() const override { return owner_.IsCutPlaying(); }
  // Default play parameters; a handle of 0 is no schedule.
  bool PlaySchEffect(const char* name, bool makeCurrent) override {
    TalmereSchEffectController* effects = owner_.GetSchEffectController();
    if (effects == nullptr) return false;
    const std::uint8_t handle = effects->Play(name);
    if (handle == 0) return false;
    if (makeCurrent) effects->MakeCurrent(handle);
    return true;
  }
  void SetAlphaScale(float scale) override { owner_.GetColor().SetAlphaScale(scale); }
  std::int32_t GetHangFrames() const override {
    const Cib::Cibb* body = owner_.GetCibb();
    return body != nullptr ? body->GetOption(Cib::Cibb::Option::kDeathHangFrames) : 0;
  }
  void RequestMagicPair() override { owner_.MagicPair(); }
  void RefreshCondition() override { owner_.GetCondition().Refresh(); }
  // A cut data node of the character's resources ("bcs") of that name, made
  // through the character's cut-scene creator.
  std::unique_ptr<CharaStatusCut> CreateCut(const char* name) override {
    auto* data = dynamic_cast<EngineCut::Scheduler::CutDataResourceNode*>(
        owner_.FindCharaResource(EngineCut::Scheduler::kTypeCutScene, name));
    Cut::Scheduler::CutSceneCreator* creator = owner_.GetCharaCutSceneManager().GetCutSceneCreator();
    if (data == nullptr || creator == nullptr) return nullptr;
    CutHandle* handle = creator->Create(data, 0, nullptr);
    if (handle == nullptr) return nullptr;
    return std::make_unique<ActorStatusCut>(*creator, handle, owner_.GetId());
  }
  // The weapon pose is the visual's action set: its change ends with the
  // visual's report that the action set changed. Only a loaded visual
  // applies a new set; before that the wanted set waits for the first load
  // and nothing is started that the status machine would wait for.
  bool StartWeaponPose(std::int32_t pose) override {
    CharaVisual& visual = owner_.GetVisual();
    return visual.RequestActionSet(pose) && visual.IsLoaded();
  }
  // After a weapon-pose change the templates and base speeds of the new pose.
  void MoveReloadTemplates() override { owner_.LoadMoveTemplates(); }

 private:
  CharaActor& owner_;
};

}  // namespace

std::unique_ptr<CharaStatusHost> MakeCharaStatusHost(CharaActor& owner) {
  return std::make_unique<ActorStatusHost>(owner);
}

}  // namespace Application::Scene::Actor::Chara::Core
