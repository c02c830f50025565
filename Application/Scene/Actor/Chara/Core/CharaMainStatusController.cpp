#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"

#include <algorithm>
#include <utility>

#include "Application/Scene/Actor/Chara/Core/CharaMotionController.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr std::uint32_t kStatusMask = 0xF;
constexpr std::uint32_t kHoverWeightMask = 0xFF;
constexpr std::uint32_t kDead = 1;
constexpr std::uint32_t kNormal = 2;
constexpr std::uint32_t kDeadInBattle = 12;
constexpr std::uint32_t kBattle = 13;
constexpr std::uint32_t kBattleQuiet = 15;
constexpr std::int32_t kModelKindMonster = 1;
constexpr float kThreatLockFrames = 100.0f;
constexpr float kCutEndMargin = 2.0f;
constexpr float kGravityBase = 0.005f;
constexpr float kHoverRate = 0.02f;
constexpr float kHoverClimbLimit = 0.02f;
constexpr std::array<const char*, CharaMainStatusController::kCutSlots> kDeathCuts{"dead1", "dead2", "dead"};

constexpr std::array<std::pair<std::int32_t, std::uint32_t>, 16> kExternalCodes{{
    {0, 2},
    {1, 1},
    {2, 13},
    {3, 12},
    {11, 3},
    {13, 4},
    {14, 5},
    {15, 6},
    {30, 7},
    {31, 8},
    {32, 9},
    {50, 10},
    {51, 10},
    {70, 11},
    {81, 15},
    {91, 14},
}};

constexpr std::array<std::uint32_t, 16> kGroups{0, 1, 1, 2, 3, 4, 5, 6, 6, 6, 7, 8, 9, 9, 10, 9};

// Stance kinds by status: entry with the immediate flag clear, then set.
constexpr std::array<std::array<std::uint32_t, 2>, 16> kStanceKinds{{
    {235, 235},
    {203, 204},
    {207, 208},
    {209, 210},
    {213, 214},
    {215, 216},
    {217, 218},
    {219, 220},
    {221, 222},
    {223, 224},
    {225, 226},
    {227, 228},
    {205, 206},
    {231, 232},
    {233, 234},
    {229, 230},
}};

constexpr bool IsDeadStatus(std::uint32_t s) {
  return s == kDead || s == kDeadInBattle;
}
constexpr bool IsBattleStatus(std::uint32_t s) {
  return s == kBattle || s == kBattleQuiet;
}
constexpr bool KeepsWeaponPose(std::uint32_t s) {
  return s == 2 || s == 7 || s == 10 || s == 11 || s == kBattle || s == kBattleQuiet;
}

}  // namespace

std::uint32_t CharaMainStatusController::StanceKindOf(std::uint32_t status, bool immediate) {
  return kStanceKinds[status & kStatusMask][immediate ? 1 : 0];
}

std::uint32_t CharaMainStatusController::GroupOf(std::uint32_t status) {
  return kGroups[status & kStatusMask];
}

CharaMainStatusController::CharaMainStatusController(CharaActor* owner)
    : owner_(owner),
      ownHost_(owner != nullptr ? MakeCharaStatusHost(*owner) : nullptr),
      host_(ownHost_.get()) {
  flags_ |= kFlagImmediate;
}

CharaMainStatusController::~CharaMainStatusController() {
  perFrame_ = nullptr;
  for (auto& cut : cuts_) {
    if (cut) cut->Stop();
    cut.reset();
  }
}

void CharaMainStatusController::SetHost(CharaStatusHost* host) {
  host_ = host != nullptr ? host : ownHost_.get();
}

void CharaMainStatusController::Reset() {
  TraceCharaCall(owner_, "MainStatus.Reset");
  ReleaseCuts();
  overrides_.ClearAll();
  current_ = next_ = deathPhase_ = 0;
  poseBlend_ = 0;
  fallSpeed_ = fallTime_ = deathTimer_ = 0.0f;
  step_ = 0;
  flags_ &= ~(kFlagWeaponPose | kFlagDiedInBattle);
  flags_ |= kFlagImmediate | kFlagLeft | kFlagEntered;
}

