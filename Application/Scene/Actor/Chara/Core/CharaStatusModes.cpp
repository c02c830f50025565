#include "Application/Scene/Actor/Chara/Core/CharaStatusModes.h"

#include <utility>

#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMotionController.h"
#include "Application/Scene/Actor/Chara/Core/CharaStatusHost.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr std::int32_t kEasing = 1;
constexpr std::int32_t kBlend = 10;
constexpr std::int32_t kStopBlend = 5;
constexpr std::int32_t kOtherEarlyStopBlend = 15;
constexpr std::int32_t kRefreshBlend = 5;
constexpr std::int32_t kIdle = 1;
constexpr std::int32_t kTurnPhaseNone = 0;
constexpr std::int32_t kTurnPhaseFinished = 2;
constexpr const char* kEmpty = "---------------";

constexpr bool In(std::int32_t v, std::int32_t lo, std::int32_t hi) {
  return v >= lo && v <= hi;
}

constexpr std::array<const char*, CharaStatusF::kCount> kNamesF{
    kEmpty,          "cbnm_id0",      "cbnm_trn_l",      "cbnm_trn_r",      "cbnm_trn_bl",
    "cbnm_trn_br",   "cbnm_01f_f_ls", "cbnm_01f_f_rs",   "cbnm_01f_l",      "cbnm_01f_r",
    "cbnm_01f_bl",   "cbnm_01f_br",   "cbnm_01f_lp0",    "cbnm_01f_stp_ls", "cbnm_01f_stp_rs",
    "cbnm_02f_f_ls", "cbnm_02f_f_rs", "cbnm_02f_l",      "cbnm_02f_r",      "cbnm_02f_bl",
    "cbnm_02f_br",   "cbnm_02f_lp0",  "cbnm_02f_stp_ls", "cbnm_02f_stp_rs"};

constexpr std::array<const char*, CharaStatusB::kCount> kNamesB{kEmpty,
                                                                "cbbm_id0",
                                                                "cbbm_hitrn_l",
                                                                "cbbm_hitrn_r",
                                                                "cbbm_trn_l",
                                                                "cbbm_trn_r",
                                                                "cbbm_trn_bl",
                                                                "cbbm_trn_br",
                                                                "cbbm_00f_f_ls",
                                                                "cbbm_00f_f_rs",
                                                                "cbbm_00f_l",
                                                                "cbbm_00f_r",
                                                                "cbbm_00f_bl",
                                                                "cbbm_00f_br",
                                                                "cbbm_00l_l",
                                                                "cbbm_00r_r",
                                                                "cbbm_00b_b",
                                                                "cbbm_00f_lp0",
                                                                "cbbm_00l_lp0",
                                                                "cbbm_00r_lp0",
                                                                "cbbm_00b_lp0",
                                                                "cbbm_00f_stp_ls",
                                                                "cbbm_00f_stp_rs",
                                                                "cbbm_00l_stp_ls",
                                                                "cbbm_00l_stp_rs",
                                                                "cbbm_00r_stp_ls",
                                                                "cbbm_00r_stp_rs",
                                                                "cbbm_00b_stp_ls",
                                                                "cbbm_00b_stp_rs",
                                                                "cbbm_activ",
                                                                "cbbm_deact"};

// Start motions by direction code -3..3 (index code + 3); 0 plays nothing.
using StartTable = std::array<std::int32_t, 7>;
constexpr StartTable kWalkStartsF{10, 8, 6, 0, 7, 9, 11};
constexpr StartTable kRunStartsF{19, 17, 15, 0, 16, 18, 20};
constexpr StartTable kStartsB{12, 10, 8, 0, 9, 11, 13};

std::int32_t StartOf(const StartTable& table, std::int32_t code) {
  return In(code, -3, 3) ? table[static_cast<std::size_t>(code + 3)] : 0;
}

constexpr CharaPoseMode::Table kTableP{{kEmpty, "cblm_id0_p_1", "cblm_id0_p_2lp", "cblm_id0_p_3"},
                                       {false, false, true}};
