#include "Application/Scene/Actor/Chara/CharaLookAtController.h"

#include <utility>

namespace Application::Scene::Actor::Chara {

void CharaLookAtController::Keep(Request request) {
  if (request.layer == 1 && request.joint >= 0 && static_cast<std::uint32_t>(request.joint) < kJointCount)
    priority_[static_cast<std::uint32_t>(request.joint)] = request.priority;
  last_ = std::move(request);
  ++requests_;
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
  Keep(std::move(request));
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
  Keep(std::move(request));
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
  Keep(std::move(request));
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
  Keep(std::move(request));
}

}  // namespace Application::Scene::Actor::Chara
