#pragma once

// The scene world's physics holder: which of the 32 collision groups collide,
// the gravity and the fixed time step. The world's pairs are set by
// ConfigureForWorld; everything else starts as "no collision".

#include <array>
#include <cstdint>

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Memory/Object.h"

namespace Application::Scene::World {

struct CollisionPair {
  std::uint32_t first;
  std::uint32_t second;
};

class WorldPhysics : public YORB::Ulka::Engine::Fw::SceneObject::IPhysicsScene,
                     public YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr std::uint32_t kGroupCount = 32;
  static constexpr float kGravityY = -15.0f;
  static constexpr float kTimeStep = 1.0f / 30.0f;
  // The pairs the world enables, in the order it enables them.
  static constexpr std::array<CollisionPair, 10> kWorldPairs = {{
      {6, 1},
      {6, 2},
      {6, 5},
      {6, 16},
      {7, 1},
      {7, 2},
      {7, 5},
      {7, 16},
      {30, 1},
      {30, 16},
  }};

  WorldPhysics() = default;

  // Every pair off, then the world's pairs on; gravity and time step.
  void ConfigureForWorld();

  // Symmetric; groups outside 0..31 are ignored (and never collide).
  void SetCollision(std::uint32_t a, std::uint32_t b, bool collide);
  bool Collides(std::uint32_t a, std::uint32_t b) const;
  // Bit n set: the group collides with group n; 0 for a group outside 0..31.
  std::uint32_t GetCollisionMask(std::uint32_t group) const;

  void SetGravity(float x, float y, float z) { gravity_ = {x, y, z}; }
  const std::array<float, 3>& GetGravity() const { return gravity_; }
  void SetTimeStep(float seconds) { timeStep_ = seconds; }
  float GetTimeStep() const { return timeStep_; }

  std::uint32_t GetFlagWord() const override { return 0; }

 private:
  std::array<std::uint32_t, kGroupCount> masks_{};
  std::array<float, 3> gravity_{0.0f, 0.0f, 0.0f};
  float timeStep_ = 0.0f;
};

}  // namespace Application::Scene::World