constexpr CharaPoseMode::Table kTableC{
    {kEmpty, "cblm_id0_1", "cblm_id0_2lp", "cblm_id0_3", "cblm_id1_m_1", "cblm_id1_m_2lp", "cblm_id1_m_3",
     "cblm_id1_s_1", "cblm_id1_s_2lp", "cblm_id1_s_3"},
    {false, false, true, false, false, true, false, false, true}};
constexpr CharaPoseMode::Table kTableG{{kEmpty, "cbem_jmn_st", "cbem_jmn", "cbem_jmn_ed"},
                                       {false, false, true}};
constexpr CharaPoseMode::Table kTableS{
    {kEmpty, "cbem_sit_st_b", "cbem_sit_st_l", "cbem_sit_st_r", "cbem_sit", "cbem_sit_ed"},
    {false, false, false, false, true}};

}  // namespace

CharaStatusHost& CharaStatusMode::Host() const {
  return controller_.GetHost();
}

Chara::Motion::MotionName CharaStatusMode::Resolve(const char* base) const {
  Chara::Motion::MotionName out{};
  controller_.ResolveName(base, out);
  return out;
}

// ---- locomotion history and handlers -------------------------------------

void CharaLocomotionMode::PushHistory() {
  for (std::size_t i = kHistory - 1; i > 0; --i) history_[i] = history_[i - 1];
  history_[0] = {current_, Host().MoveFacing()};
}

void CharaLocomotionMode::ResetHistoryFacings() {
  const std::uint32_t facing = Host().MoveFacing();
  for (Entry& entry : history_) entry.facing = facing;
}

std::int32_t CharaLocomotionMode::PastCode(std::uint32_t target) const {
  return Heading24::TurnClass(Heading24::Difference(target, history_[kHistory - 1].facing));
}

std::int32_t CharaLocomotionMode::NowCode(std::uint32_t target) const {
  return Heading24::TurnClass(Heading24::Difference(target, Host().MoveFacing()));
}

void CharaLocomotionMode::Register() {
  CharaMoveController::Callbacks& slots = Host().MoveCallbacks();
  slots = CharaMoveController::Callbacks{};
  slots.move = [this](const CharaMoveController::Vector&, std::int32_t gear, std::uint32_t walkHeading,
                      bool hasTarget, std::int32_t side, std::uint32_t targetHeading,
                      bool) { OnMove(gear, walkHeading, hasTarget, side, targetHeading); };
  slots.isIdle = [this](bool& idle) { idle = current_ == kIdle; };
  slots.turn = [this](std::int32_t direction, bool flag) { OnTurn(direction, flag ? 1 : 0); };
  slots.mayMove = [](bool& mayMove) { mayMove = true; };
  slots.stop = [this] { OnStop(); };
  slots.loopSync = [this](std::int32_t frame) { OnLoopSync(frame); };
}

// ---- F --------------------------------------------------------------------

const char* CharaStatusF::NameOf(std::int32_t index) {
  return In(index, 0, kCount - 1) ? kNamesF[static_cast<std::size_t>(index)] : kEmpty;
}

void CharaStatusF::Enter(Motion::Status::Delegate00 entered, std::uint32_t /*entryFlags*/) {
  entered_ = std::move(entered);
  Register();
  SetMotion(kIdle, true, kBlend, 0, 0);
  Invoke(entered_);
}

void CharaStatusF::Refresh() {
  current_ = kIdle;
  SetMotion(kIdle, true, kBlend, 0, 0);
}

void CharaStatusF::Frame() {
  Host().MoveSetSpeedFactor(1.0f);
  PushHistory();
}