void CharaMainStatusController::ReleaseCuts() {
  for (auto& cut : cuts_) {
    if (cut) cut->Stop();
    cut.reset();
  }
}

bool CharaMainStatusController::IsDeadOrDying() const {
  return deathPhase_ != 0 || IsDeadStatus(current_);
}

bool CharaMainStatusController::IsAtRest() const {
  if (current_ == kNormal) return statusF_.GetIndex() == 0 || statusF_.GetIndex() == 1;
  if (IsBattleStatus(current_)) {
    const std::int32_t index = statusB_.GetIndex();
    return !(index >= 8 && index <= 28);
  }
  return true;
}

bool CharaMainStatusController::TestPoseBlendBit(std::int32_t n) const {
  return n >= 0 && n < 8 && (poseBlend_ & (1U << static_cast<std::uint32_t>(n))) != 0;
}

void CharaMainStatusController::SetPoseBlendBit(std::int32_t n, bool on) {
  if (n < 0 || n >= 8) return;
  const auto bit = static_cast<std::uint8_t>(1U << static_cast<std::uint32_t>(n));
  poseBlend_ =
      on ? static_cast<std::uint8_t>(poseBlend_ | bit) : static_cast<std::uint8_t>(poseBlend_ & ~bit);
}

void CharaMainStatusController::Refresh(bool always) {
  TraceCharaCall(owner_, "MainStatus.Refresh");
  if (host_ == nullptr || (!always && !IsAtRest())) return;
  switch (current_) {
    case 0:
    case kNormal:
      statusF_.Refresh();
      break;
    case 3:
      statusS_.Refresh();
      break;
    case 4:
      statusG_.Refresh();
      break;
    case 7:
      statusC_.Refresh();
      break;
    case 10:
      statusP_.Refresh();
      break;
    case kBattle:
    case kBattleQuiet:
      statusB_.Refresh();
      break;
    default:
      break;
  }
}

void CharaMainStatusController::ReturnToNormal() {
  statusF_.Refresh();
}

std::int32_t CharaMainStatusController::SetMainStatus(std::int32_t code) {
  TraceCharaCall(owner_, "MainStatus.SetMainStatus");
  if (code == kNoChange) return static_cast<std::int32_t>(requested_);
  std::uint32_t status = static_cast<std::uint32_t>(code) & kStatusMask;
  for (const auto& [external, internal] : kExternalCodes) {
    if (external == code) {
      status = internal;
      break;
    }
  }
  if (requested_ == 0 && IsDeadStatus(status)) {
    flags_ |= kFlagAppearDead;
  } else {
    flags_ &= ~kFlagAppearDead;
  }
  requested_ = status;
  return static_cast<std::int32_t>(status);
}

void CharaMainStatusController::SetHoverTarget(float target, std::uint8_t weight) {
  TraceCharaCall(owner_, "MainStatus.SetHoverTarget");
  flags_ = (flags_ & ~kHoverWeightMask) | weight;
  hoverTarget_ = target;
  if ((flags_ & kFlagHoverUnset) != 0) {
    flags_ &= ~kFlagHoverUnset;
    hoverHeight_ = target;
  }
}

void CharaMainStatusController::SetNameOverride(std::int32_t table, const char* base,
                                                const char* replacement) {
  TraceCharaCall(owner_, "MainStatus.SetNameOverride");
  overrides_.Set(table, base, replacement);
}

void CharaMainStatusController::RemoveNameOverride(std::int32_t table, const char* base) {
  overrides_.Remove(table, base);
}

void CharaMainStatusController::ResolveName(const char* base, Chara::Motion::MotionName& out) const {
  overrides_.Resolve(base, out);
}

