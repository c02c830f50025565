// The character's commands: every kind with its payload layout. Payloads are
// packed little-endian records read by byte copies; a payload shorter than
// its kind's layout is ignored.

#include <algorithm>
#include <array>
#include <cstring>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr std::uint32_t kNameSize = 16;
constexpr std::uint32_t kVectorSize = 16;
constexpr std::uint32_t kWordSize = 4;
constexpr std::uint32_t kScheduleHeader = 24;
constexpr std::uint32_t kSpeedEntrySize = 8;
constexpr std::uint16_t kSpeedTerminator = 0xFFFF;
// Speeds are stored per second; the move controller takes them per motion frame.
constexpr float kFramesPerSecond = static_cast<float>(YORB::Ulka::Engine::Common::kMotionFramesPerSecond);
// Schedules are cut data nodes: the type constant 'scb', whose bytes read "bcs".
constexpr std::uint32_t kTypeBcs = YORB::Ulka::Engine::Cut::Scheduler::kTypeCutScene;
constexpr std::uint32_t kLookAtNoCharacter = 0xC0000000u;
constexpr float kDefaultBlend = 1.0f;
constexpr std::int32_t kLayerOneDecay = 1;
constexpr std::int32_t kFirstIdleValue = 2;
constexpr std::int32_t kLastIdleValue = 10;
constexpr std::int32_t kHideFrames = 0;
constexpr std::int32_t kUnhideFrames = 20;
constexpr std::int32_t kDisplacementKind = 4;
constexpr std::uint16_t kTurnModeFlag = 2;
constexpr std::uint8_t kWeaponPrefix = '1';
constexpr std::uint8_t kBodyPrefix = '0';
constexpr std::size_t kPrefixedNameLength = 14;

std::uint32_t U32(const std::uint8_t* p, std::uint32_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, p + offset, sizeof value);
  return value;
}
std::int32_t I32(const std::uint8_t* p, std::uint32_t offset) {
  return static_cast<std::int32_t>(U32(p, offset));
}
std::uint16_t U16(const std::uint8_t* p, std::uint32_t offset) {
  std::uint16_t value = 0;
  std::memcpy(&value, p + offset, sizeof value);
  return value;
}
float F32(const std::uint8_t* p, std::uint32_t offset) {
  float value = 0.0f;
  std::memcpy(&value, p + offset, sizeof value);
  return value;
}
Vector Vec(const std::uint8_t* p, std::uint32_t offset) {
  return Vector{F32(p, offset), F32(p, offset + 4), F32(p, offset + 8), F32(p, offset + 12)};
}
// A 16-byte name field with a terminator of its own.
std::array<char, kNameSize + 1> Name(const std::uint8_t* p, std::uint32_t offset) {
  std::array<char, kNameSize + 1> name{};
  std::memcpy(name.data(), p + offset, kNameSize);
  return name;
}

constexpr std::uint32_t kActionRequestSize =
    static_cast<std::uint32_t>(Chara::Movement::CharaActionRequest::kSize);

}  // namespace

