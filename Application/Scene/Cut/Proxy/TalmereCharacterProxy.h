#pragma once

// The application's character movement over the engine's character proxy:
// collide-and-slide in short steps with a budget of two corrections (a move
// that runs out of it is undone as a whole), a ground probe that snaps the
// body onto walkable ground below, gravity that stops at the ground, and a
// trigger-range notice after every move. A new proxy neither collides nor
// falls: its owner turns on kCollide and kGravity.

#include <cstdint>

#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Controllers {

class ITriggerRangeOwner;

class TalmereCharacterProxy : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterProxy {
 public:
  using Base = YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterProxy;
  using ICollisionScene = YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene;
  using Vector = YORB::Ulka::Engine::Math::Vector;

  // Flags (the engine's bits, under the names this proxy gives them).
  static constexpr std::uint32_t kSnap = kStickToGround;  // the ground probe always snaps on a hit
  static constexpr std::uint32_t kRising = kRiseMode;     // a jump in progress
  static constexpr std::uint32_t kGroundPlane = kFloorPlane;
  static constexpr std::uint32_t kCollide = 0x100;  // clear: moves place the body directly
  static constexpr std::uint32_t kInitialFlags = kSnap | kGrounded;
  static constexpr std::int32_t kSlideBudget = 2;

  // What every ray of the proxy is asked with; the collision scene's ray
  // query takes the owner group's mask, which leaves the body's own group
  // out in the same way.
  struct RayFilter {
    static constexpr std::uint16_t kSkipOwnGroup = 2;
    std::uint16_t kind = kSkipOwnGroup;
    std::uint16_t word = 0;
    const void* user = nullptr;
  };

  // `sceneHolder` points at the world's scene pointer (may be null).
  explicit TalmereCharacterProxy(ICollisionScene* const* sceneHolder);
  ~TalmereCharacterProxy() override = default;

  // Moves the body towards `target` (the engine's movement entry).
  void MoveTo(const Vector& target) override;
  // The engine's per-step hook: gravity only.
  void Update(float seconds) override { ApplyGravity(seconds); }
  // With gravity on: a grounded body loses the part of its velocity along
  // gravity; any other body is accelerated by it.
  void ApplyGravity(float seconds);

  // The controller whose trigger range hears of each move (not owned).
  void SetTriggerRangeOwner(ITriggerRangeOwner* owner) { triggerOwner_ = owner; }
  ITriggerRangeOwner* GetTriggerRangeOwner() const { return triggerOwner_; }
  // The body's position after the last move; zero before the first.
  const Vector& GetLastPosition() const { return lastPosition_; }
  const RayFilter& GetRayFilter() const { return rayFilter_; }

 protected:
  // Slides the body by `d` in steps of twice the step length. `budget` is the
  // number of corrections a step may make; it drops to 0 when a step runs
  // out of them. Answers the last step's result (true: blocked).
  bool SlideMove(const Vector& d, std::int32_t& budget, bool& hit);
  // One step: true when blocked, false when the body moved or `attempts`
  // ran out. Sets `hit` when the body stands on walkable ground.
  bool CollideStep(const Vector& s, std::int32_t& attempts, bool& hit);
  // Snaps the body onto the ground below, or lets it become airborne.
  void GroundProbe(std::int32_t& budget, bool& hit, bool stepDownAllowed);

 private:
  Vector BodyPosition() const;
  std::uint32_t CollisionMask() const;

  RayFilter rayFilter_;
  Vector lastPosition_{0.0f, 0.0f, 0.0f, 0.0f};
  ITriggerRangeOwner* triggerOwner_ = nullptr;
};

}  // namespace Application::Scene::Controllers