void CharaStatusF::SetMotion(std::int32_t index, bool force, std::int32_t blend, std::int32_t parameterIndex,
                             std::int32_t startFrame) {
  if (index == current_ && !force) return;
  previous_ = current_;
  current_ = index;
  const Chara::Motion::MotionName name = Resolve(NameOf(index));
  Host().MoveSelectTemplate(parameterIndex != 0 ? Resolve(NameOf(parameterIndex)).data() : name.data());
  const bool loop = index == 1 || index == 12 || index == 21;
  const bool loopToLoop = (current_ == 12 || current_ == 21) && (previous_ == 12 || previous_ == 21);
  auto notice = [this](const char* n, std::int32_t tag, std::int32_t frame) { OnMotionEnd(n, tag, frame); };
  CharaMotionController& motion = Host().Motion();
  if (motion.Play(name.data(), kEasing, blend, startFrame, loop, loopToLoop, notice, index)) return;
  Chara::Motion::MotionName alternate{};
  if (Host().MoveFindAlternateName(name.data(), alternate) &&
      motion.Play(alternate.data(), kEasing, blend, startFrame, loop, loopToLoop, notice, index)) {
    return;
  }
  OnMotionEnd(name.data(), index, 0);
}

void CharaStatusF::OnMove(std::int32_t gear, std::uint32_t walkHeading, bool, std::int32_t, std::uint32_t) {
  if (gear == 0) {
    Stop();
  } else {
    Walk(walkHeading & Heading24::kMask, gear != 1);
  }
}

void CharaStatusF::Stop() {
  const bool right = Host().FootTest();
  if (Host().MoveIsEarlyStop()) {
    const std::int32_t index = right ? 14 : 13;
    if (Host().IsPlayerCharacter()) {
      SetMotion(index, false, kStopBlend, kIdle, 0);
    } else {
      SetMotion(index, false, kOtherEarlyStopBlend, 0, 0);
    }
    return;
  }
  if (In(current_, 6, 12))
    SetMotion(right ? 14 : 13, false, kStopBlend, 0, 0);
  else if (In(current_, 15, 21))
    SetMotion(right ? 23 : 22, false, kStopBlend, 0, 0);
}

void CharaStatusF::Walk(std::uint32_t target, bool run) {
  if (In(history_[kHistory - 1].index, 6, 23)) {
    const std::int32_t past = PastCode(target);
    if (past == -3) SetMotion(run ? 19 : 10, false, kBlend, 0, 0);
    if (past == 3) SetMotion(run ? 20 : 11, false, kBlend, 0, 0);
  }
  const std::int32_t now = NowCode(target);
  const bool startsFrom =
      run ? (In(current_, 1, 7) || current_ == 13 || current_ == 14 || current_ == 22 || current_ == 23)
          : (In(current_, 1, 5) || current_ == 13 || current_ == 14 || current_ == 19 || current_ == 20 ||
             current_ == 22 || current_ == 23);
  const std::int32_t otherLoop = run ? 12 : 21;
  if (startsFrom) {
    const std::int32_t index = StartOf(run ? kRunStartsF : kWalkStartsF, now);
    if (index != 0) SetMotion(index, false, kBlend, 0, 0);
  } else if (current_ == otherLoop) {
    const std::int32_t loop = run ? 21 : 12;
    if (now == 3)
      SetMotion(run ? 20 : 11, false, kBlend, 0, 0);
    else if (now == -3)
      SetMotion(run ? 19 : 10, false, kBlend, 0, 0);
    else if (now != 0)
      SetMotion(loop, false, kBlend, 0, 0);
  }
  if (In(current_, 6, 11) || In(current_, 15, 20)) {
    const std::int32_t phase = Host().MoveTurnPhase();
    if (phase == kTurnPhaseNone) {
      Host().MoveTurnToward(target);
    } else if (phase == kTurnPhaseFinished) {
      Host().MoveSetFacingTarget(target);
    }
  } else if (current_ == 12 || current_ == 21) {
    Host().MoveSetFacingTarget(target);
  } else if (now == 1 || now == -1) {
    Host().MoveSetTurnPhase(kTurnPhaseFinished);
  }
}

void CharaStatusF::OnTurn(std::int32_t direction, std::int32_t) {
  std::int32_t index = 0;
  if (direction == 1 || direction == 2)
    index = 3;
  else if (direction == 3)
    index = 5;
  else if (direction == -3)
    index = 4;
  else if (direction == -1 || direction == -2)
    index = 2;
  if (index != 0) SetMotion(index, true, kBlend, 0, 0);
}

void CharaStatusF::OnStop() {
  if (In(current_, 1, 5) || current_ == 13 || current_ == 14 || current_ == 22 || current_ == 23) return;
  SetMotion(kIdle, true, kBlend, 0, 0);
}