const std::array<CharaActor::CommandEntry, 74>& CharaActor::CommandTable() {
  static const std::array<CommandEntry, 74> table = [] {
    std::array<CommandEntry, 74> t{};
    t[kRequestFile] = {&CharaActor::OnRequestFile, kWordSize};
    t[kSetPosition] = {&CharaActor::OnSetPosition, kVectorSize};
    t[kPreloadAction] = {&CharaActor::OnPreloadAction, kActionRequestSize};
    t[kPlayAction] = {&CharaActor::OnPlayAction, kActionRequestSize};
    t[kPlaySchedule] = {&CharaActor::OnPlaySchedule, kScheduleHeader};
    t[kPlayPrefixedSchedule] = {&CharaActor::OnPlayPrefixedSchedule, kScheduleHeader};
    t[kRequestEffectFile] = {&CharaActor::OnRequestEffectFile, kWordSize};
    t[kAppearance] = {&CharaActor::OnAppearance,
                      static_cast<std::uint32_t>(Chara::Visual::AppearanceRecord::kSize)};
    t[kLookAtOff] = {&CharaActor::OnLookAtOff, 1};
    t[kLookAtCharacter] = {&CharaActor::OnLookAtCharacter, 12};
    t[kLookAtLocator] = {&CharaActor::OnLookAtLocator, 40};
    t[kLookAtPoint] = {&CharaActor::OnLookAtPoint, 20};
    t[kLookAtDirection] = {&CharaActor::OnLookAtDirection, 16};
    t[kDisplayName] = {&CharaActor::OnDisplayName, 1};
    t[kMoveSpeeds] = {&CharaActor::OnMoveSpeeds, kSpeedEntrySize};
    t[kCollision] = {&CharaActor::OnCollision, kWordSize};
    t[kProbeRange] = {&CharaActor::OnProbeRange, kWordSize};
    t[kVisible] = {&CharaActor::OnVisible, 1};
    t[kNamePlate] = {&CharaActor::OnNamePlate, 1};
    t[kColorDistanceRule] = {&CharaActor::OnColorDistanceRule, 1};
    t[kColorFadeIn] = {&CharaActor::OnColorFadeIn, 1};
    t[kColorHideFade] = {&CharaActor::OnColorHideFade, 1};
    t[kColorPulse] = {&CharaActor::OnColorPulse, 1};
    t[kOcclusionQuery] = {&CharaActor::OnOcclusionQuery, 1};
    t[kReset] = {&CharaActor::OnReset, 0};
    t[kAnalogMove] = {&CharaActor::OnAnalogMove, 8};
    t[kToggleKeepMoving] = {&CharaActor::OnToggleKeepMoving, 0};
    t[kMoveIndex] = {&CharaActor::OnMoveIndex, kWordSize};
    t[kStopKeepMoving] = {&CharaActor::OnStopKeepMoving, 0};
    t[kScale] = {&CharaActor::OnScale, kVectorSize};
    t[kHeading] = {&CharaActor::OnHeading, kVectorSize};
    t[kReportAndSetPosition] = {&CharaActor::OnReportAndSetPosition, kVectorSize};
    t[kHoverTarget] = {&CharaActor::OnHoverTarget, 8};
    t[kColorCommand] = {&CharaActor::OnColorCommand, 8};
    t[kAppearByMoving] = {&CharaActor::OnAppearByMoving, 48};
    t[kIdleName] = {&CharaActor::OnIdleName, kNameSize};
    t[kTurn] = {&CharaActor::OnTurn, 10};
    t[kTurnAndWait] = {&CharaActor::OnTurnAndWait, 10};
    t[kCancelTurn] = {&CharaActor::OnCancelTurn, 0};
    t[kTargetHeading] = {&CharaActor::OnTargetHeading, kWordSize};
    t[kDestination] = {&CharaActor::OnDestination, kVectorSize};
    t[kMoveEndMotion] = {&CharaActor::OnMoveEndMotion, kWordSize};
    t[kStatusTicket] = {&CharaActor::OnStatusTicket, kWordSize};
    t[kPushStatus] = {&CharaActor::OnPushStatus, kWordSize};
    t[kPushStance] = {&CharaActor::OnPushStance, 8};
    t[kPushPoseTable] = {&CharaActor::OnPushPoseTable, 0};
    t[kMainStatus] = {&CharaActor::OnMainStatus, kWordSize};
    t[kSubStatus] = {&CharaActor::OnSubStatus, kWordSize};
    t[kConditionsRefresh] = {&CharaActor::OnConditionsRefresh, 40};
    t[kConditions] = {&CharaActor::OnConditions, 40};
    t[kConditionEnabled] = {&CharaActor::OnConditionEnabled, 1};
    t[kMoveFreeze] = {&CharaActor::OnMoveFreeze, 1};
    t[kSound] = {&CharaActor::OnSound, kWordSize};
    return t;
  }();
  return table;
}

void CharaActor::OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) {
  Dispatch(kind, payload, size);
}

