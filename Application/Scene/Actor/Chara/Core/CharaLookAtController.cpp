#include "Application/Scene/Actor/Chara/Core/CharaLookAtController.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaHierarchyController.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Vector = CharaLookAtController::Vector;

constexpr float kLookPi = std::numbers::pi_v<float>;
// Turns below 8 degrees are ignored, larger ones held to 60.
constexpr float kMinTurn = 0.13962634f;
constexpr float kMaxTurn = 1.0471976f;
constexpr float kMoveThreshold = 0.3f;
constexpr float kWalkDistance = 100.0f;
// Where a character without an "EID_LOOK_AT" locator looks from.
constexpr Vector kDefaultLookFrom{0.0f, 1.5f, 1.0f, 1.0f};
constexpr const char* kLookAtLocator = "EID_LOOK_AT";
constexpr const char* kLookAtBarEnd = "EID_LOOK_AT1";

Vector LookTurnedY(float angle, const Vector& v) {
  Matrix turn;
  turn.SetIdentity();
  turn.SetRotationY(angle);
  Vector out;
  turn.TransformVector(out, Vector{v.x, v.y, v.z, 0.0f});
  return Vector{out.x, out.y, out.z, 1.0f};
}

Vector LookAdd(const Vector& a, const Vector& b) {
  return Vector{a.x + b.x, a.y + b.y, a.z + b.z, 1.0f};
}