void CharaStatusF::OnLoopSync(std::int32_t frame) {
  if (In(current_, 6, 11))
    SetMotion(12, true, 0, 0, frame);
  else if (In(current_, 15, 20))
    SetMotion(21, true, 0, 0, frame);
}

void CharaStatusF::OnMotionEnd(const char*, std::int32_t index, std::int32_t frame) {
  ResetHistoryFacings();
  if (In(index, 6, 11))
    SetMotion(12, true, kBlend, 0, frame);
  else if (In(index, 15, 20))
    SetMotion(21, true, kBlend, 0, frame);
  else if (In(index, 2, 5) || index == 13 || index == 14 || index == 22 || index == 23) {
    SetMotion(kIdle, true, kBlend, 0, 0);
  }
}

// ---- B --------------------------------------------------------------------

const char* CharaStatusB::NameOf(std::int32_t index) {
  return In(index, 0, kCount - 1) ? kNamesB[static_cast<std::size_t>(index)] : kEmpty;
}

float CharaStatusB::SpeedFactorOf(std::int32_t index) {
  if (!In(index, 14, 28)) return 1.0f;
  if (index == 16 || index == 20 || index == 27 || index == 28) return 0.5f;
  if (index == 17 || index == 21 || index == 22) return 1.0f;
  return 0.75f;
}

void CharaStatusB::Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags, bool fromOtherThan15) {
  entered_ = std::move(entered);
  Register();
  if (fromOtherThan15) {
    SetMotion(29, true, 0, 0, 0, (entryFlags & kImmediateEntry) != 0);
    Host().Motion().Lock();
    return;
  }
  SetMotion(kIdle, true, kBlend, 0, 0, false);
  Invoke(entered_);
}

void CharaStatusB::Leave(Motion::Status::Delegate00 left) {
  left_ = std::move(left);
  SetMotion(30, true, kBlend, 0, 0, false);
  Host().Motion().Lock();
}

void CharaStatusB::Refresh() {
  current_ = kIdle;
  SetMotion(kIdle, true, kBlend, 0, 0, false);
}

void CharaStatusB::Frame() {
  Host().MoveSetSpeedFactor(SpeedFactorOf(current_));
  PushHistory();
}

void CharaStatusB::SetMotion(std::int32_t index, bool force, std::int32_t blend, std::int32_t parameterIndex,
                             std::int32_t startFrame, bool useIdleName) {
  if (index == current_ && !force) return;
  previous_ = current_;
  current_ = index;
  Chara::Motion::MotionName name = Resolve(NameOf(index));
  Host().MoveSelectTemplate(parameterIndex != 0 ? Resolve(NameOf(parameterIndex)).data() : name.data());
  if (useIdleName) name = Resolve(NameOf(kIdle));
  const bool loop = index == 1 || In(index, 17, 20);
  const bool loopToLoop = In(current_, 17, 20) && In(previous_, 17, 20);
  auto notice = [this](const char* n, std::int32_t tag, std::int32_t frame) { OnMotionEnd(n, tag, frame); };
  CharaMotionController& motion = Host().Motion();
  if (motion.Play(name.data(), kEasing, blend, startFrame, loop, loopToLoop, notice, index)) return;
  Chara::Motion::MotionName alternate{};
  if (index != 29 && index != 30 && Host().MoveFindAlternateName(name.data(), alternate) &&
      motion.Play(alternate.data(), kEasing, blend, startFrame, loop, loopToLoop, notice, index)) {
    return;
  }
  if (!loop) OnMotionEnd(name.data(), index, 0);
}

void CharaStatusB::OnMove(std::int32_t gear, std::uint32_t walkHeading, bool hasTarget, std::int32_t side,
                          std::uint32_t targetHeading) {
  if (gear == 0)
    Stop();
  else if (hasTarget)
    Strafe(side, targetHeading & Heading24::kMask);
  else
    Walk(walkHeading & Heading24::kMask);
}

