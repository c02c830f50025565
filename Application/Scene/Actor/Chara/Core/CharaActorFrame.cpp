// The character's frame: the preparation pass, the update in its fixed
// order, the deferred action sends, look-at gating, reports and pad
// vibration.

#include <array>
#include <cmath>
#include <cstring>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr float kOneFrame = 1.0f;
constexpr float kReportInterval = 3.0f;
constexpr float kLookAtDistance = 50.0f;
constexpr std::uint8_t kVibrationHeader = 255;
constexpr std::uint32_t kStanceActionKind = 127;
constexpr std::uint32_t kIdleActionKind = 15;
constexpr std::uint32_t kChannelIdle = 1;
constexpr std::uint32_t kChannel2 = 2;
constexpr std::uint32_t kChannelStance = 3;
constexpr std::uint32_t kChannelStanceEnd = 4;
constexpr std::uint32_t kFirstTripleChannel = 19;
constexpr std::uint32_t kStanceEndOffset = 1000;
constexpr std::uint32_t kStanceSent = 1;

// Event 59: position, heading, move index and three bytes of padding.
struct PositionReport {
  float position[4];
  float heading;
  std::uint8_t moveIndex;
  std::uint8_t padding[3];
};
static_assert(sizeof(PositionReport) == 24);

}  // namespace

void CharaActor::OnTick(const TickRecord& /*tick*/) {
  hierarchy_.Refresh();
  color_.Refresh();
  scale_.Refresh();
  foot_.Refresh();
  namePlate_.Refresh();
  lookAt_.Refresh();
  physics_.Refresh();
  actions_.Refresh();
  occlusion_.Refresh();
  visible_.Refresh();
  shadow_.Refresh();
  trgBox_.Refresh();
  collision_.Refresh();
  magicFormation_.Refresh();
  weapons_.Refresh();
  // The view depth: z / w of the position through the camera's view and
  // projection.
  const TalmereActorContainer* container = GetContainer();
  const auto* camera =
      container != nullptr
          ? dynamic_cast<const System::CameraActor*>(container->GetFactory().GetCameraActor())
          : nullptr;
  if (camera != nullptr) {
    Vector position{};
    GetPosition(position);
    const float in[4] = {position.x, position.y, position.z, 1.0f};
    float view[4] = {};
    float clip[4] = {};
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) view[c] += in[r] * camera->GetViewMatrix().m[r][c];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) clip[c] += view[r] * camera->GetProjectionMatrix().m[r][c];
    if (clip[3] != 0.0f) SetViewDepth(clip[2] / clip[3]);
  }
}

void CharaActor::OnDrawBegin() {
  namePlate_.PreDraw();
}

void CharaActor::OnDrawEnd() {
  namePlate_.PostDraw();
}

void CharaActor::OnUpdateEnd() {
  physics_.Settle();
}