void CharaMainStatusController::OnWeaponPoseDone() {
  TraceCharaCall(owner_, "MainStatus.OnWeaponPoseDone");
  flags_ &= ~kFlagWeaponPose;
  if (host_ == nullptr) return;
  host_->MoveReloadTemplates();
  host_->RefreshCondition();
}

void CharaMainStatusController::Update(float frames) {
  TraceCharaCall(owner_, "MainStatus.Update");
  if (host_ == nullptr) return;
  host_->UpdateLookTarget();
  Transition();
  if (perFrame_) perFrame_();
  HoverAndFall(frames);
  DeathPhases(frames);
}

bool CharaMainStatusController::IdleIsOnlyMotion(const char* base) const {
  // The idle may play under an override or as its battle-stance fallback;
  // any of these forms counts as the idle.
  const CharaMotionController& motion = host_->Motion();
  Chara::Motion::MotionName resolved{};
  ResolveName(base, resolved);
  for (const Chara::Motion::MotionName& name : {Chara::Motion::MakeMotionName(base), resolved}) {
    if (motion.IsOnlyMotion(name.data())) return true;
    if (name[2] == 'n' && motion.IsOnlyMotion(Chara::Motion::ReplaceMotionLetter(name.data(), 2, 'b').data()))
      return true;
  }
  return false;
}

void CharaMainStatusController::Transition() {
  switch (step_) {
    case 0: {
      if (current_ == requested_) return;
      const bool due = host_->IsCutActive() || (!host_->IsReactionBusy() && !host_->IsSchEffectBusy());
      if (!due) return;
      flags_ &= ~(kFlagEntered | kFlagWeaponPose);
      flags_ |= kFlagLeft;
      host_->MoveRequestIdle();
      overrides_.Clear(0);
      step_ = 1;
      return;
    }
    case 1:
      if (current_ == kNormal && !IdleIsOnlyMotion("cbnm_id0")) return;
      if (IsBattleStatus(current_) && !IdleIsOnlyMotion("cbbm_id0")) return;
      BeginTransition();
      return;
    case 2:
      Leave();
      step_ = 3;
      return;
    case 3:
      if ((flags_ & kFlagLeft) != 0) step_ = 4;
      return;
    case 4:
      if ((current_ == 3 || current_ == 4 || current_ == 5) && !IdleIsOnlyMotion("cbnm_id0")) return;
      step_ = StartWeaponPose() ? 5 : 6;
      return;
    case 5:
      if ((flags_ & kFlagWeaponPose) == 0) step_ = 6;
      return;
    case 6:
      host_->SetStanceKind(StanceKindOf(next_, (flags_ & kFlagImmediate) != 0));
      Enter();
      step_ = 7;
      return;
    case 7:
      if ((flags_ & kFlagEntered) != 0) step_ = 8;
      return;
    case 8:
      if ((flags_ & kFlagWeaponPose) != 0 || (flags_ & kFlagLeft) == 0 || (flags_ & kFlagEntered) == 0)
        return;
      Bind();
      flags_ &= ~kFlagImmediate;
      current_ = next_;
      step_ = 9;
      return;
    default:
      if (!IsDeadStatus(current_)) host_->SetMainStatusKind(current_);
      step_ = 0;
      return;
  }
}

void CharaMainStatusController::BeginTransition() {
  next_ = requested_;
  if (IsDeadStatus(requested_)) {
    StartDeath();
    flags_ |= kFlagLeft | kFlagEntered;
    flags_ &= ~kFlagWeaponPose;
  } else if (IsDeadStatus(current_)) {
    Revive();
  }
  if (IsDeadStatus(requested_)) {
    if (IsBattleStatus(current_)) {
      flags_ |= kFlagDiedInBattle;
    } else {
      flags_ &= ~kFlagDiedInBattle;
    }
  } else if (requested_ == kNormal) {
    if (current_ == 8 || current_ == 9) next_ = 7;
  } else if (requested_ == 8 || requested_ == 9) {
    // Variants m and s are entered from the base variant and left through it.
    if (current_ != 7) next_ = 7;
  } else if (requested_ == kBattle && current_ == kBattleQuiet) {
    host_->PlaySchEffect("cbbm_threat0", false);
    host_->MoveSetLockTimerB(kThreatLockFrames);
  }
  if (current_ == 0) {
    step_ = 4;
  } else if (IsDeadStatus(next_)) {
    step_ = 6;
  } else if (GroupOf(next_) == GroupOf(current_)) {
    step_ = 5;
  } else {
    step_ = 2;
  }
  if (KeepsWeaponPose(current_) && KeepsWeaponPose(next_)) StartWeaponPose();
}