void CharaStatusB::Stop() {
  if (Host().MoveIsEarlyStop()) {
    SetMotion(kIdle, false, kBlend, 0, 0, false);
    return;
  }
  const bool foot = Host().FootTest();
  std::int32_t index = 0;
  if (current_ == 14 || current_ == 18)
    index = foot ? 24 : 23;
  else if (current_ == 15 || current_ == 19)
    index = foot ? 26 : 25;
  else if (current_ == 16 || current_ == 20)
    index = foot ? 28 : 27;
  else if (In(current_, 8, 13) || current_ == 17)
    index = foot ? 22 : 21;
  if (index != 0) SetMotion(index, false, kBlend, 0, 0, false);
}

void CharaStatusB::Walk(std::uint32_t target) {
  const std::int32_t oldest = history_[kHistory - 1].index;
  if (In(oldest, 8, 13) || In(oldest, 17, 28)) {
    const std::int32_t past = PastCode(target);
    if (past == -3) SetMotion(12, false, kBlend, 0, 0, false);
    if (past == 3) SetMotion(13, false, kBlend, 0, 0, false);
  }
  const std::int32_t now = NowCode(target);
  if (In(current_, 1, 7) || In(current_, 21, 28)) {
    const std::int32_t index = StartOf(kStartsB, now);
    if (index != 0) SetMotion(index, false, kBlend, 0, 0, false);
  }
  if (current_ == 17) {
    Host().MoveSetFacingTarget(target);
    return;
  }
  if (In(current_, 18, 20)) {
    SetMotion(17, false, kBlend, 0, 0, false);
    Host().MoveSetFacingTarget(target);
    return;
  }
  if (now == 1 || now == -1) Host().MoveSetTurnPhase(kTurnPhaseFinished);
  const std::int32_t phase = Host().MoveTurnPhase();
  if (phase == kTurnPhaseNone)
    Host().MoveTurnToward(target);
  else if (phase == kTurnPhaseFinished)
    Host().MoveSetFacingTarget(target);
}

void CharaStatusB::Strafe(std::int32_t side, std::uint32_t targetHeading) {
  const std::int32_t phase = Host().MoveTurnPhase();
  if (phase == kTurnPhaseNone || phase == kTurnPhaseFinished) Host().MoveSetFacingTarget(targetHeading);
  static constexpr std::array<std::int32_t, 4> kLoops{17, 20, 18, 19};
  static constexpr std::array<std::int32_t, 4> kStarts{10, 16, 14, 15};
  if (!In(side, 0, 3)) return;
  const auto s = static_cast<std::size_t>(side);
  if (In(current_, 17, 20))
    SetMotion(kLoops[s], false, kBlend, 0, 0, false);
  else if (In(current_, 1, 16) || In(current_, 21, 28))
    SetMotion(kStarts[s], false, kBlend, 0, 0, false);
}

void CharaStatusB::OnTurn(std::int32_t direction, std::int32_t turnType) {
  std::int32_t index = 0;
  if (turnType == 0) {
    if (direction == 1 || direction == 2)
      index = 5;
    else if (direction == 3)
      index = 7;
    else if (direction == -3)
      index = 6;
    else if (direction == -1 || direction == -2)
      index = 4;
  } else if (turnType == 1) {
    if (In(direction, 1, 3))
      index = 3;
    else if (In(direction, -3, -1))
      index = 2;
  }
  if (index != 0) SetMotion(index, true, kBlend, 0, 0, false);
}

void CharaStatusB::OnStop() {
  if (In(current_, 1, 7) || In(current_, 21, 28)) return;
  SetMotion(kIdle, true, kBlend, 0, 0, false);
}

void CharaStatusB::OnLoopSync(std::int32_t frame) {
  std::int32_t index = 0;
  if (In(current_, 8, 13))
    index = 17;
  else if (current_ == 14)
    index = 18;
  else if (current_ == 15)
    index = 19;
  else if (current_ == 16)
    index = 20;
  if (index != 0) SetMotion(index, true, 0, 0, frame, true);
}

