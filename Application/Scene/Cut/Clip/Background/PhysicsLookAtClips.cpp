#include "Application/Scene/Cut/Clip/Background/PhysicsLookAtClips.h"

#include <cstddef>

#include "Application/Scene/Cut/Clip/Background/ClipRecordFields.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Cut::Clip {

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
using Vector = YORB::Ulka::Engine::Math::Vector;
using SceneActor = YORB::Ulka::Engine::Fw::SceneObject::Actor;

constexpr std::int32_t kChannels = 2;
constexpr float kDegrees = 180.0f;

using Fields::Field;
using Fields::StringOf;

// The bound object when it is a character with look-at channels.
template <class Clip>
ICharaLookAt* LookAtOf(const Clip& clip, const Sch::ClipParameter& parameter) {
  SceneActor* object = clip.GetBoundObject(parameter);
  if (dynamic_cast<Interfaces::ICharaActor*>(object) == nullptr) return nullptr;
  return dynamic_cast<ICharaLookAt*>(object);
}

// Physics look-at record.
constexpr std::size_t kActorTarget = offsetof(TalmerePhysicsLookAtClip_CLIP_DATA_HEADER, actorTarget);
static_assert(kActorTarget == 20);
constexpr std::size_t kChannel0 = offsetof(TalmerePhysicsLookAtClip_CLIP_DATA_HEADER, channel);
static_assert(kChannel0 == 21);
constexpr std::size_t kOption = offsetof(TalmerePhysicsLookAtClip_CLIP_DATA_HEADER, option);
static_assert(kOption == 23);
constexpr std::size_t kWeight = offsetof(TalmerePhysicsLookAtClip_CLIP_DATA_HEADER, weight);
static_assert(kWeight == 24);
constexpr std::size_t kMode = offsetof(TalmerePhysicsLookAtClip_CLIP_DATA_HEADER, mode);
static_assert(kMode == 28);
constexpr std::size_t kData = offsetof(TalmerePhysicsLookAtClip_CLIP_DATA_HEADER, modeData);
static_assert(kData == 32);
constexpr std::int32_t kModeNode = 0;
constexpr std::int32_t kModeAngles = 1;
constexpr std::int32_t kModePoint = 2;

// Ignore record.
constexpr std::size_t kIgnoreEnd = offsetof(TalmerePhysicsIgnoreLookAtClip_CLIP_DATA_HEADER, endFrame);
static_assert(kIgnoreEnd == 20);
constexpr std::size_t kIgnoreChannel0 = offsetof(TalmerePhysicsIgnoreLookAtClip_CLIP_DATA_HEADER, channel);
static_assert(kIgnoreChannel0 == 24);

// Attention record.
constexpr std::size_t kNear = offsetof(TalmereAttentionLookAtClip_CLIP_DATA_HEADER, nearTerm);
static_assert(kNear == 20);
constexpr std::size_t kBase = offsetof(TalmereAttentionLookAtClip_CLIP_DATA_HEADER, basePriority);
static_assert(kBase == 22);
constexpr std::size_t kFallOff = offsetof(TalmereAttentionLookAtClip_CLIP_DATA_HEADER, fallOff);
static_assert(kFallOff == 24);
constexpr std::size_t kHold = offsetof(TalmereAttentionLookAtClip_CLIP_DATA_HEADER, hold);
static_assert(kHold == 26);
constexpr std::size_t kSpread = offsetof(TalmereAttentionLookAtClip_CLIP_DATA_HEADER, spread);
static_assert(kSpread == 28);
constexpr std::size_t kNodeName = offsetof(TalmereAttentionLookAtClip_CLIP_DATA_HEADER, nodeName);
static_assert(kNodeName == 40);
constexpr std::size_t kNodeOffset = offsetof(TalmereAttentionLookAtClip_CLIP_DATA_HEADER, offset);
static_assert(kNodeOffset == 44);

}  // namespace

void TalmerePhysicsLookAtClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetCutManager(parameter) == nullptr) return;
  ICharaLookAt* lookAt = LookAtOf(*this, parameter);
  if (lookAt == nullptr) return;
  const bool actorTarget = Field<std::uint8_t>(*this, kActorTarget, 0) != 0;
  const bool option = Field<std::uint8_t>(*this, kOption, 0) != 0;
  const float weight = Field<float>(*this, kWeight, 0.0f);
  const std::int32_t mode = Field<std::int32_t>(*this, kMode, -1);
  for (std::int32_t channel = 0; channel < kChannels; ++channel) {
    if (Field<std::uint8_t>(*this, kChannel0 + channel, 0) == 0) continue;
    if (mode == kModeNode) {
      SceneActor* target = nullptr;
      const char* node = nullptr;
      Vector offset{0.0f, 0.0f, 0.0f, 0.0f};
      if (actorTarget) {
        const std::int32_t index = Field<std::int32_t>(*this, kData, -1);
        if (index < 0) return;
        Sch::IScheduleActor* actor = parameter.GetActor(index);
        target = actor != nullptr && actor->HasSceneObject() ? actor->GetSceneObject() : nullptr;
        if (dynamic_cast<Interfaces::ICharaActor*>(target) == nullptr) return;
        node = StringOf(parameter, Field<std::int32_t>(*this, kData + 4, -1));
        offset = {Field<float>(*this, kData + 8, 0.0f), Field<float>(*this, kData + 12, 0.0f),
                  Field<float>(*this, kData + 16, 0.0f), 0.0f};
      }
      lookAt->SetLookAtNode(channel, actorTarget, option, weight, target, node, offset);
    } else if (mode == kModeAngles) {
      lookAt->SetLookAtAngles(channel, actorTarget, option, weight,
                              Field<float>(*this, kData, 0.0f) * kPi / kDegrees,
                              Field<float>(*this, kData + 4, 0.0f) * kPi / kDegrees);
    } else if (mode == kModePoint) {
      Vector point{Field<float>(*this, kData, 0.0f), Field<float>(*this, kData + 4, 0.0f),
                   Field<float>(*this, kData + 8, 0.0f), 1.0f};
      Sch::IScheduleActor* actor = GetCutActor(parameter);
      if (actor != nullptr && Sch::Scheduler::IsPlacedAtOrigin(Sch::Scheduler::GetPlacementWord(*actor))) {
        // Through the schedule's origin: rotated by its rotation, moved by its translation.
        YORB::Ulka::Engine::Math::Matrix origin;
        origin.SetRotation(parameter.scheduler->GetRootRotation());
        const Vector& at = parameter.scheduler->GetRootPosition();
        origin.m[3][0] = at.x;
        origin.m[3][1] = at.y;
        origin.m[3][2] = at.z;
        Vector moved;
        origin.Transform(moved, point);
        point = moved;
      }
      lookAt->SetLookAtPoint(channel, actorTarget, option, weight, point);
    } else {
      return;
    }
  }
}

void TalmerePhysicsIgnoreLookAtClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICharaLookAt* lookAt = LookAtOf(*this, parameter);
  if (lookAt == nullptr) return;
  for (std::int32_t channel = 0; channel < kChannels; ++channel) {
    if (Field<std::uint8_t>(*this, kIgnoreChannel0 + channel, 0) == 0) continue;
    suppressed_[channel] = true;
    lookAt->SetLookAtSuppressed(channel, true);
  }
}

void TalmerePhysicsIgnoreLookAtClip::OnExit(const ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  ICharaLookAt* lookAt = LookAtOf(*this, parameter);
  if (lookAt == nullptr) return;
  for (std::int32_t channel = 0; channel < kChannels; ++channel)
    if (suppressed_[channel]) lookAt->SetLookAtSuppressed(channel, false);
}

std::int32_t TalmerePhysicsIgnoreLookAtClip::GetEndFrame() const {
  return Field<std::int32_t>(*this, kIgnoreEnd, GetStartFrame());
}

std::uint16_t TalmereAttentionLookAtClip::PriorityAt(std::uint16_t nearTerm, std::uint16_t basePriority,
                                                     std::uint16_t fallOff, float distance) {
  const auto square = static_cast<std::uint16_t>(static_cast<std::int32_t>(distance * distance));
  const auto beyond = static_cast<std::uint16_t>(square - nearTerm);
  return static_cast<std::uint16_t>(basePriority - static_cast<std::uint16_t>(fallOff * beyond));
}

void TalmereAttentionLookAtClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetCutManager(parameter) == nullptr) return;
  ICharaLookAt* lookAt = LookAtOf(*this, parameter);
  if (lookAt == nullptr) return;
  const Vector offset{Field<float>(*this, kNodeOffset, 0.0f), Field<float>(*this, kNodeOffset + 4, 0.0f),
                      Field<float>(*this, kNodeOffset + 8, 0.0f), 0.0f};
  lookAt->DrawAttention(Field<std::uint16_t>(*this, kNear, 0), Field<std::uint16_t>(*this, kBase, 0),
                        Field<std::uint16_t>(*this, kFallOff, 0), Field<std::uint16_t>(*this, kHold, 0),
                        Field<std::uint16_t>(*this, kSpread, 0),
                        StringOf(parameter, Field<std::int32_t>(*this, kNodeName, -1)), offset);
}

}  // namespace Application::Scene::Cut::Clip
