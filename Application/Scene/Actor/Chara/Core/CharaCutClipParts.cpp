#include "Application/Scene/Actor/Chara/Core/CharaCutClipParts.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaCutServices.h"
#include "Application/Scene/Actor/Chara/Core/CharaModelDrawable.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

// The wave service takes hundredths.
constexpr float kWaveRateUnit = 100.0f;
// The IK request's six limits: four joint limits, then two offsets.
constexpr std::size_t kJointLimitCount = 4;
constexpr std::size_t kJointOffsetCount = 2;
// The node-group mask's width.
constexpr std::uint32_t kNodeGroupCount = 32;

// A single appearance field named by its appearance attribute number.
struct AppearanceField {
  bool valid = false;
  std::uint32_t kind = 0;
  std::uint32_t index = 0;
};
struct AttributeRange {
  std::int32_t first, last;
  std::uint32_t kind, index;
};
// Whole fields only: a value for a part of a field (hair, face and colour
// parts) would overwrite the field's other parts.
constexpr AttributeRange kWholeFields[] = {
    {6, 6, 0, 0}, {7, 7, 0, 1}, {24, 24, 0, 5}, {25, 31, 1, 0}, {32, 37, 2, 0}, {38, 46, 3, 0},
};

AppearanceField DecodeAppearanceSelector(std::int32_t selector) {
  for (const AttributeRange& range : kWholeFields) {
    if (selector >= range.first && selector <= range.last)
      return {true, range.kind, range.index + static_cast<std::uint32_t>(selector - range.first)};
  }
  return {};
}

}  // namespace

// Only CharaActor derives from this class.
CharaActor* CharaCutClipParts::Self() {
  return static_cast<CharaActor*>(this);
}
const CharaActor* CharaCutClipParts::Self() const {
  return static_cast<const CharaActor*>(this);
}

void CharaCutClipParts::SetPosition(const Vector& position, bool settle) {
  SetCutPosition(Self(), position, settle);
}
void CharaCutClipParts::SetRotation(const Vector& rotation, bool settle) {
  SetCutHeading(Self(), rotation, settle);
}
void CharaCutClipParts::ApplyIKTargetLimit(const Cut::Clip::IKLimitRequest& request) {
  if (request.setup.empty() || request.target.empty()) return;
  JointLimitEntry entry;
  entry.group = request.setup;
  entry.joint = request.target;
  std::copy_n(request.limits, kJointLimitCount, entry.limits);
  std::copy_n(request.limits + kJointLimitCount, kJointOffsetCount, entry.offsets);
  entry.items.reserve(request.entries.size());
  for (const Cut::Clip::IKLimitRequest::Entry& node : request.entries) {
    JointLimitItem item;
    item.name = node.node;
    std::copy(std::begin(node.vectors), std::end(node.vectors), item.values);
    entry.items.push_back(std::move(item));
  }
  Self()->GetJointLimits().UpdateSet(entry);
}
void CharaCutClipParts::SetPhysicsDrawList(const Cut::Clip::PhysicsDrawRequest& request) {
  physicsDraw_.push_back(request);
}
void CharaCutClipParts::EndPhysicsDraw(std::int32_t frame) {
  physicsDraw_.erase(
      std::remove_if(physicsDraw_.begin(), physicsDraw_.end(),
                     [frame](const Cut::Clip::PhysicsDrawRequest& held) { return held.frame == frame; }),
      physicsDraw_.end());
}

void CharaCutClipParts::ScaleToPreset(std::int32_t index, std::uint32_t duration) {
  if (index >= 0)
    Chara::Core::ScaleToPreset(Self(), static_cast<std::uint32_t>(index), static_cast<float>(duration));
}
void CharaCutClipParts::ScaleTo(const Vector& factor, std::uint32_t duration, bool alternate) {
  Chara::Core::ScaleTo(Self(), factor, static_cast<float>(duration), alternate);
}
void CharaCutClipParts::ResetScale(std::uint32_t duration) {
  ScaleToCibbScale(Self(), static_cast<float>(duration));
}
void CharaCutClipParts::PlayShapeAnimation(const char* name, float weight, std::int32_t option) {
  Chara::Core::PlayShapeAnimation(Self(), name, weight, option);
}
void CharaCutClipParts::SetNodeGroupVisible(std::uint8_t group, bool visible) {
  const std::uint32_t bit = 1u << (group % kNodeGroupCount);
  nodeGroupMask_ = visible ? nodeGroupMask_ & ~bit : nodeGroupMask_ | bit;
}
void CharaCutClipParts::SetVisualVariant(std::int32_t first, std::int32_t second) {
  const AppearanceField field = DecodeAppearanceSelector(first);
  if (field.valid) SetCutAppearanceField(Self(), field.kind, field.index, second);
}
void CharaCutClipParts::StartColorFade(const Vector& from, const Vector& to, std::int32_t mode,
                                       float frames) {
  Chara::Core::StartColorFade(Self(), from, to, static_cast<std::uint32_t>(mode),
                              static_cast<std::int32_t>(frames));
}
// The clip's value is a hide flag: zero shows the attribute.
void CharaCutClipParts::SetAttributeVisible(const char* name, std::int32_t value) {
  CharaModelDrawable(Self()->GetModelObject()).SetAttributeVisible(name, value == 0);
}
void CharaCutClipParts::RefreshAttributes() {
  CharaModelDrawable(Self()->GetModelObject()).CommitAttributes();
}
void CharaCutClipParts::SetShadowSwitchA(bool on) {
  Self()->SetShadowSwitch(0, on);
}
void CharaCutClipParts::SetShadowSwitchB(bool on) {
  Self()->SetShadowSwitch(1, on);
}
void CharaCutClipParts::SetShadowSwitchC(bool on) {
  Self()->SetShadowSwitch(2, on);
}
void CharaCutClipParts::SetShadowSwitchD(bool on) {
  Self()->SetShadowSwitch(3, on);
}
void CharaCutClipParts::SetLightExcluded(bool excluded) {
  SetLightActorSwitch(Self(), excluded);
}