void CharaStatusB::OnMotionEnd(const char*, std::int32_t index, std::int32_t frame) {
  ResetHistoryFacings();
  if (In(index, 2, 7) || In(index, 21, 28)) {
    SetMotion(kIdle, false, kBlend, 0, 0, false);
  } else if (In(index, 8, 16)) {
    const std::int32_t loop = In(index, 8, 13) ? 17 : index + 4;
    SetMotion(loop, false, kBlend, 0, frame, false);
  } else if (index == 29) {
    Host().Motion().Unlock();
    SetMotion(kIdle, false, 0, 0, 0, false);
    Invoke(entered_);
  } else if (index == 30) {
    Host().Motion().Unlock();
    Invoke(left_);
    controller_.ReturnToNormal();
  }
}

// ---- pose modes -----------------------------------------------------------

const char* CharaPoseMode::NameOf(std::int32_t index) const {
  if (!In(index, 0, static_cast<std::int32_t>(kNames) - 1)) return kEmpty;
  const char* name = table_.names[static_cast<std::size_t>(index)];
  return name != nullptr ? name : kEmpty;
}

void CharaPoseMode::Frame() {
  Host().MoveSetSpeedFactor(0.0f);
}

void CharaPoseMode::Lock() {
  Host().Motion().Lock();
}
void CharaPoseMode::Unlock() {
  Host().Motion().Unlock();
}

void CharaPoseMode::EnterCommon(Motion::Status::Delegate00 entered) {
  entered_ = std::move(entered);
  CharaMoveController::Callbacks& slots = Host().MoveCallbacks();
  slots = CharaMoveController::Callbacks{};
  slots.mayMove = [](bool& mayMove) { mayMove = false; };
}

void CharaPoseMode::SetMotion(std::int32_t index, bool force, std::int32_t blend, std::int32_t substitute) {
  if (index == current_ && (!force || !forceable_)) return;
  current_ = index;
  Host().MoveSelectTemplate(Resolve(NameOf(index)).data());
  const Chara::Motion::MotionName name = Resolve(NameOf(substitute != kNone ? substitute : index));
  const bool loop =
      In(index, 0, static_cast<std::int32_t>(kNames) - 1) && table_.loops[static_cast<std::size_t>(index)];
  auto notice = [this](const char* n, std::int32_t tag, std::int32_t frame) { OnMotionEnd(n, tag, frame); };
  if (!Host().Motion().Play(name.data(), kEasing, forceable_ ? blend : kBlend, 0, loop, false, notice,
                            index)) {
    OnMotionEnd(name.data(), index, 0);
  }
}

void CharaPoseMode::PlayLeave(Motion::Status::Delegate00 left, std::int32_t index, bool force) {
  left_ = std::move(left);
  SetMotion(index, force, kBlend, kNone);
  Lock();
}

void CharaPoseMode::EntryEnded(std::int32_t loopIndex) {
  Unlock();
  Invoke(entered_);
  SetMotion(loopIndex, false, kBlend, kNone);
}

void CharaPoseMode::LeaveEnded() {
  Unlock();
  Invoke(left_);
  controller_.ReturnToNormal();
}

void CharaPoseMode::Replay(std::int32_t loopIndex, std::int32_t offIndex, bool force, std::int32_t blend) {
  current_ = offIndex;
  SetMotion(loopIndex, force, blend, kNone);
}

CharaStatusP::CharaStatusP(CharaMainStatusController& controller)
    : CharaPoseMode(controller, kTableP, true) {}

void CharaStatusP::Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags) {
  EnterCommon(std::move(entered));
  SetMotion(1, true, 0, (entryFlags & kImmediateEntry) != 0 ? 2 : kNone);
  Lock();
}

void CharaStatusP::Leave(Motion::Status::Delegate00 left) {
  PlayLeave(std::move(left), 3, true);
}

void CharaStatusP::Refresh() {
  Replay(2, 2, true, kRefreshBlend);
}

void CharaStatusP::OnMotionEnd(const char*, std::int32_t index, std::int32_t) {
  if (index == 1) {
    EntryEnded(2);
  } else if (index == 3) {
    LeaveEnded();
  }
}

CharaStatusC::CharaStatusC(CharaMainStatusController& controller)
    : CharaPoseMode(controller, kTableC, true) {}