bool CharaMainStatusController::StartWeaponPose() {
  if ((flags_ & kFlagWeaponPose) != 0) return false;
  std::int32_t pose = -1;
  switch (next_) {
    case 2:
      pose = 0;
      break;
    case 3:
      pose = 4;
      break;
    case 4:
      pose = 5;
      break;
    case 7:
      pose = 2;
      break;
    case 10:
      pose = 3;
      break;
    case kBattle:
    case kBattleQuiet:
      pose = 1;
      break;
    default:
      return true;
  }
  if (host_->StartWeaponPose(pose)) flags_ |= kFlagWeaponPose;
  return true;
}

void CharaMainStatusController::Leave() {
  auto left = [this] { NotifyLeft(); };
  switch (current_) {
    case 3:
      statusS_.Leave(left);
      break;
    case 4:
      statusG_.Leave(left);
      break;
    case 7:
      if (next_ != 8 && next_ != 9) statusC_.Leave(left);
      break;
    case 10:
      statusP_.Leave(left);
      break;
    case 11:
      statusN_.Leave(left);
      break;
    case kBattle:
    case kBattleQuiet:
      statusB_.Leave(left);
      break;
    default:
      break;
  }
}

void CharaMainStatusController::Enter() {
  auto entered = [this] { NotifyEntered(); };
  const std::uint32_t entryFlags = (flags_ & kFlagImmediate) != 0 ? CharaStatusMode::kImmediateEntry : 0;
  switch (next_) {
    case kDead:
    case kDeadInBattle:
      statusD_.Enter(entered, entryFlags);
      break;
    case kNormal:
      statusF_.Enter(entered, entryFlags);
      break;
    case 3:
      statusS_.Enter(entered, entryFlags);
      break;
    case 4:
      statusG_.Enter(entered, entryFlags);
      break;
    case 7:
      statusC_.Enter(entered, entryFlags, CharaStatusC::kBase);
      break;
    case 8:
      statusC_.Enter(entered, entryFlags, CharaStatusC::kM);
      break;
    case 9:
      statusC_.Enter(entered, entryFlags, CharaStatusC::kS);
      break;
    case 10:
      statusP_.Enter(entered, entryFlags);
      break;
    case 11:
      statusN_.Enter(entered, entryFlags);
      break;
    case kBattle:
    case kBattleQuiet:
      statusB_.Enter(entered, entryFlags, current_ != kBattleQuiet);
      break;
    default:
      // Statuses without a mode (5, 6, 14) are entered at once.
      NotifyEntered();
      break;
  }
}

void CharaMainStatusController::Bind() {
  switch (next_) {
    case kDead:
    case kDeadInBattle:
      perFrame_ = [this] { statusD_.Frame(); };
      break;
    case kNormal:
      perFrame_ = [this] { statusF_.Frame(); };
      break;
    case 3:
      perFrame_ = [this] { statusS_.Frame(); };
      break;
    case 4:
      perFrame_ = [this] { statusG_.Frame(); };
      break;
    case 7:
    case 8:
    case 9:
      perFrame_ = [this] { statusC_.Frame(); };
      break;
    case 10:
      perFrame_ = [this] { statusP_.Frame(); };
      break;
    case 11:
      perFrame_ = [this] { statusN_.Frame(); };
      break;
    case kBattle:
    case kBattleQuiet:
      perFrame_ = [this] { statusB_.Frame(); };
      break;
    default:
      break;
  }
}