void CharaActor::Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  const float delta = FrameUnitsOf(elapsed);
  // The actions that went last frame are deleted before anything runs.
  releasedLoads_.clear();
  // 1. Whole frames and the fraction kept for the next frame.
  const float accumulated = fraction_ + delta;
  const float whole = std::floor(accumulated);
  fraction_ = accumulated - whole;
  const auto wholeFrames = static_cast<std::int32_t>(whole);
  // 2. Cut playing.
  const bool cutPlaying = IsCutPlaying();
  // 3.
  scale_.Update();
  // 4. Pad vibration.
  if (IsFocusActor()) StepVibration(delta);
  // 5.
  if (setupComplete_) {
    if (IsCharaReady()) RefreshCameraLocatorMatrices(true);
    battleReaction_.Update(delta);
    orientation_.Update();
    mainStatus_.Update(delta);
    subStatus_.Update();
    condition_.Update(delta);
    move_.StepTimers(delta);
    move_.SyncFromActor();
    if (!targetMotion_.IsActive()) {
      for (float remaining = delta; remaining > 0.0f;) {
        const float step = remaining < kOneFrame ? remaining : kOneFrame;
        movePath_.Advance(step, move_.GetPosition());
        move_.Step(step);
        remaining -= step;
      }
    }
    move_.ApplyToActor();
    motion_.Update(delta);
    schEffectData_->Update(delta);
    faceOverlay_.Update(delta);
    facial_.Update(delta);
    lip_.Update(delta);
    blink_.Update(delta);
    targetMotion_.Update();
    physicsSwitches_.Update();
  }
  // 6.
  CheckRebuild();
  // 7.
  occlusion_.Update();
  shapeWeights_.Update();
  hierarchy_.Update();
  namePlate_.Update();
  weapons_.Update();
  // 8.
  if (weapons_.AreWeaponsReady() && IsCharaReady()) SendDeferredActions();
  // 9.
  actions_.Update();
  if (schEffectController_ != nullptr) schEffectController_->Update(delta);
  // 10.
  if (GetCameraActor() != nullptr) GateLookAt();
  // 11.
  shadow_.Update(cutPlaying);
  trgBox_.Update();
  collision_.Update();
  lookAt_.Update();
  physics_.Update();
  magicFormation_.Update();
  sound_.Update();
  // 12.
  if (setupComplete_ && GetSwitch5()) SendReports(delta);
  // 13.
  foot_.SetSpeed(move_.GetCurrentSpeed());
  foot_.Update(delta);
  // 14. The locked camera modes come with the camera actor.
  const bool lookEnabled = !targetMotion_.IsActive();
  // 15.
  Vector position{};
  GetPosition(position);
  lookAt_.RecordHistory(CharaActor::kWalkLookJoint, position, GetHeading(), lookEnabled, wholeFrames);
  lookAt_.UpdateWalkDirection(delta);
  // 16.
  color_.Update(delta, cutPlaying);
  // 17.
  visual_.ApplyActionSet();
  // 18.
  visible_.SetAlpha(color_.GetAlpha());
  visible_.SetOcclusionResult(occlusion_.GetResult());
  lastUpdateResult_ = visible_.Update();
}

void CharaActor::StepVibration(float delta) {
  if (vibrationTimeLeft_ > 0.0f) {
    vibrationTimeLeft_ -= delta;
  } else {
    vibrationStrength_ = 0;
  }
  vibrationResend_ += delta;
  if (vibrationResend_ >= kOneFrame) {
    vibrationResend_ -= kOneFrame;
    SendPadVibration();
  }
}

