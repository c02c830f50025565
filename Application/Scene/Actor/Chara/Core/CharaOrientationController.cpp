#include "Application/Scene/Actor/Chara/Core/CharaOrientationController.h"

#include <algorithm>
#include <cmath>

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Vector = CharaOrientationController::Vector;

constexpr std::array<const char*, CharaOrientationController::kMotionCount> kMotionNames{
    "cbna_ori_f_u", "cbna_ori_f_d", "cbna_ori_f_l", "cbna_ori_f_r", "cbna_ori_b_u",
    "cbna_ori_b_d", "cbna_ori_b_l", "cbna_ori_b_r", "cbna_ori_s_u", "cbna_ori_s_d"};
constexpr std::array<const char*, CharaOrientationController::kLocatorCount> kLocatorNames{
    "EID_ORI_F_L", "EID_ORI_F_R", "EID_ORI_B_L", "EID_ORI_B_R", "EID_ORI_TAIL"};
constexpr std::int32_t kModeFull = 1;
constexpr std::int32_t kModeTwoPoints = 2;
constexpr float kSmoothing = 0.5f;
constexpr float kPitchGain = 2.0f;
constexpr float kRollGain = -3.0f;

Vector Sub(const Vector& a, const Vector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}
Vector Mid(const Vector& a, const Vector& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 1.0f};
}
float Length(const Vector& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
Vector Normalise(const Vector& v) {
  const float l = Length(v);
  return l > 0.0f ? Vector{v.x / l, v.y / l, v.z / l, 0.0f} : Vector{0.0f, 0.0f, 0.0f, 0.0f};
}
Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
float Dot(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

const char* CharaOrientationController::MotionName(Motion m) {
  return kMotionNames[m];
}

CharaOrientationController::~CharaOrientationController() {
  ReleaseMotions();
}

void CharaOrientationController::ReleaseMotions() {
  // The host is asked only when there is something to give back (at the
  // character's end its motion host may be gone already).
  if (std::all_of(motions_.begin(), motions_.end(),
                  [](const Chara::Motion::CharaMotionObject* m) { return m == nullptr; }))
    return;
  Chara::Motion::CharaMotionHost* motions = host_ != nullptr ? host_->Motions() : nullptr;
  for (Chara::Motion::CharaMotionObject*& motion : motions_) {
    if (motion != nullptr && motions != nullptr) motions->StopMotion(motion);
    motion = nullptr;
  }
}

void CharaOrientationController::Init() {
  ReleaseMotions();
  locators_.fill(-1);
  mode_ = 0;
  front_ = back_ = tail_ = 0.0f;
}

void CharaOrientationController::Setup() {
  TraceCharaCall(owner_, "Orientation.Setup");
  if (host_ == nullptr) return;
  ReleaseMotions();
  mode_ = host_->GetOrientationMode();
  for (std::size_t i = 0; i < kLocatorCount; ++i) locators_[i] = host_->FindLocator(kLocatorNames[i]);
  Chara::Motion::CharaMotionHost* motions = host_->Motions();
  if (motions == nullptr) return;
  for (std::size_t i = 0; i < kMotionCount; ++i) {
    Chara::Motion::CharaMotionObject* motion = motions->StartMotion(kMotionNames[i]);
    motions_[i] = motion;
    if (motion == nullptr) continue;
    motion->SetLoop(false);
    motion->SetRate(1.0f);
    motion->SetWeight(0.0f);
    motion->SetPriority(kMotionPriority);
    motion->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
  }
}

bool CharaOrientationController::Ground(Locator locator, Vector& out) const {
  Vector at{};
  if (locators_[locator] < 0 || !host_->GetLocatorPosition(locators_[locator], at)) return false;
  const Vector from{at.x, at.y + kRayAbove, at.z, 1.0f};
  const Vector to{at.x, at.y + kRayAbove - kRayLength, at.z, 1.0f};
  return host_->CastGround(from, to, out);
}

void CharaOrientationController::Weight(Motion m, float weight) {
  if (motions_[m] != nullptr) motions_[m]->SetWeight(weight);
}

void CharaOrientationController::Pitch(float& smoothed, const Vector& ground, const Vector& position,
                                       Motion up, Motion down) {
  const float y = Normalise(Sub(ground, position)).y;
  smoothed += (y - smoothed) * kSmoothing;
  if (smoothed > 0.0f) {
    Weight(up, kPitchGain * smoothed);
    Weight(down, 0.0f);
  } else if (smoothed < 0.0f) {
    Weight(up, 0.0f);
    Weight(down, -kPitchGain * smoothed);
  }
}

void CharaOrientationController::Roll(const Vector& left, const Vector& right, Motion l, Motion r) {
  const float dx = left.x - right.x;
  const float dz = left.z - right.z;
  const float horizontal = std::sqrt(dx * dx + dz * dz);
  if (!(horizontal > 0.0f)) return;
  const float x = kRollGain * std::atan((left.y - right.y) / horizontal);
  if (x > 0.0f) {
    Weight(l, x);
    Weight(r, 0.0f);
  } else if (x < 0.0f) {
    Weight(l, 0.0f);
    Weight(r, -x);
  }
}

void CharaOrientationController::Update() {
  TraceCharaCall(owner_, "Orientation.Update");
  if (host_ == nullptr || !host_->CanCastGround()) return;
  const Vector position = host_->GetPosition();
  if (mode_ == kModeFull) {
    for (Chara::Motion::CharaMotionObject* motion : motions_) {
      if (motion == nullptr) return;
    }
    std::array<Vector, kLocatorCount> g{};
    for (std::size_t i = 0; i < kLocatorCount; ++i) {
      if (!Ground(static_cast<Locator>(i), g[i])) return;
    }
    const Vector front = Mid(g[kLocFL], g[kLocFR]);
    const Vector back = Mid(g[kLocBL], g[kLocBR]);
    Pitch(front_, front, position, kFU, kFD);
    Pitch(back_, back, position, kBU, kBD);
    // The tail against the body's own up direction.
    const Vector axis = Sub(back, position);
    const Vector side = Normalise(Cross(axis, Vector{0.0f, 1.0f, 0.0f, 0.0f}));
    const Vector up = Normalise(Cross(side, axis));
    const Vector tail = Normalise(Sub(g[kLocTail], back));
    tail_ += (Dot(tail, up) - tail_) * kSmoothing;
    if (tail_ > 0.0f) {
      Weight(kSU, kPitchGain * tail_);
      Weight(kSD, 0.0f);
    } else {
      Weight(kSU, 0.0f);
      Weight(kSD, -kPitchGain * tail_);
    }
    Roll(g[kLocFL], g[kLocFR], kFL, kFR);
    Roll(g[kLocBL], g[kLocBR], kBL, kBR);
  } else if (mode_ == kModeTwoPoints) {
    for (Motion m : {kFU, kFD, kBU, kBD}) {
      if (motions_[m] == nullptr) return;
    }
    Vector front{}, back{};
    if (!Ground(kLocFR, front) || !Ground(kLocBR, back)) return;
    Pitch(front_, front, position, kFU, kFD);
    Pitch(back_, back, position, kBU, kBD);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core