std::uint32_t CharaActor::Dispatch(std::int32_t kind, const void* payload, std::uint32_t size) {
  const auto& table = CommandTable();
  if (kind < 0 || static_cast<std::size_t>(kind) >= table.size()) return 0;
  const CommandEntry& entry = table[static_cast<std::size_t>(kind)];
  if (entry.handler == nullptr) return 0;
  if (payload == nullptr) size = 0;
  if (size < entry.minimumSize) return 0;
  return (this->*entry.handler)(static_cast<const std::uint8_t*>(payload), size);
}

std::uint32_t CharaActor::OnRequestFile(const std::uint8_t* p, std::uint32_t) {
  RequestResourceById(U32(p, 0), 0, nullptr, nullptr, 0);
  return 1;
}

void CharaActor::SetPositionAndStop(const Vector& position) {
  move_.SetPosition(position);
  movePath_.Clear();
  mainStatus_.Refresh(true);
  physics_.RaiseSettle(CharaActor::kSettleAfterWarp);
}

std::uint32_t CharaActor::OnSetPosition(const std::uint8_t* p, std::uint32_t) {
  SetPositionAndStop(Vec(p, 0));
  return 1;
}

std::uint32_t CharaActor::OnPreloadAction(const std::uint8_t* p, std::uint32_t size) {
  Chara::Movement::CharaActionRequest request;
  if (!request.Assign(p, size)) return 0;
  actions_.QueuePreload(request);
  return 1;
}

void CharaActor::ReportActionFinished(const Chara::Movement::CharaActionRequest& request) {
  const std::uint32_t ticket = request.Word(0);
  statusQueue_.ApplyUntil(ticket);
  const std::uint32_t payload[3] = {ticket, request.GetChannel(), request.GetActionId()};
  // The element waits for the end of its actions.
  SendEvent(kEventActionEnded, payload, sizeof payload, EventDelivery::kMustArrive);
}

void CharaActor::ReleaseActionLoad(std::uint32_t actionId, std::unique_ptr<CharaActionQueLoad> load) {
  targetMotion_.CancelAction(actionId);
  if (schEffectData_ != nullptr) schEffectData_->CancelAction(actionId);
  battleReaction_.CancelAction(actionId);
  if (load != nullptr) releasedLoads_.push_back(std::move(load));
}

std::uint32_t CharaActor::OnPlayAction(const std::uint8_t* p, std::uint32_t size) {
  Chara::Movement::CharaActionRequest request;
  if (!request.Assign(p, size)) return 0;
  return actions_.QueueAction(request) ? 1 : 0;
}

std::uint32_t CharaActor::Schedule(const std::uint8_t* p, std::uint32_t size, const char* name) {
  const auto count = static_cast<std::int8_t>(p[16]);
  const std::uint32_t targets = count > 0 ? static_cast<std::uint32_t>(count) : 0;
  // The ids must lie inside the payload.
  if (size < kScheduleHeader + targets * kWordSize) return 0;
  std::array<std::uint32_t, 127> ids{};
  for (std::uint32_t i = 0; i < targets; ++i) ids[i] = U32(p, kScheduleHeader + i * kWordSize);
  ResourceNode* root = GetActorResourceRoot();
  if (root == nullptr || schEffectController_ == nullptr) return 0;
  ResourceNode* schedule = nullptr;
  for (auto* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* node = dynamic_cast<ResourceNode*>(child);
    if (node != nullptr && node->GetType() == kTypeBcs &&
        std::strncmp(node->GetName(), name, kNameSize) == 0) {
      schedule = node;
      break;
    }
  }
  if (schedule == nullptr) return 0;
  return schEffectController_->StartScheduleDirect(GetId(), 0, schedule, I32(p, 20), ids.data(), targets) ? 1
                                                                                                          : 0;
}

std::uint32_t CharaActor::OnPlaySchedule(const std::uint8_t* p, std::uint32_t size) {
  const auto name = Name(p, 0);
  return Schedule(p, size, name.data());
}

std::array<char, 17> CharaCommand::PrefixedScheduleName(const std::uint8_t* name, bool weapon) {
  std::array<char, kNameSize + 1> out{};
  out[0] = static_cast<char>(weapon ? kWeaponPrefix : kBodyPrefix);
  std::memcpy(out.data() + 1, name, kPrefixedNameLength);
  return out;
}

