#include "Application/Scene/Cut/Clip/Direction/CurveClips.h"

#include <algorithm>

#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Listeners/ICutCameraListener.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

namespace Math = YORB::Ulka::Engine::Math;

constexpr std::size_t kMoveCount = 16, kMoveKind = 20, kMoveOption = 22, kHasTarget = 24, kMoveTarget = 28,
                      kMoveSpeed = 32, kFromCurrent = 36, kMoveResource = 38;
constexpr std::size_t kOffsetEnd = 20, kOffsetTarget = 24, kOffsetResource = 28;
const Math::Vector kNoOffset{0.0f, 0.0f, 0.0f, 1.0f};

YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* CharacterListenerOf(const Sch::ClipBase& clip) {
  const auto* holder = clip.GetListenerHolder();
  return holder != nullptr ? holder->GetCharacterListener() : nullptr;
}

// The curves' (tx, ty, tz, 1) at the frame; absent channels give 0.
Math::Vector SamplePoint(const YORB::Ulka::Engine::Cut::Plugins::CurveSource& curves, const char* track,
                         float frame) {
  Math::Vector point{0.0f, 0.0f, 0.0f, 1.0f};
  if (!curves.IsOpen()) return point;
  curves.Sample(track, "tx", frame, &point.x);
  curves.Sample(track, "ty", frame, &point.y);
  curves.Sample(track, "tz", frame, &point.z);
  return point;
}

}  // namespace

// TalmereAutoMoveClip ----------------------------------------------------------

std::int32_t TalmereAutoMoveClip::PointCount() const {
  return std::clamp(Field<std::int32_t>(kMoveCount), 0, kMaxPoints);
}

Math::Vector TalmereAutoMoveClip::Point(const Sch::ClipParameter& parameter, std::int32_t i) {
  Math::Vector point = SamplePoint(curves_, kTrack, static_cast<float>(i));
  Sch::IScheduleActor* actor = GetCutActor(parameter);
  auto* listener = CharacterListenerOf(*this);
  if (actor != nullptr && listener != nullptr && parameter.scheduler != nullptr &&
      Sch::Scheduler::IsPlacedAtOrigin(Sch::Scheduler::GetPlacementWord(*actor))) {
    Math::Vector rotation{0.0f, 0.0f, 0.0f, 0.0f};
    listener->ComposeTransform(this, actor, parameter.scheduler->GetRootRotation(),
                               parameter.scheduler->GetRootPosition(), {1.0f, 1.0f, 1.0f, 1.0f}, rotation,
                               point);
  }
  return point;
}

void TalmereAutoMoveClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  IDirectionCharacter* character = GetCharacter(parameter);
  if (CharacterListenerOf(*this) == nullptr || character == nullptr || parameter.scheduler == nullptr) return;
  curves_.OpenLocal(parameter.scheduler, Field<std::uint16_t>(kMoveResource));
  MovePath path;
  const std::int32_t count = PointCount();
  path.points.reserve(static_cast<std::size_t>(count));
  const bool fromCurrent = Field<std::uint16_t>(kFromCurrent) != 0;
  std::int32_t first = 0;
  if (fromCurrent && count > 0) {
    path.points.push_back(character->GetPosition());
    first = 1;
  }
  for (std::int32_t i = first; i < count; ++i) path.points.push_back(Point(parameter, i));
  path.moveKind = Field<std::uint16_t>(kMoveKind) + 1;
  path.speed = Field<float>(kMoveSpeed);
  path.target = Field<std::int32_t>(kHasTarget) != 0 ? Field<std::int32_t>(kMoveTarget) : -1;
  path.option = Field<std::uint16_t>(kMoveOption) != 0;
  path.absolute = !fromCurrent;
  character->StartMove(path);
  SetHoldMode(kWaitRunOn);
}

void TalmereAutoMoveClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  IDirectionCharacter* character = GetCharacter(parameter);
  if (CharacterListenerOf(*this) == nullptr || character == nullptr) return;
  if (GetFinishRequest()) {
    character->StopMove();
    SetHoldMode(kWaitNone);
  } else if (HasPendingRequest(parameter.scheduler)) {
    // Skipped while walking: the character goes to the path's last point at once.
    const Math::Vector last = Point(parameter, std::max(PointCount() - 1, 0));
    character->StopMove();
    character->PlaceAt(last);
    SetHoldMode(kWaitNone);
  } else {
    SetHoldMode(character->IsMoving() ? kWaitRunOn : kWaitNone);
  }
}

void TalmereAutoMoveClip::OnFinish(const Sch::ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  curves_.Close();
}

// TalmereCameraOffsetClip ------------------------------------------------------

std::int32_t TalmereCameraOffsetClip::GetEndFrame() const {
  return Field<std::int32_t>(kOffsetEnd);
}

ICameraOffsetTarget* TalmereCameraOffsetClip::Target() const {
  const auto* holder = GetListenerHolder();
  return holder != nullptr ? dynamic_cast<ICameraOffsetTarget*>(holder->GetCameraListener()) : nullptr;
}

void TalmereCameraOffsetClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (GetDirection(parameter) == nullptr || parameter.scheduler == nullptr) return;
  curves_.OpenLocal(parameter.scheduler, Field<std::uint16_t>(kOffsetResource));
}

void TalmereCameraOffsetClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  const std::int32_t ticksPerFrame = parameter.GetTicksPerFrame();
  const float t =
      ticksPerFrame > 0 ? static_cast<float>(GetLocalTime()) / static_cast<float>(ticksPerFrame) : 0.0f;
  const Math::Vector offset = SamplePoint(curves_, kTrack, t);
  ICameraOffsetTarget* target = Target();
  if (target == nullptr) return;
  Math::Vector position = kNoOffset;
  Math::Vector rotation = kNoOffset;
  switch (Field<std::uint8_t>(kOffsetTarget)) {
    case kBoth:
      position = offset;
      rotation = offset;
      break;
    case kPosition:
      position = offset;
      break;
    case kRotation:
      rotation = offset;
      break;
    default:
      break;
  }
  target->SetOffset(position, rotation);
}

void TalmereCameraOffsetClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  if (ICameraOffsetTarget* target = Target()) target->SetOffset(kNoOffset, kNoOffset);
}

void TalmereCameraOffsetClip::OnFinish(const Sch::ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  curves_.Close();
}

}  // namespace Application::Scene::Cut::Clip
