// The character actor's answers to its main status controller.

#include <cstring>
#include <memory>

#include "Application/Scene/Actor/Chara/CharaActor.h"
#include "Application/Scene/Actor/Chara/CharaMainStatusController.h"

namespace Application::Scene::Actor::Chara {

namespace {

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
  bool MoveFindAlternateName(const char* name, MotionName& out) const override {
    char alternate[Cib::kNameFieldSize] = {};
    if (!owner_.GetMove().FindAlternateName(name, alternate)) return false;
    static_assert(sizeof alternate == kMotionNameSize);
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
  // After a weapon-pose change the templates and base speeds of the new pose.
  void MoveReloadTemplates() override { owner_.LoadMoveTemplates(); }

 private:
  CharaActor& owner_;
};

}  // namespace

std::unique_ptr<CharaStatusHost> MakeCharaStatusHost(CharaActor& owner) {
  return std::make_unique<ActorStatusHost>(owner);
}

}  // namespace Application::Scene::Actor::Chara