std::uint32_t CharaActor::OnPlayPrefixedSchedule(const std::uint8_t* p, std::uint32_t size) {
  const auto name = PrefixedScheduleName(p, visual_.GetVisualKind() == CharaVisual::kWeapon);
  return Schedule(p, size, name.data());
}

std::uint32_t CharaActor::OnRequestEffectFile(const std::uint8_t* p, std::uint32_t) {
  RequestResourceById(U32(p, 0), 0, &effectResourceEvent_, nullptr, 0);
  return 1;
}

void CharaActor::MergeAppearance() {
  current_.MergeFrom(incoming_);
  SetStateBit(kRebuildPending, true);
}

std::uint32_t CharaActor::OnAppearance(const std::uint8_t* p, std::uint32_t size) {
  if (!incoming_.Assign(p, size)) return 0;
  MergeAppearance();
  return 1;
}

void CharaActor::SetAppearanceField(std::uint32_t fieldKind, std::uint32_t index, std::int32_t value) {
  if (fieldKind >= Chara::Visual::AppearanceRecord::kFieldKindBase.size()) return;
  const std::size_t word = Chara::Visual::AppearanceRecord::kFieldKindBase[fieldKind] + index;
  if (word >= Chara::Visual::AppearanceRecord::kWordCount) return;
  incoming_.words[word] = value < 0 ? current_.words[word] : static_cast<std::uint32_t>(value);
  MergeAppearance();
}

std::uint32_t CharaActor::OnLookAtOff(const std::uint8_t* p, std::uint32_t) {
  lookAt_.LookAtCharacter(p[0], false, kLookAtNoCharacter, nullptr, true, kDefaultBlend,
                          Vector{0.0f, 0.0f, 0.0f, 0.0f});
  return 1;
}

std::uint32_t CharaActor::OnLookAtCharacter(const std::uint8_t* p, std::uint32_t) {
  const Vector zero{0.0f, 0.0f, 0.0f, 0.0f};
  if ((p[1] & 1u) == 0) {
    lookAt_.LookAtCharacter(p[0], true, U32(p, 4), nullptr, true, F32(p, 8), zero);
  } else {
    lookAt_.LookAtCharacter(p[0], true, p[2], kLayerOneDecay, 0, U32(p, 4), nullptr, true, F32(p, 8), zero);
  }
  return 1;
}

std::uint32_t CharaActor::OnLookAtLocator(const std::uint8_t* p, std::uint32_t) {
  const auto locator = Name(p, 8);
  const bool follow = (p[1] & 1u) != 0;
  const Vector offset{F32(p, 28), F32(p, 32), F32(p, 36), 0.0f};
  if ((p[1] & 2u) == 0) {
    lookAt_.LookAtCharacter(p[0], true, U32(p, 4), locator.data(), follow, F32(p, 24), offset);
  } else {
    lookAt_.LookAtCharacter(p[0], true, p[2], kLayerOneDecay, 0, U32(p, 4), locator.data(), follow,
                            F32(p, 24), offset);
  }
  return 1;
}

std::uint32_t CharaActor::OnLookAtPoint(const std::uint8_t* p, std::uint32_t) {
  lookAt_.LookAtPoint(p[0], true, Vector{F32(p, 8), F32(p, 12), F32(p, 16), 1.0f}, (p[1] & 1u) != 0,
                      F32(p, 4));
  return 1;
}

std::uint32_t CharaActor::OnLookAtDirection(const std::uint8_t* p, std::uint32_t) {
  // (0, 0, 1, 1) through the rotation about y (yaw) times the rotation
  // about x (pitch).
  YORB::Ulka::Engine::Math::Matrix yaw;
  YORB::Ulka::Engine::Math::Matrix pitch;
  yaw.SetRotationY(F32(p, 12));
  pitch.SetRotationX(F32(p, 8));
  YORB::Ulka::Engine::Math::Matrix rotation;
  pitch.Multiply(rotation, yaw);
  Vector direction{};
  rotation.Transform(direction, Vector{0.0f, 0.0f, 1.0f, 1.0f});
  lookAt_.LookAtLocalPoint(p[0], true, direction, (p[1] & 1u) != 0, F32(p, 4));
  return 1;
}