void CharaStatusC::Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags, Variant variant) {
  EnterCommon(std::move(entered));
  const bool immediate = (entryFlags & kImmediateEntry) != 0;
  if (variant == kM) {
    SetMotion(4, true, kBlend, immediate ? 5 : kNone);
  } else if (variant == kS) {
    SetMotion(7, true, kBlend, immediate ? 8 : kNone);
  } else if (immediate) {
    SetMotion(1, true, kBlend, 2);
  } else {
    // Leaving a variant closes it first, then the base loop follows.
    const std::int32_t index = current_ == 5 ? 6 : current_ == 8 ? 9 : 1;
    SetMotion(index, true, kBlend, kNone);
  }
  Lock();
}

void CharaStatusC::Leave(Motion::Status::Delegate00 left) {
  PlayLeave(std::move(left), 3, true);
}

void CharaStatusC::Refresh() {
  Replay(2, 2, true, kRefreshBlend);
}

void CharaStatusC::OnMotionEnd(const char*, std::int32_t index, std::int32_t) {
  if (index == 1 || index == 6 || index == 9 || index == 4 || index == 7) {
    EntryEnded(index == 4 ? 5 : index == 7 ? 8 : 2);
  } else if (index == 3) {
    LeaveEnded();
  }
}

CharaStatusG::CharaStatusG(CharaMainStatusController& controller)
    : CharaPoseMode(controller, kTableG, true) {}

void CharaStatusG::Enter(Motion::Status::Delegate00 entered, std::uint32_t) {
  EnterCommon(std::move(entered));
  SetMotion(1, true, kBlend, kNone);
  Lock();
}

void CharaStatusG::Leave(Motion::Status::Delegate00 left) {
  PlayLeave(std::move(left), 3, true);
}

void CharaStatusG::Refresh() {
  Replay(2, 2, true, kRefreshBlend);
}

void CharaStatusG::OnMotionEnd(const char*, std::int32_t index, std::int32_t) {
  if (index == 1) {
    EntryEnded(2);
  } else if (index == 3) {
    LeaveEnded();
  }
}

CharaStatusS::CharaStatusS(CharaMainStatusController& controller)
    : CharaPoseMode(controller, kTableS, false) {}

void CharaStatusS::Enter(Motion::Status::Delegate00 entered, std::uint32_t) {
  EnterCommon(std::move(entered));
  SetMotion(1, false, kBlend, kNone);
  Lock();
}

void CharaStatusS::Leave(Motion::Status::Delegate00 left) {
  PlayLeave(std::move(left), 5, false);
}

void CharaStatusS::Refresh() {
  Replay(4, 0, false, kBlend);
}

void CharaStatusS::OnMotionEnd(const char*, std::int32_t index, std::int32_t) {
  if (index == 1) {
    EntryEnded(4);
  } else if (index == 5) {
    LeaveEnded();
  }
}

// ---- D and N --------------------------------------------------------------

namespace {
void BlockMoves(CharaStatusHost& host) {
  CharaMoveController::Callbacks& slots = host.MoveCallbacks();
  slots = CharaMoveController::Callbacks{};
  slots.mayMove = [](bool& mayMove) { mayMove = false; };
}
}  // namespace

void CharaStatusD::Enter(Motion::Status::Delegate00 entered, std::uint32_t) {
  entered_ = std::move(entered);
  BlockMoves(Host());
  Invoke(entered_);
}

void CharaStatusD::Leave(Motion::Status::Delegate00 left) {
  left_ = std::move(left);
  Invoke(left_);
}

void CharaStatusD::Frame() {
  Host().MoveSetSpeedFactor(0.0f);
}

void CharaStatusN::Enter(Motion::Status::Delegate00 entered, std::uint32_t) {
  entered_ = std::move(entered);
  BlockMoves(Host());
  Invoke(entered_);
}

void CharaStatusN::Leave(Motion::Status::Delegate00 left) {
  left_ = std::move(left);
  Invoke(left_);
}

void CharaStatusN::Frame() {
  Host().MoveSetSpeedFactor(0.0f);
}

}  // namespace Application::Scene::Actor::Chara::Core
