#include "src/Cut/Plugins/Actor/MovementClips.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Cut/Plugins/Curves/ClipMath.h"
#include "src/Cut/Plugins/Listeners/ClipListeners.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Scheduler::CutData;
using Scheduler::ClipParameter;
using Scheduler::HoldMode;

namespace {
float F32(const std::uint8_t* at) {
  float value = 0.0f;
  std::memcpy(&value, at, sizeof(value));
  return value;
}
float& Component(Math::Vector& v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float Length3(const Math::Vector& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
Math::Vector Normalized3(const Math::Vector& v) {
  const float length = Length3(v);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, v.w};
  return {v.x / length, v.y / length, v.z / length, v.w};
}
Math::Vector Cross3(const Math::Vector& a, const Math::Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
float Dot3(const Math::Vector& a, const Math::Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
}  // namespace

ScheduleTransform ReadScheduleTransform(ICutCharacterListener& listener, IClip* clip, IScheduleActor* actor,
                                        const Scheduler::Scheduler& scheduler) {
  Math::Vector t, r, s;
  listener.GetTranslation(&t, clip, actor);
  listener.GetRotation(&r, clip, actor);
  listener.GetScale(&s, clip, actor);
  const Math::Matrix world = Compose(s, r, t);
  const Math::Matrix root =
      Product(Rotation(scheduler.GetRootRotation()), Translation(scheduler.GetRootPosition()));
  Math::Matrix inverse;
  root.InverseAffine(inverse);
  const Math::Matrix local = Product(world, inverse);
  ScheduleTransform out;
  out.translation = TranslationRow(local);
  out.rotation = Angles(local);
  out.scale = s;
  return out;
}

bool UsesRootTransform(const Scheduler::Scheduler& scheduler, const IScheduleActor& actor) {
  return scheduler.IsActorEnabled(actor.GetAttribute());
}

float WrapAngle(float angle) {
  const float half = angle >= 0.0f ? kPi : -kPi;
  return angle - std::trunc((angle + half) / (2.0f * kPi)) * (2.0f * kPi);
}

// SetPosClip ------------------------------------------------------------------

void SetPosClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if (!IsComplete() || character == nullptr || actor == nullptr || !actor->HasSceneObject()) return;
  Math::Vector values[3];
  character->GetTranslation(&values[0], this, actor);
  character->GetRotation(&values[1], this, actor);
  character->GetScale(&values[2], this, actor);
  constexpr std::size_t kValues = 16;
  constexpr std::size_t kEnables[3] = {52, 56, 60};
  for (int group = 0; group < 3; ++group) {
    for (int i = 0; i < 3; ++i) {
      if (data_[kEnables[group] + i] != 0)
        Component(values[group], i) = F32(data_ + kValues + 12 * group + 4 * i);
    }
  }
  if (UsesRootTransform(*parameter.scheduler, *actor)) {
    // Only the enabled translation components move with the root.
    Math::Vector position = parameter.scheduler->GetRootPosition();
    for (int i = 0; i < 3; ++i) {
      if (data_[kEnables[0] + i] == 0) Component(position, i) = 0.0f;
    }
    character->ComposeTransform(this, actor, parameter.scheduler->GetRootRotation(), position, values[2],
                                values[1], values[0]);
  }
  character->SetTranslation(this, actor, values[0], true);
  character->SetRotation(this, actor, values[1]);
  character->SetScale(this, actor, values[2]);
  character->ResetPhysics(this, actor, nullptr, 0);
}

// MovePosClip -----------------------------------------------------------------

float MovePosClip::Value(std::size_t offset) const {
  return F32(data_ + offset);
}

std::int32_t MovePosClip::GetEndFrame() const {
  return IsComplete() ? CutData::I32(data_ + 16) : GetStartFrame();
}

void MovePosClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!IsComplete()) {
    SetFinishRequest(true);
    return;
  }
  ratio_.OpenCurveTable(parameter.scheduler, CutData::U16(data_ + 20));
  actor_ = parameter.GetActor(GetActorIndex());
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (character == nullptr || actor_ == nullptr || !actor_->HasSceneObject()) return;
  const ScheduleTransform start = ReadScheduleTransform(*character, this, actor_, *parameter.scheduler);
  const Math::Vector starts[3] = {start.translation, start.rotation, start.scale};
  const bool absolute = data_[69] != 0;
  for (int group = 0; group < 3; ++group) {
    for (int i = 0; i < 3; ++i) {
      const int c = 3 * group + i;
      start_[c] = Component(const_cast<Math::Vector&>(starts[group]), i);
      const float value = Value(24 + 4 * static_cast<std::size_t>(c));
      delta_[c] = (group == 2 || absolute) ? value - start_[c] : value;
    }
  }
  if (!absolute && data_[70] != 0) {
    // The offset is given in the actor's own frame.
    Math::Vector rotation;
    character->GetRotation(&rotation, this, actor_);
    const Math::Vector moved = TransformPoint(Rotation(rotation), {delta_[0], delta_[1], delta_[2], 1.0f});
    delta_[0] = moved.x;
    delta_[1] = moved.y;
    delta_[2] = moved.z;
  }
  std::copy(std::begin(start_), std::end(start_), std::begin(current_));
}

void MovePosClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (!IsComplete() || character == nullptr || actor_ == nullptr || !actor_->HasSceneObject()) return;
  const float x = static_cast<float>(GetLocalTime()) / static_cast<float>(parameter.GetTicksPerFrame());
  float h = 0.0f;
  if (!ratio_.Sample("MoveRatio", "tx", x, &h)) {
    // Without a ratio curve the move runs evenly over the clip's length.
    const std::int32_t length = GetEndFrame() - GetStartFrame();
    h = length > 0 ? std::clamp(static_cast<float>(GetLocalTime()) / static_cast<float>(length), 0.0f, 1.0f)
                   : 1.0f;
  }
  for (int c = 0; c < 9; ++c) {
    if (Enabled(c)) current_[c] = delta_[c] * h + start_[c];
  }
  if (data_[71] != 0) {
    const Math::Vector d = Normalized3({delta_[0], delta_[1], delta_[2], 1.0f});
    current_[4] = WrapAngle(std::atan2(d.x, d.z));
    if (data_[72] == 0) current_[3] = WrapAngle(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  }
  Math::Vector translation{current_[0], current_[1], current_[2], 1.0f};
  Math::Vector rotation{current_[3], current_[4], current_[5], 1.0f};
  const Math::Vector scale{current_[6], current_[7], current_[8], 1.0f};
  if (UsesRootTransform(*parameter.scheduler, *actor_)) {
    character->ComposeTransform(this, actor_, parameter.scheduler->GetRootRotation(),
                                parameter.scheduler->GetRootPosition(), scale, rotation, translation);
  }
  const auto any = [&](int group) {
    return Enabled(3 * group) || Enabled(3 * group + 1) || Enabled(3 * group + 2);
  };
  if (any(0)) character->SetTranslation(this, actor_, translation, false);
  if (any(1)) character->SetRotation(this, actor_, rotation);
  if (any(2)) character->SetScale(this, actor_, scale);
}

void MovePosClip::OnFinish(const ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  ratio_.Close();
}

// AutoMoveClip ----------------------------------------------------------------

Math::Vector AutoMoveClip::Point(std::int32_t index) const {
  const CurveList* track = trace_.FindTrack("TracePoint");
  const float t = static_cast<float>(index);
  Math::Vector point{0.0f, 0.0f, 0.0f, 1.0f};
  CurveSource::Sample(track, "tx", t, &point.x);
  CurveSource::Sample(track, "ty", t, &point.y);
  CurveSource::Sample(track, "tz", t, &point.z);
  return point;
}

void AutoMoveClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!IsComplete()) {
    SetFinishRequest(true);
    return;
  }
  actor_ = parameter.GetActor(GetActorIndex());
  if (actor_ == nullptr || !actor_->HasSceneObject()) return;
  trace_.OpenCurveTable(parameter.scheduler, CutData::U16(data_ + 34));
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (character == nullptr) return;
  current_ = ReadScheduleTransform(*character, this, actor_, *parameter.scheduler);
  if (data_[32] != 0) {
    pointIndex_ = 0;
  } else {
    pointIndex_ = 1;
    current_.translation = Point(0);
  }
  target_ = Point(pointIndex_);
  countdown_ = 0;
  SetHoldMode(static_cast<std::int32_t>(HoldMode::kRunPastEnd));
}

void AutoMoveClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (!IsComplete() || character == nullptr || actor_ == nullptr || !actor_->HasSceneObject()) return;
  const float v = F32(data_ + 24) * kSpeedUnit;
  const float m = F32(data_ + 28) * kTurnUnit;
  const std::int32_t count = CutData::I32(data_ + 20);

  Math::Vector forward = Normalized3(TransformPoint(Rotation(current_.rotation), {0.0f, 0.0f, 1.0f, 1.0f}));
  const Math::Vector dir{target_.x - current_.translation.x, target_.y - current_.translation.y,
                         target_.z - current_.translation.z, 0.0f};
  const float dist = Length3(dir);
  Math::Vector dirN = Normalized3(dir);
  if (dist >= -1e-7f && dist <= 1e-7f) {
    ++pointIndex_;
    countdown_ = 0;
    target_ = Point(pointIndex_);
  } else {
    if (dist <= 20.0f * v && countdown_ == 0 && v != 0.0f) {
      countdown_ = std::max(static_cast<std::int32_t>(dist / v), 1);
    }
    if (countdown_ != 0 && --countdown_ == 0) {
      ++pointIndex_;
      target_ = Point(pointIndex_);
    }
    current_.translation.x += forward.x * v;
    current_.translation.z += forward.z * v;
    if (data_[33] != 0) {
      current_.translation.y += dirN.y * v;
      dirN.y = 0.0f;
      forward.y = 0.0f;
      dirN = Normalized3(dirN);
      forward = Normalized3(forward);
    } else {
      current_.translation.y += forward.y * v;
    }
    const float c = Dot3(forward, dirN);
    if (c < 0.99f) {
      const float angle = std::min(std::acos(std::min(c, 1.0f)), m);
      Math::Vector axis = Cross3(forward, dirN);
      for (int i = 0; i < 3; ++i) {
        float& a = Component(axis, i);
        if (a >= -1e-8f && a <= 1e-8f) a = 0.0f;
      }
      if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) {
        // Facing away: turn about an axis across the direction.
        axis = Cross3(Normalized3(Cross3({0.0f, 1.0f, 0.0f, 0.0f}, dirN)), dirN);
      }
      axis = Normalized3(axis);
      Math::Matrix turn;
      turn.SetRotationAxis(axis, angle);
      current_.rotation = Angles(Product(Rotation(current_.rotation), turn));
    }
    Math::Vector translation = current_.translation;
    Math::Vector rotation = current_.rotation;
    const Math::Vector scale = current_.scale;
    if (UsesRootTransform(*parameter.scheduler, *actor_)) {
      character->ComposeTransform(this, actor_, parameter.scheduler->GetRootRotation(),
                                  parameter.scheduler->GetRootPosition(), scale, rotation, translation);
    }
    character->SetTranslation(this, actor_, translation, true);
    character->SetRotation(this, actor_, rotation);
    character->SetScale(this, actor_, scale);
  }
  SetHoldMode(static_cast<std::int32_t>(pointIndex_ == count ? HoldMode::kNormal : HoldMode::kRunPastEnd));
}

void AutoMoveClip::OnFinish(const ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  trace_.Close();
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