void CharaActor::SendPadVibration() {
  ActorEventSink* link = GetMainLink();
  if (link == nullptr) return;
  const std::array<std::uint8_t, 2> bytes{kVibrationHeader,
                                          static_cast<std::uint8_t>(vibrationStrength_ & 0xFFu)};
  // A main packet of type 2 to target 0: the sink adds 3 to the code.
  link->SendActorEvent(0, kPadVibrationPacket - 3, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void CharaActor::RequestPadVibration(std::uint16_t strength, std::uint16_t duration) {
  if (!IsFocusActor() || strength < vibrationStrength_) return;
  vibrationStrength_ = strength;
  vibrationResend_ = 0.0f;
  vibrationTimeLeft_ = duration;
  SendPadVibration();
}

void CharaActor::CheckRebuild() {
  if (!GetStateBit(kRebuildPending)) return;
  SetStateBit(kRebuildPending, false);
  ResetCharacter();
  statusQueue_.ApplyAll();
  const std::uint32_t flags = incoming_.words[Chara::Visual::AppearanceRecord::kFlagsWord];
  for (std::uint32_t slot = 0; slot < Chara::Visual::AppearanceRecord::kWeaponSlots; ++slot) {
    weapons_.SetModelOption(slot, (flags & Chara::Visual::AppearanceRecord::kFlagModelOption) != 0);
    weapons_.SetRequestedModel(slot,
                               incoming_.words[Chara::Visual::AppearanceRecord::kFirstWeaponWord + slot]);
  }
  physics_.SetPhysicsWanted((flags & Chara::Visual::AppearanceRecord::kFlagPhysics) != 0);
  visual_.SetActionNumber(move_.GetMotionSetNumber());
  visual_.SetAppearance(Chara::Visual::AppearanceRecord(incoming_));
  const std::uint32_t voice = incoming_.words[Chara::Visual::AppearanceRecord::kVoiceWord];
  if (voice != 0) sound_.LoadSoundTable(CharaSoundController::kVoiceTableBase + voice);
}

bool CharaActor::RequestOwnAction(std::uint32_t channel, std::uint32_t actionId) {
  return actions_.QueueAction(Chara::Movement::CharaActionRequest::MakeOwn(channel, GetId(), actionId));
}

void CharaActor::SendDeferredActions() {
  // Channel 2, after its countdown.
  if (GetStateBit(kChannel2Pending)) {
    const std::uint32_t countdown = (state_ & kChannel2CountdownMask) >> kChannel2CountdownShift;
    if (countdown != 0) {
      state_ = (state_ & ~kChannel2CountdownMask) | ((countdown - 1) << kChannel2CountdownShift);
    } else {
      RequestOwnAction(kChannel2, Chara::Movement::MakeActionId(kStanceActionKind, 0, pendingChannel2_));
      pendingChannel2_ = kChannel2Default;
      SetStateBit(kChannel2Pending, false);
      SetStateBit(kChannel2Sent, true);
    }
  }
  // Stance change.
  if (GetStateBit(kStancePending)) {
    RequestOwnAction(kChannelStance, Chara::Movement::MakeActionId(kStanceActionKind, 0, stanceKind_));
    RequestOwnAction(kChannelStanceEnd,
                     Chara::Movement::MakeActionId(kStanceActionKind, 0, stanceKind_ + kStanceEndOffset));
    SetSwitch3(true);
    const std::uint32_t sent = kStanceSent;
    // The element waits for this event: it must not be lost.
    SendEvent(kEventStanceChanged, &sent, sizeof sent, EventDelivery::kMustArrive);
    SetStateBit(kStancePending, false);
    stanceKind_ = kNoStance;
    SetPendingChannel2(kChannel2AfterStance);
  }
  // Channels 19, 20, 21.
  for (std::uint32_t i = 0; i < pendingChannels_.size(); ++i) {
    if (!GetStateBit(kChannel19Pending + i)) continue;
    RequestOwnAction(kFirstTripleChannel + i,
                     Chara::Movement::MakeActionId(kStanceActionKind, 0, pendingChannels_[i]));
    SetStateBit(kChannel19Pending + i, false);
  }
  // Idle action.
  if (GetStateBit(kIdlePending)) {
    RequestOwnAction(kChannelIdle, Chara::Movement::MakeActionId(kIdleActionKind, 0,
                                                                 static_cast<std::uint32_t>(pendingIdle_)));
    SetStateBit(kIdlePending, false);
    pendingIdle_ = kNoIdleAction;
  }
}

void CharaActor::GateLookAt() {
  if (!IsPaired()) {
    lookAt_.EnableJoints(true, true, false);
    return;
  }
  TalmereWorld* world = GetWorld();
  Vector camera{};
  if (!mainStatus_.IsDeadOrDying() && world != nullptr && world->GetCurrentCameraPosition(camera)) {
    Vector position{};
    GetPosition(position);
    const float dx = camera.x - position.x;
    const float dy = camera.y - position.y;
    const float dz = camera.z - position.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= kLookAtDistance) {
      lookAt_.EnableJoints(true, true, true);
      return;
    }
  }
  lookAt_.EnableJoints(false, false, false);
}

void CharaActor::SendPositionReport() {
  PositionReport report{};
  Vector position{};
  GetPosition(position);
  report.position[0] = position.x;
  report.position[1] = position.y;
  report.position[2] = position.z;
  report.position[3] = position.w;
  report.heading = GetHeading();
  report.moveIndex = move_.GetCurrentMoveIndex();
  SendEvent(kEventPosition, &report, sizeof report);
}

void CharaActor::SendReports(float delta) {
  if (IsFocusActor()) {
    if (!targetMotion_.IsActive()) {
      reportTimer_ += delta;
      if (reportTimer_ > kReportInterval) {
        reportTimer_ = 0.0f;
        SendPositionReport();
      }
    }
    // The analog move and the surface report (event 71) come with the
    // placement component and the application character controller.
    return;
  }
  reportTimer_ += delta;
  if (reportTimer_ > kReportInterval) {
    reportTimer_ = 0.0f;
    SendPositionReport();
  }
}

}  // namespace Application::Scene::Actor::Chara::Core