std::uint32_t CharaActor::OnDisplayName(const std::uint8_t* p, std::uint32_t size) {
  // The text must end inside the payload.
  const void* end = std::memchr(p, '\0', size);
  if (end == nullptr) return 0;
  displayName_.assign(reinterpret_cast<const char*>(p));
  return 1;
}

std::uint32_t CharaActor::OnMoveSpeeds(const std::uint8_t* p, std::uint32_t size) {
  // The list must end with its terminator inside the payload.
  std::uint32_t entries = 0;
  bool terminated = false;
  for (std::uint32_t offset = 0; offset + kSpeedEntrySize <= size; offset += kSpeedEntrySize, ++entries) {
    if (U16(p, offset + 4) == kSpeedTerminator) {
      terminated = true;
      break;
    }
  }
  if (!terminated) return 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t offset = i * kSpeedEntrySize;
    move_.SetSpeed(U16(p, offset + 4), F32(p, offset) / kFramesPerSecond,
                   CharaMoveController::kKeepBaseSpeed);
  }
  return 1;
}

std::uint32_t CharaActor::OnCollision(const std::uint8_t* p, std::uint32_t) {
  const std::int32_t value = I32(p, 0);
  if (value < 0) {
    SetCollisionEnabled(!IsCollisionEnabled());
  } else {
    SetCollisionEnabled(value == 1);
  }
  return 1;
}

std::uint32_t CharaActor::OnProbeRange(const std::uint8_t* p, std::uint32_t) {
  SetProbeRangeAndSnap(F32(p, 0));
  return 1;
}

std::uint32_t CharaActor::OnVisible(const std::uint8_t* p, std::uint32_t) {
  visible_.SetFlag(CharaVisibleController::kVisibleBit, (p[0] & 1u) != 0);
  return 1;
}

std::uint32_t CharaActor::OnNamePlate(const std::uint8_t* p, std::uint32_t) {
  namePlate_.SetShown((p[0] & 1u) != 0);
  return 1;
}

std::uint32_t CharaActor::OnColorOption(const std::uint8_t* p, std::uint32_t, std::uint32_t bit) {
  color_.SetOption(bit, (p[0] & 1u) != 0);
  return 1;
}
std::uint32_t CharaActor::OnColorDistanceRule(const std::uint8_t* p, std::uint32_t size) {
  return OnColorOption(p, size, CharaColorController::kOptionDistanceRule);
}
std::uint32_t CharaActor::OnColorFadeIn(const std::uint8_t* p, std::uint32_t size) {
  return OnColorOption(p, size, CharaColorController::kOptionFadeIn);
}
std::uint32_t CharaActor::OnColorHideFade(const std::uint8_t* p, std::uint32_t size) {
  return OnColorOption(p, size, CharaColorController::kOptionHideFade);
}
std::uint32_t CharaActor::OnColorPulse(const std::uint8_t* p, std::uint32_t size) {
  return OnColorOption(p, size, CharaColorController::kOptionPulse);
}

std::uint32_t CharaActor::OnOcclusionQuery(const std::uint8_t* p, std::uint32_t) {
  occlusion_.SetQueryEnabled((p[0] & 1u) != 0);
  return 1;
}

std::uint32_t CharaActor::OnReset(const std::uint8_t*, std::uint32_t) {
  ResetCharacter();
  return 1;
}

std::uint32_t CharaActor::OnAnalogMove(const std::uint8_t* p, std::uint32_t) {
  analogX_ = I32(p, 0);
  analogY_ = I32(p, 4);
  return 1;
}

std::uint32_t CharaActor::OnToggleKeepMoving(const std::uint8_t*, std::uint32_t) {
  if (move_.IsKeepMoving()) {
    move_.SetKeepMoving(false);
  } else if (move_.GetCurrentMoveIndex() != 0) {
    // The first-person camera's exception comes with the camera actor.
    move_.SetKeepMoving(true);
  }
  return 1;
}