void CharaCutClipParts::SetBlinkMode(std::int32_t mode) {
  RequestBlinkMode(Self(), mode);
}
void CharaCutClipParts::SetLipSyncMode(std::int32_t mode, std::int32_t value) {
  RequestLipSync(Self(), mode, value);
}
void CharaCutClipParts::SuppressBlink(std::int32_t frames) {
  Chara::Core::SuppressBlink(Self(), static_cast<float>(frames));
}
void CharaCutClipParts::SuppressLipSync(std::int32_t frames) {
  Chara::Core::SuppressLipSync(Self(), static_cast<float>(frames));
}
void CharaCutClipParts::SetFacialPose(const char* name, std::uint32_t a, std::uint32_t b, std::int32_t slot) {
  Chara::Core::SetFacialPose(Self(), name, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), slot);
}
void CharaCutClipParts::StartAutoWave(float rate) {
  Chara::Core::StartAutoWave(Self(), static_cast<std::int32_t>(std::lround(rate * kWaveRateUnit)));
}
void CharaCutClipParts::EndAutoWave(std::int32_t mode) {
  Chara::Core::EndAutoWave(Self(), mode != 0);
}
void CharaCutClipParts::PlayAdditiveMotion(const char* name, std::int32_t) {
  CharaActor* self = Self();
  if (name == nullptr || !IsCutMotionReady(self)) return;
  CharaSchEffectData& data = self->GetSchEffectData();
  if (data.AllowsAdditiveMotion()) (void)data.RequestAdditiveMotion(name);
}
void CharaCutClipParts::ResetBodyPart(const char* part) {
  CharaActor* self = Self();
  if (part == nullptr || !IsCutMotionReady(self)) return;
  FadePhysicsChain(self, part, true);
}
void CharaCutClipParts::StartQueuedAction(std::int32_t) {
  StartNqAction(Self(), nullptr);
}
void CharaCutClipParts::EndQueuedAction(std::int32_t) {
  EndNqAction(Self(), nullptr);
}

void CharaCutClipParts::SelectAction(const Vfx::VfxTalmereParameter& parameter, const char* action) {
  Chara::Core::SelectAction(Self(), action, parameter.GetEffectValue(), parameter.GetStateValue(), 0);
}
void CharaCutClipParts::SelectAttackAction(const Vfx::VfxTalmereParameter&) {
  Chara::Core::SelectAttackAction(Self(), nullptr);
}
void CharaCutClipParts::SelectDamageAction(const Vfx::VfxTalmereParameter&) {
  Chara::Core::SelectDamageAction(Self(), nullptr);
}
void CharaCutClipParts::KickSubStatusSchedule(const Vfx::VfxTalmereParameter& parameter) {
  Chara::Core::KickSubStatusSchedule(Self(), parameter.GetStateValue(), 0);
}
void CharaCutClipParts::EnterActionLog(const Vfx::VfxTalmereParameter& parameter) {
  // The caster is the parameter's caster record, else its action block's.
  const Vfx::ParameterRecord caster = parameter.GetCaster();
  const std::uint32_t casterId =
      caster.kind != Vfx::ParameterKey::kNone ? caster.targetId : parameter.GetActionBlock().casterId;
  Chara::Core::EnterActionLog(Self(), casterId, parameter.GetActionResult());
}
void CharaCutClipParts::SetMainStatusDummy(std::int32_t status) {
  Chara::Core::SetMainStatusDummy(Self(), static_cast<std::uint32_t>(status));
}
void CharaCutClipParts::StopClientMovement(std::int32_t argument) {
  Chara::Core::StopClientMovement(Self(), static_cast<float>(argument));
}
void CharaCutClipParts::StopServerMovement(std::int32_t argument) {
  Chara::Core::StopServerMovement(Self(), static_cast<float>(argument));
}
void CharaCutClipParts::PlayActionSound(std::int32_t kind, std::int32_t index, std::int32_t variant,
                                        bool flag) {
  PlayCutCharaSound(Self(), kind, index, variant, flag);
}

