#include "src/Cut/Plugins/Actor/TransformClip.h"

#include <algorithm>
#include <cmath>

#include "src/Cut/Plugins/Actor/MovementClips.h"
#include "src/Cut/Plugins/Curves/ClipMath.h"
#include "src/Cut/Plugins/Listeners/ClipListeners.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Scheduler::CutData;
using Scheduler::ClipParameter;

namespace {
Math::Vector Normalized3(const Math::Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, v.w};
  return {v.x / length, v.y / length, v.z / length, v.w};
}
Math::Vector Cross3(const Math::Vector& a, const Math::Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
bool IsZero3(const Math::Vector& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
}  // namespace

std::int32_t TransformClip::GetEndFrame() const {
  return IsComplete() ? CutData::I32(data_ + 16) : GetStartFrame();
}

float TransformClip::CurveLength() const {
  return static_cast<float>(CutData::I32(data_ + 28));
}

float TransformClip::GetStepRate() const {
  return scheduler_ != nullptr ? scheduler_->GetTimer().GetRate() : 1.0f;
}

float TransformClip::GetMoveTime() const {
  // A clip without length is at its end (no division by its zero length).
  // In 64 bits: end and start come from the data and their difference may
  // not fit 32 bits.
  const std::int64_t length = static_cast<std::int64_t>(GetEndFrame()) - GetStartFrame();
  const float r = length != 0
                      ? static_cast<float>(static_cast<double>(GetLocalTime()) / static_cast<double>(length))
                      : 1.0f;
  float x = r;
  curves_.Sample("MoveRatio", "tx", CurveLength() * r, &x);
  x = std::clamp(x, 0.0f, 1.0f);
  return CurveLength() * x;
}

Math::Vector TransformClip::PathPoint(float t) const {
  const CurveList* track = curves_.FindTrack("TransForm");
  Math::Vector p{0.0f, 0.0f, 0.0f, 1.0f};
  CurveSource::Sample(track, "tx", t, &p.x);
  CurveSource::Sample(track, "ty", t, &p.y);
  CurveSource::Sample(track, "tz", t, &p.z);
  return p;
}

Math::Vector TransformClip::InitialDirection(std::int32_t elapsed, std::int32_t ticksPerFrame) const {
  float step = GetStepRate() * static_cast<float>(ticksPerFrame) / kTicksPerCurveFrame;
  // A stopped timer would never move the scan on.
  if (!(step > 0.0f)) step = static_cast<float>(ticksPerFrame) / kTicksPerCurveFrame;
  const bool rotate = (Flags() & kRotateOffsetsFlag) != 0;
  const Math::Matrix turn = Rotation(startRotation_);
  const auto at = [&](float t) { return rotate ? TransformPoint(turn, PathPoint(t)) : PathPoint(t); };
  // Counted steps: a float frame stops growing once the step is below its
  // precision, and the curve length comes from the file. A path that does
  // not move within kDirectionScanSteps steps faces forward.
  const double first = static_cast<double>(elapsed) / kTicksPerCurveFrame;
  for (std::int32_t n = 0; n < kDirectionScanSteps; ++n) {
    const auto f = static_cast<float>(first + static_cast<double>(step) * n);
    if (!(f < CurveLength())) break;
    const Math::Vector a = at(f);
    const Math::Vector b = at(f + step);
    const Math::Vector d{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f};
    if (!IsZero3(d)) return Normalized3(d);
  }
  return {0.0f, 0.0f, 1.0f, 0.0f};
}

void TransformClip::FaceDirection(const Math::Vector& direction) {
  const Math::Matrix current = Rotation(rotation_);
  Math::Vector forward = Normalized3(TransformPoint(current, {0.0f, 0.0f, 1.0f, 1.0f}));
  Math::Vector to = direction;
  if ((Flags() & kYawOnlyFlag) != 0) {
    forward.y = 0.0f;
    to.y = 0.0f;
    forward = Normalized3(forward);
    to = Normalized3(to);
  }
  const float cosine = std::min(forward.x * to.x + forward.y * to.y + forward.z * to.z, 1.0f);
  const float angle = std::acos(std::max(cosine, -1.0f));
  Math::Vector axis = Cross3(forward, to);
  if (IsZero3(axis)) axis = Cross3(Cross3({0.0f, 1.0f, 0.0f, 0.0f}, to), to);
  if (IsZero3(axis)) return;
  Math::Matrix turn;
  turn.SetRotationAxis(Normalized3(axis), angle);
  rotation_ = Angles(Product(current, turn));
}

void TransformClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  curves_.Close();
  firstFrame_ = true;
  if (!IsComplete()) {
    SetFinishRequest(true);
    return;
  }
  actor_ = parameter.GetActor(GetActorIndex());
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (character == nullptr) return;
  curves_.OpenLocal(parameter.scheduler, CutData::U16(data_ + 26));
  Math::Vector t0, r0, s0;
  character->GetTranslation(&t0, this, actor_);
  character->GetRotation(&r0, this, actor_);
  character->GetScale(&s0, this, actor_);
  const ScheduleTransform local = ReadScheduleTransform(*character, this, actor_, *parameter.scheduler);
  if (Mode() == kRelativeMode) {
    startTranslation_ = local.translation;
    startRotation_ = local.rotation;
    startScale_ = {1.0f, 1.0f, 1.0f, 1.0f};
  } else {
    firstFrame_ = false;
    startTranslation_ = t0;
    startRotation_ = r0;
    startScale_ = s0;
  }
  translation_ = local.translation;
  rotation_ = local.rotation;
  scale_ = {1.0f, 1.0f, 1.0f, 1.0f};
  if ((Flags() & kFaceFlag) != 0) {
    firstFrame_ = true;
    FaceDirection(InitialDirection(parameter.elapsed, parameter.GetTicksPerFrame()));
    Math::Vector rotation = rotation_;
    Math::Vector translation = translation_;
    if (actor_ != nullptr && UsesRootTransform(*parameter.scheduler, *actor_)) {
      character->ComposeTransform(this, actor_, parameter.scheduler->GetRootRotation(),
                                  parameter.scheduler->GetRootPosition(), {1.0f, 1.0f, 1.0f, 1.0f}, rotation,
                                  translation);
    }
    character->SetRotation(this, actor_, rotation);
  }
}

void TransformClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (!IsComplete() || character == nullptr) return;
  const float t = GetMoveTime();
  const bool relative = Mode() == kRelativeMode;
  Math::Vector p = PathPoint(t);
  if (relative) {
    if ((Flags() & kRotateOffsetsFlag) != 0) p = TransformPoint(Rotation(startRotation_), p);
    p = {p.x + startTranslation_.x, p.y + startTranslation_.y, p.z + startTranslation_.z, 1.0f};
  }
  const Math::Vector d{p.x - translation_.x, p.y - translation_.y, p.z - translation_.z, 0.0f};
  translation_ = p;
  const CurveList* track = curves_.FindTrack("TransForm");
  if ((Flags() & kFaceFlag) != 0) {
    if (!IsZero3(d)) FaceDirection(Normalized3(d));
  } else if ((Flags() & kRotationFlag) != 0) {
    Math::Vector angles{0.0f, 0.0f, 0.0f, 1.0f};
    CurveSource::Sample(track, "rx", t, &angles.x);
    CurveSource::Sample(track, "ry", t, &angles.y);
    CurveSource::Sample(track, "rz", t, &angles.z);
    angles = {Degrees(angles.x), Degrees(angles.y), Degrees(angles.z), 1.0f};
    if (relative) {
      angles = {angles.x + startRotation_.x, angles.y + startRotation_.y, angles.z + startRotation_.z, 1.0f};
    }
    if ((Flags() & kYawOnlyFlag) != 0) {
      rotation_.y = angles.y;
    } else {
      rotation_ = angles;
    }
  }
  if ((Flags() & kScaleFlag) != 0) {
    Math::Vector s{1.0f, 1.0f, 1.0f, 1.0f};
    CurveSource::Sample(track, "sx", t, &s.x);
    CurveSource::Sample(track, "sy", t, &s.y);
    CurveSource::Sample(track, "sz", t, &s.z);
    scale_ = s;
  }
  Math::Vector translation = translation_;
  Math::Vector rotation = rotation_;
  const Math::Vector scale = scale_;
  if (actor_ != nullptr && UsesRootTransform(*parameter.scheduler, *actor_)) {
    character->ComposeTransform(this, actor_, parameter.scheduler->GetRootRotation(),
                                parameter.scheduler->GetRootPosition(), scale, rotation, translation);
  }
  character->SetTranslation(this, actor_, translation, firstFrame_);
  firstFrame_ = false;
  character->SetRotation(this, actor_, rotation);
  if ((Flags() & kScaleFlag) != 0) character->SetScale(this, actor_, scale);
}

void TransformClip::OnFinish(const ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  curves_.Close();
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
