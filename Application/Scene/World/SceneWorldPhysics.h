#pragma once

// The scene world's physics holder: which of the 32 collision groups collide,
// the gravity and the fixed time step. The world's pairs are set by
// ConfigureForWorld; everything else starts as "no collision".
//
// It also carries the two physics tasks of a frame ("UPDATE_MODELS_PHYSICS",
// priority 402: the models' physics advance by the frame's elapsed time;
// "UPDATE_CLOTH_PHYSICS", priority 454: nothing), linked by LinkTasks when
// the physics runs its own tasks and unlinked when the holder goes.

#include <array>
#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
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

  static constexpr std::int32_t kModelsPhysicsPriority = 402;
  static constexpr std::int32_t kClothPhysicsPriority = 454;
  static constexpr const char* kModelsPhysicsTask = "UPDATE_MODELS_PHYSICS";
  static constexpr const char* kClothPhysicsTask = "UPDATE_CLOTH_PHYSICS";

  WorldPhysics();
  ~WorldPhysics() override;
  WorldPhysics(const WorldPhysics&) = delete;
  WorldPhysics& operator=(const WorldPhysics&) = delete;

  // Links both tasks into the process-wide task manager; false when either
  // is refused (no manager).
  bool LinkTasks();
  void UnlinkTasks();
  bool AreTasksLinked() const { return modelsTask_.IsLinked() && clothTask_.IsLinked(); }
  const YORB::Ulka::Engine::Common::FrameTask& GetModelsTask() const { return modelsTask_; }
  const YORB::Ulka::Engine::Common::FrameTask& GetClothTask() const { return clothTask_; }

  // The models' physics step of a frame: a frame of 0 ticks does nothing,
  // any other advances the models by ticks / 300000 seconds.
  void UpdateModelsPhysics(YORB::Ulka::Engine::Common::FrameTicks ticks);
  void UpdateClothPhysics(YORB::Ulka::Engine::Common::FrameTicks ticks) { (void)ticks; }
  // The time the models have been advanced by, in seconds.
  double GetModelsPhysicsSeconds() const { return modelsSeconds_; }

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

 protected:
  // Advances the models' physics (the physics library's models step over
  // it); here only the time is counted.
  virtual void AdvanceModels(float seconds) { (void)seconds; }

 private:
  YORB::Ulka::Engine::Common::FrameTask modelsTask_;
  YORB::Ulka::Engine::Common::FrameTask clothTask_;
  double modelsSeconds_ = 0.0;
  std::array<std::uint32_t, kGroupCount> masks_{};
  std::array<float, 3> gravity_{0.0f, 0.0f, 0.0f};
  float timeStep_ = 0.0f;
};

}  // namespace Application::Scene::World