std::int32_t CharaCutClipParts::GetAppearanceNumber(std::int32_t) const {
  return GetActorNumber(Self());
}
std::int32_t CharaCutClipParts::GetCharacterCategory() const {
  return GetActorCategory(Self()).bodyCategory;
}
std::int32_t CharaCutClipParts::GetBodyCategory() const {
  return GetActorCategory(Self()).visualKind;
}

void CharaCutClipParts::SetLookAtNode(std::int32_t channel, bool, bool, float weight,
                                      YORB::Ulka::Engine::Fw::SceneObject::Actor* target, const char* node,
                                      const Vector& offset) {
  LookAtCutLocator(Self(), channel, dynamic_cast<const CharaActor*>(target), node, weight, offset);
}
void CharaCutClipParts::SetLookAtAngles(std::int32_t channel, bool, bool, float weight, float first,
                                        float second) {
  LookAtCutDirection(Self(), channel, first, second, weight);
}
void CharaCutClipParts::SetLookAtPoint(std::int32_t channel, bool, bool, float weight, const Vector& point) {
  LookAtCutPoint(Self(), channel, point, weight);
}
void CharaCutClipParts::SetLookAtSuppressed(std::int32_t channel, bool suppressed) {
  SetLookAtHold(Self(), channel, suppressed);
}
void CharaCutClipParts::DrawAttention(std::uint16_t nearTerm, std::uint16_t basePriority,
                                      std::uint16_t fallOff, std::uint16_t hold, std::uint16_t spread,
                                      const char* node, const Vector& offset) {
  AttentionParameters parameters;
  parameters.offset = static_cast<std::int16_t>(nearTerm);
  parameters.base = static_cast<std::int16_t>(basePriority);
  parameters.falloff = static_cast<std::int16_t>(fallOff);
  parameters.decay = static_cast<std::int16_t>(hold);
  parameters.waitRange = static_cast<std::int16_t>(spread);
  parameters.locator = node;
  parameters.offsetVector = offset;
  Chara::Core::DrawAttention(Self(), parameters);
}

std::uint8_t CharaCutClipParts::PlayMotion(const char* name, const Cut::Clip::MotionPlayRecord& record) {
  CharaClipPlayRecord play;
  play.speed = record.speed;
  play.startOffset = static_cast<std::int32_t>(record.startOffset);
  play.blendIn = record.blendIn;
  play.blendOut = record.blendOut;
  play.loopCount = record.loop;
  return Self()->GetMotion().PlayClip(name, play);
}

void CharaCutClipParts::StopMotion(std::uint8_t handle, bool force) {
  Self()->GetMotion().StopClip(handle, force);
}

bool CharaCutClipParts::HasPendingState() const {
  return IsCutStatePending(Self());
}
void CharaCutClipParts::SetPendingState(bool) {}
bool CharaCutClipParts::IsReady() const {
  return IsCutBindReady(Self());
}
bool CharaCutClipParts::AreResourcesReady() const {
  return AreCutResourcesReady(Self());
}
bool CharaCutClipParts::IsMotionReady() const {
  return IsCutMotionReady(Self());
}

std::int32_t CharaCutClipParts::GetMainTargetId() const {
  return Self()->GetTargetMotion().GetTarget();
}

YORB::Ulka::Engine::Fw::SceneObject::Actor* CharaCutClipParts::FindTargetActor(std::uint32_t id) {
  TalmereActorContainer* container = Self()->GetContainer();
  return container != nullptr ? container->FindActor(id) : nullptr;
}

Cut::Clip::IActionSchedule* CharaCutClipParts::StartActionSchedule(
    std::int32_t mainTargetId, const Cut::Clip::ActionScheduleResource& resource,
    const Vfx::VfxTalmereParameter& parameter) {
  TalmereSchEffectController* controller = Self()->GetSchEffectController();
  if (controller == nullptr || !resource) return nullptr;
  // The scene world's schedule look-up answers resource nodes.
  auto* node = static_cast<TalmereSchEffectController::ResourceNode*>(const_cast<void*>(resource.resource));
  return controller->StartActionSchedule(mainTargetId, node, parameter);
}

}  // namespace Application::Scene::Actor::Chara::Core