std::uint32_t CharaActor::OnMoveIndex(const std::uint8_t* p, std::uint32_t) {
  if (move_.GetCurrentMoveIndex() == 0) return 0;
  move_.SetRequestedIndex(I32(p, 0));
  move_.Reevaluate();
  return 1;
}

std::uint32_t CharaActor::OnStopKeepMoving(const std::uint8_t*, std::uint32_t) {
  move_.SetKeepMoving(false);
  return 1;
}

std::uint32_t CharaActor::OnScale(const std::uint8_t* p, std::uint32_t) {
  scale_.SetTargetScale(Vec(p, 0), 0);
  physics_.RaiseSettle(CharaActor::kSettleAfterWarp);
  return 1;
}

std::uint32_t CharaActor::OnHeading(const std::uint8_t* p, std::uint32_t) {
  movePath_.Clear();
  move_.SetHeading(F32(p, 4));
  physics_.RaiseSettle(CharaActor::kSettleAfterWarp);
  return 1;
}

std::uint32_t CharaActor::OnReportAndSetPosition(const std::uint8_t* p, std::uint32_t size) {
  SetSwitch5(true);
  return OnSetPosition(p, size);
}

std::uint32_t CharaActor::OnHoverTarget(const std::uint8_t* p, std::uint32_t) {
  const std::uint8_t weight = cibb_ != nullptr
                                  ? cibb_->GetOption(Cib::Cibb::Option::kHoverWeight)
                                  : static_cast<std::uint8_t>(CharaMainStatusController::kDefaultHoverWeight);
  mainStatus_.SetHoverTarget(F32(p, 4), weight);
  return 1;
}

std::uint32_t CharaActor::OnColorCommand(const std::uint8_t* p, std::uint32_t) {
  const std::int32_t subKind = I32(p, 0);
  const std::int32_t value = I32(p, 4);
  const Vector zero{0.0f, 0.0f, 0.0f, 0.0f};
  const Vector one{1.0f, 1.0f, 1.0f, 1.0f};
  switch (subKind) {
    case 0:
      color_.SetChannelFade(CharaColorController::kClipFade, one, zero, CharaColorController::kMaskAlpha,
                            kHideFrames);
      return 1;
    case 1: {
      const std::uint8_t hidden = 0;
      SendEvent(kEventHidden, &hidden, sizeof hidden);
      return 1;
    }
    case 2:
      if (value >= kFirstIdleValue && value <= kLastIdleValue) {
        SetPendingIdleAction(value);
      } else {
        color_.SetChannelFade(CharaColorController::kClipFade, zero, one, CharaColorController::kMaskAll,
                              kUnhideFrames);
      }
      return 1;
    default:
      return 0;
  }
}

std::uint32_t CharaActor::OnAppearByMoving(const std::uint8_t* p, std::uint32_t) {
  if (I32(p, 0) != 0) return 0;
  const std::int32_t frames = I32(p, 4);
  const Vector position = Vec(p, 16);
  const Vector offset = Vec(p, 32);
  SetPosition(position);
  const Vector target{position.x + offset.x, position.y + offset.y, position.z + offset.z, 1.0f};
  move_.StartDisplacement(kDisplacementKind, target, frames);
  color_.SetChannelFade(CharaColorController::kClipFade, Vector{1.0f, 1.0f, 1.0f, F32(p, 8)},
                        Vector{1.0f, 1.0f, 1.0f, F32(p, 12)}, CharaColorController::kMaskAlphaFromStart,
                        frames);
  return 1;
}

std::uint32_t CharaActor::OnIdleName(const std::uint8_t* p, std::uint32_t) {
  const auto name = Name(p, 0);
  mainStatus_.SetNameOverride(0, "cbnm_id0", name.data());
  mainStatus_.Refresh(false);
  return 1;
}

std::uint32_t CharaActor::OnTurn(const std::uint8_t* p, std::uint32_t) {
  move_.StartTurn(F32(p, 0), true, U16(p, 8) == kTurnModeFlag, false);
  return 1;
}

std::uint32_t CharaActor::OnTurnAndWait(const std::uint8_t* p, std::uint32_t) {
  move_.StartTurn(F32(p, 0), true, U16(p, 8) == kTurnModeFlag, true);
  return 1;
}

