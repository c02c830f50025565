#include "Application/Scene/Actor/Chara/CharaLookAtController.h"

#include <utility>

namespace Application::Scene::Actor::Chara {

void CharaLookAtController::Keep(Request request, std::uint32_t kind) {
  LookAtRequest entry;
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
      [](const LookAtEntry& entry, Vector& out) {
        if (!entry.Has(LookAtEntry::kWorldPoint)) return false;
        out = Vector{entry.point.x, entry.point.y, entry.point.z, 1.0f};
        return true;
      },
      nullptr);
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
  Keep(std::move(request), LookAtEntry::kCharacter);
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
  Keep(std::move(request), LookAtEntry::kCharacter);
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
  Keep(std::move(request), LookAtEntry::kWorldPoint);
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
  Keep(std::move(request), LookAtEntry::kLocalPoint);
}

}  // namespace Application::Scene::Actor::Chara