bool CharaMainStatusController::CreateDeathCut(std::size_t slot) {
  cuts_[slot] = host_->CreateCut(kDeathCuts[slot]);
  if (!cuts_[slot]) return false;
  cuts_[slot]->Start();
  return true;
}

void CharaMainStatusController::StartDeath() {
  if ((flags_ & kFlagAppearDead) != 0) {
    host_->PlaySchEffect("cbnm_dedpose", true);
    deathTimer_ = 0.0f;
    deathPhase_ = host_->GetModelKind() == kModelKindMonster ? 4 : 6;
    host_->SetMainStatusKind(kDead);
    return;
  }
  host_->RequestMagicPair();
  host_->MoveStopInPlace();
  host_->CancelTargetMotion();
  for (std::size_t slot = 0; slot < kCutSlots; ++slot) {
    if (CreateDeathCut(slot)) {
      deathPhase_ = static_cast<std::uint32_t>(slot + 1);
      return;
    }
  }
}

void CharaMainStatusController::Revive() {
  ReleaseCuts();
  deathPhase_ = 0;
  host_->MoveSetLockTimerA(-1.0f);
  host_->MoveSetLockTimerB(-1.0f);
}

void CharaMainStatusController::FinishDeath() {
  ReleaseCuts();
  deathTimer_ = 0.0f;
  deathPhase_ = host_->GetModelKind() == kModelKindMonster ? 4 : 6;
  host_->PlaySchEffect((flags_ & kFlagDiedInBattle) != 0 ? "cbbm_dedpose" : "cbnm_dedpose", true);
  host_->SetMainStatusKind(kDead);
}

void CharaMainStatusController::HoverAndFall(float frames) {
  if (deathPhase_ == 1 || deathPhase_ == 2) {
    const auto weight = static_cast<float>(flags_ & kHoverWeightMask);
    const float g = ((weight + 1.0f) * (1.0f / 256.0f)) * kGravityBase + kGravityBase;
    if (fallTime_ < static_cast<float>(host_->GetHangFrames())) {
      fallTime_ += frames;
      fallSpeed_ = -g;
    } else {
      fallSpeed_ -= g * frames;
    }
    hoverHeight_ += frames * fallSpeed_;
    if (hoverHeight_ < 0.0f) {
      hoverHeight_ = 0.0f;
      deathPhase_ = 2;
    }
  }
  if (deathPhase_ == 2 && hoverHeight_ <= 0.0f) {
    if (CreateDeathCut(2)) deathPhase_ = 3;
  } else if (deathPhase_ == 0 && frames > 0.0f) {
    const float f = std::min((hoverTarget_ - hoverHeight_) * kHoverRate * frames, kHoverClimbLimit);
    hoverHeight_ += f;
  }
}

void CharaMainStatusController::DeathPhases(float frames) {
  switch (deathPhase_) {
    case 1:
      if (cuts_[0] && cuts_[0]->GetFrame() >= cuts_[0]->GetEndFrame() - kCutEndMargin && CreateDeathCut(1)) {
        deathPhase_ = 2;
      }
      break;
    case 3:
      if (cuts_[2] && cuts_[2]->GetFrame() >= cuts_[2]->GetEndFrame() - kCutEndMargin) FinishDeath();
      break;
    case 4:
      deathTimer_ += frames;
      if (deathTimer_ > kLyingFrames) {
        deathTimer_ = 0.0f;
        deathPhase_ = 5;
      }
      break;
    case 5:
      host_->SetAlphaScale(1.0f - deathTimer_ / kFadeFrames);
      deathTimer_ += frames;
      if (deathTimer_ > kFadeFrames) {
        deathTimer_ = 0.0f;
        host_->SetAlphaScale(0.0f);
        deathPhase_ = 6;
      }
      break;
    default:
      break;
  }
}

}  // namespace Application::Scene::Actor::Chara::Core