std::uint32_t CharaActor::OnCancelTurn(const std::uint8_t*, std::uint32_t) {
  move_.CancelCommandTurn();
  return 1;
}

std::uint32_t CharaActor::OnTargetHeading(const std::uint8_t* p, std::uint32_t) {
  move_.SetTargetHeading(F32(p, 0));
  return 1;
}

std::uint32_t CharaActor::OnDestination(const std::uint8_t* p, std::uint32_t) {
  move_.SetDestination(Vec(p, 0));
  return 1;
}

std::uint32_t CharaActor::OnMoveEndMotion(const std::uint8_t* p, std::uint32_t) {
  const std::int32_t index = I32(p, 0);
  if (index == 0) return 0;
  move_.SetMoveEndMotion(index);
  return 1;
}

std::uint32_t CharaActor::OnStatusTicket(const std::uint8_t* p, std::uint32_t) {
  statusQueue_.SetTicket(I32(p, 0));
  return 1;
}

std::uint32_t CharaActor::OnPushStatus(const std::uint8_t* p, std::uint32_t) {
  statusQueue_.PushStatus(I32(p, 0));
  return 1;
}

std::uint32_t CharaActor::OnPushStance(const std::uint8_t* p, std::uint32_t) {
  statusQueue_.PushStance(I32(p, 0));
  statusQueue_.PushPose(U16(p, 4));
  statusQueue_.PushMove(U16(p, 6));
  return 1;
}

std::uint32_t CharaActor::OnPushPoseTable(const std::uint8_t* p, std::uint32_t size) {
  // The queue checks the record against the size.
  statusQueue_.PushPoseTable(p, size);
  return 1;
}

std::uint32_t CharaActor::OnMainStatus(const std::uint8_t* p, std::uint32_t) {
  return static_cast<std::uint32_t>(mainStatus_.SetMainStatus(I32(p, 0)));
}

std::uint32_t CharaActor::OnSubStatus(const std::uint8_t* p, std::uint32_t) {
  subStatus_.SetSubStatus(I32(p, 0));
  return 1;
}

std::uint32_t CharaActor::OnConditionsRefresh(const std::uint8_t* p, std::uint32_t) {
  std::array<std::uint16_t, CharaConditionController::kConditionCount> ids{};
  for (std::uint32_t i = 0; i < ids.size(); ++i) ids[i] = U16(p, i * 2);
  condition_.SetConditions(ids, true);
  return 1;
}

std::uint32_t CharaActor::OnConditions(const std::uint8_t* p, std::uint32_t) {
  std::array<std::uint16_t, CharaConditionController::kConditionCount> ids{};
  for (std::uint32_t i = 0; i < ids.size(); ++i) ids[i] = U16(p, i * 2);
  condition_.SetConditions(ids, false);
  return 1;
}

std::uint32_t CharaActor::OnConditionEnabled(const std::uint8_t* p, std::uint32_t) {
  condition_.SetEnabled(p[0] != 0);
  return 1;
}

std::uint32_t CharaActor::OnMoveFreeze(const std::uint8_t* p, std::uint32_t) {
  moveFreeze_ = p[0];
  return 1;
}

std::uint32_t CharaActor::OnSound(const std::uint8_t* p, std::uint32_t) {
  PlayCharaSound(2, I32(p, 0), -1, false);
  return 1;
}

void CharaActor::PlayCharaSound(std::int32_t kind, std::int32_t index, std::int32_t locator, bool hold) {
  static constexpr std::int32_t kWeaponKindA = 7;
  static constexpr std::int32_t kWeaponKindB = 8;
  static constexpr std::int32_t kFallbackOffset = 3;
  if (!IsEnabled() && !IsFocusActor()) return;
  if (kind == kWeaponKindA || kind == kWeaponKindB) {
    if (weapons_.PlayWeaponSound(kind == kWeaponKindA ? 0 : 1, index)) return;
    kind -= kFallbackOffset;
  }
  sound_.PlaySound(kind, index, locator,
                   hold ? CharaSoundController::kHeldChannel : CharaSoundController::kOneShot);
}

}  // namespace Application::Scene::Actor::Chara::Core
