// The character actor's answers to its ground orientation: locators of its
// hierarchy, the 'cibb' mode and the rays of its ground, which cast through
// the physics scene of its character controller.

#include <cmath>
#include <memory>

#include "Application/Scene/Actor/Chara/Cib/CibBody.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaOrientationController.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaGround.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

class ActorOrientationHost final : public CharaOrientationHost {
 public:
  explicit ActorOrientationHost(CharaActor& owner) : owner_(owner) {}

  std::int32_t GetOrientationMode() const override {
    const Cib::Cibb* body = owner_.GetCibb();
    return body != nullptr ? static_cast<std::int32_t>(body->GetOption(Cib::Cibb::Option::kOrientationMode))
                           : 0;
  }
  std::int32_t FindLocator(const char* name) const override { return owner_.FindLocator(name); }
  bool GetLocatorPosition(std::int32_t locator, Vector& out) const override {
    if (locator < 0) return false;
    CharaActor::Matrix world{};
    owner_.GetHierarchy().GetLocatorWorldMatrix(world, locator);
    out = Vector{world.m[3][0], world.m[3][1], world.m[3][2], 1.0f};
    return true;
  }
  Vector GetPosition() const override {
    Vector position{};
    owner_.GetPosition(position);
    return position;
  }
  // The ground answers only with a body, a group other than 31 and the
  // character inside a map region.
  bool CanCastGround() const override {
    const Chara::Lighting::CharaGround* ground = owner_.GetGround();
    return ground != nullptr && ground->CanProbe(GetPosition());
  }
  bool CastGround(const Vector& from, const Vector& to, Vector& hit) const override {
    Chara::Lighting::CharaGround* ground = owner_.GetGround();
    if (ground == nullptr) return false;
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double dz = static_cast<double>(to.z) - from.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0)) return false;
    const Vector direction{static_cast<float>(dx / length), static_cast<float>(dy / length),
                           static_cast<float>(dz / length), 0.0f};
    Chara::Lighting::CharaGroundHit found;
    if (!ground->CastRay(from, direction, static_cast<float>(length), found)) return false;
    hit = found.position;
    return true;
  }
  Chara::Motion::CharaMotionHost* Motions() override { return owner_.GetMotion().GetHost(); }

 private:
  CharaActor& owner_;
};

}  // namespace

std::unique_ptr<CharaOrientationHost> MakeCharaOrientationHost(CharaActor& owner) {
  return std::make_unique<ActorOrientationHost>(owner);
}

}  // namespace Application::Scene::Actor::Chara::Core