Vector LookSub(const Vector& a, const Vector& b) {
  return Vector{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

float LookDot(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector LookTranslation(const Matrix& m) {
  return Vector{m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
}

Vector LookPositionOf(const CharaActor& chara) {
  Vector p{};
  chara.GetPosition(p);
  return Vector{p.x, p.y, p.z, 1.0f};
}

}  // namespace

float CharaLookAtController::WrapAngle(float angle) {
  const float half = angle < 0.0f ? -kLookPi : kLookPi;
  return angle - 2.0f * kLookPi * std::trunc((angle + half) / (2.0f * kLookPi));
}

void CharaLookAtController::Setup() {
  TraceCharaCall(owner_, "LookAt.Setup");
  entries_.Setup(joints_);
}

void CharaLookAtController::Reset() {
  TraceCharaCall(owner_, "LookAt.Reset");
  entries_.Reset();
  history_.fill(HistorySlot{});
  historyIndex_ = 0;
  historyCountdown_ = 0;
  holdTimer_ = 0.0f;
}

void CharaLookAtController::AdvanceHistory(const HistorySlot& slot) {
  historyIndex_ = static_cast<std::uint8_t>((historyIndex_ + 1) % kJointCount);
  history_[historyIndex_] = slot;
}

void CharaLookAtController::RecordHistory(std::int32_t joint, const Vector& position, float heading,
                                          bool enable, std::int32_t frames) {
  TraceCharaCall(owner_, "LookAt.RecordHistory");
  if (joint < 0 || joint >= static_cast<std::int32_t>(kJointCount)) return;
  const std::int32_t elapsed = std::max(0, frames);
  if (elapsed < historyCountdown_) {
    historyCountdown_ = static_cast<std::uint8_t>(historyCountdown_ - elapsed);
    return;
  }
  historyCountdown_ = kHistoryFrames;
  AdvanceHistory(enable ? HistorySlot{position, heading} : history_[historyIndex_]);
}

void CharaLookAtController::UpdateWalkDirection(float delta) {
  TraceCharaCall(owner_, "LookAt.UpdateWalkDirection");
  if (holdTimer_ > 0.0f) holdTimer_ -= delta;
  const HistorySlot& newest = history_[historyIndex_];
  const HistorySlot& before = history_[(historyIndex_ + kJointCount - 1) % kJointCount];
  const float base = WrapAngle(owner_ != nullptr ? owner_->GetHeading() : 0.0f);
  const Vector step = LookSub(newest.position, before.position);
  const float distance = std::sqrt(LookDot(step, step));
  const float threshold = kMoveThreshold * std::max(delta, 1.0f);
  bool moved = false;
  for (std::int32_t layer = 0; layer < Chara::Movement::CharaLookAtEntries::kLayerCount; ++layer) {
    for (std::int32_t j = 0; j < Chara::Movement::CharaLookAtEntries::kJointCount; ++j) {
      Chara::Movement::LookAtEntry& entry = entries_.Get(layer, j);
      if (!entry.Has(Chara::Movement::LookAtEntry::kWalkDirection)) continue;
      if (distance > threshold) {
        float turn = WrapAngle(2.0f * (newest.heading - before.heading));
        if (std::fabs(turn) < kMinTurn) turn = 0.0f;
        turn = std::clamp(turn, -kMaxTurn, kMaxTurn);
        entry.angle = base + turn;
        if (holdTimer_ > 0.0f) entry.flags &= ~Chara::Movement::LookAtEntry::kHold;
        moved = true;
      } else {
        entry.flags |= Chara::Movement::LookAtEntry::kHold;
        entry.angle = base;
      }
    }
  }
  if (!moved) holdTimer_ = kStillFrames;
}

void CharaLookAtController::LookAlongWalk(std::int32_t joint, bool valid, const Vector& position,
                                          float heading, bool follow, float blend) {
  TraceCharaCall(owner_, "LookAt.LookAlongWalk");
  Request request;
  request.layer = 0;
  request.joint = joint;
  request.valid = valid;
  request.follow = follow;
  request.blend = blend;
  Keep(std::move(request), Chara::Movement::LookAtEntry::kWalkDirection);
  AdvanceHistory(HistorySlot{position, heading});
}

bool CharaLookAtController::ComputeTarget(const Chara::Movement::LookAtEntry& entry, Vector& out) const {
  if (entry.Has(Chara::Movement::LookAtEntry::kWorldPoint)) {
    out = Vector{entry.point.x, entry.point.y, entry.point.z, 1.0f};
    return true;
  }
  if (owner_ == nullptr) return false;
  const Vector own = LookPositionOf(*owner_);
  if (entry.Has(Chara::Movement::LookAtEntry::kWalkDirection)) {
    out = LookAdd(own, LookTurnedY(entry.angle, Vector{0.0f, 0.0f, kWalkDistance, 0.0f}));
    return true;
  }
  if (entry.Has(Chara::Movement::LookAtEntry::kLocalPoint)) {
    Vector from = kDefaultLookFrom;
    const std::int32_t locator = owner_->FindLocator(kLookAtLocator);
    if (locator >= 0) {
      Matrix m;
      from = LookTranslation(owner_->GetHierarchy().GetLocatorModelMatrix(m, locator));
    }
    out = LookAdd(own, LookTurnedY(owner_->GetHeading(), LookAdd(from, entry.point)));
    return true;
  }
  if (!entry.Has(Chara::Movement::LookAtEntry::kCharacter)) return false;
  TalmereActorContainer* container = owner_->GetContainer();
  const auto* other =
      dynamic_cast<const CharaActor*>(container != nullptr ? container->FindActor(entry.target) : nullptr);
  if (other == nullptr) return false;
  const std::int32_t locator = other->FindLocator(entry.locator.c_str());
  Vector point = LookPositionOf(*other);
  if (locator >= 0) {
    Matrix m;
    point = LookAdd(LookTranslation(other->GetHierarchy().GetLocatorWorldMatrix(m, locator)), entry.point);
  }
  // A character that asks to be looked at along a bar (its look-at option)
  // is looked at where the bar comes nearest to this one's position.
  const std::int32_t barEnd =
      other->GetStateBit(CharaActor::kLookAtOption) ? other->FindLocator(kLookAtBarEnd) : -1;
  if (barEnd >= 0) {
    Matrix m;
    const Vector bar =
        LookSub(LookTranslation(other->GetHierarchy().GetLocatorWorldMatrix(m, barEnd)), point);
    const float length2 = LookDot(bar, bar);
    // A bar of no length has no direction: the point stays.
    if (length2 > 0.0f) {
      const float ratio = std::max(0.0f, LookDot(LookSub(own, point), bar) / length2);
      point = Vector{point.x + bar.x * ratio, point.y + bar.y * ratio, point.z + bar.z * ratio, 1.0f};
    }
  }
  out = point;
  return true;
}

void CharaLookAtController::Keep(Request request, std::uint32_t kind) {
  Chara::Movement::LookAtRequest entry;
  entry.kind = kind;
  entry.valid = request.valid;
  entry.priority = static_cast<std::int16_t>(request.layer == 0 ? kStandingPriority : request.priority);
  entry.decay = static_cast<std::int16_t>(request.decay);
  entry.delay = static_cast<std::int16_t>(request.delay);
  entry.follow = request.follow;
  entry.blend = request.blend;
  entry.target = request.target;
  if (!request.locator.empty()) entry.locator = request.locator;
  entry.point = request.point;
  entries_.Request(request.layer, request.joint, entry);
  last_ = std::move(request);
  ++requests_;
}

void CharaLookAtController::Update() {
  TraceCharaCall(owner_, "LookAt.Update");
  entries_.Update(
      [this](const Chara::Movement::LookAtEntry& entry, Vector& out) { return ComputeTarget(entry, out); },
      [this](std::int32_t steps) {
        if (owner_ != nullptr) owner_->GetPhysics().RaiseSettle(steps);
      });
}

void CharaLookAtController::LookAtCharacter(std::int32_t joint, bool valid, std::uint32_t target,
                                            const char* locator, bool follow, float blend,
                                            const Vector& offset) {
  TraceCharaCall(owner_, "LookAt.LookAtCharacter");
  Request request;
  request.layer = 0;
  request.joint = joint;
  request.valid = valid;
  request.target = target;
  request.locator = locator != nullptr ? locator : "";
  request.follow = follow;
  request.blend = blend;
  request.point = offset;
  Keep(std::move(request), Chara::Movement::LookAtEntry::kCharacter);
}

void CharaLookAtController::LookAtCharacter(std::int32_t joint, bool valid, std::int32_t priority,
                                            std::int32_t decay, std::int32_t delay, std::uint32_t target,
                                            const char* locator, bool follow, float blend,
                                            const Vector& offset) {
  TraceCharaCall(owner_, "LookAt.LookAtCharacter.Layer1");
  Request request;
  request.layer = 1;
  request.joint = joint;
  request.valid = valid;
  request.priority = priority;
  request.decay = decay;
  request.delay = delay;
  request.target = target;
  request.locator = locator != nullptr ? locator : "";
  request.follow = follow;
  request.blend = blend;
  request.point = offset;
  Keep(std::move(request), Chara::Movement::LookAtEntry::kCharacter);
}

void CharaLookAtController::LookAtPoint(std::int32_t joint, bool valid, const Vector& point, bool follow,
                                        float blend) {
  TraceCharaCall(owner_, "LookAt.LookAtPoint");
  Request request;
  request.layer = 0;
  request.joint = joint;
  request.valid = valid;
  request.follow = follow;
  request.blend = blend;
  request.point = point;
  Keep(std::move(request), Chara::Movement::LookAtEntry::kWorldPoint);
}

void CharaLookAtController::LookAtLocalPoint(std::int32_t joint, bool valid, const Vector& point, bool follow,
                                             float blend) {
  TraceCharaCall(owner_, "LookAt.LookAtLocalPoint");
  Request request;
  request.layer = 0;
  request.joint = joint;
  request.valid = valid;
  request.follow = follow;
  request.blend = blend;
  request.point = point;
  Keep(std::move(request), Chara::Movement::LookAtEntry::kLocalPoint);
}

}  // namespace Application::Scene::Actor::Chara::Core
