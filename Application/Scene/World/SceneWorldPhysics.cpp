#include "Application/Scene/World/SceneWorldPhysics.h"

namespace Application::Scene::World {

WorldPhysics::WorldPhysics() {
  modelsTask_.Bind<&WorldPhysics::UpdateModelsPhysics>(this, kModelsPhysicsPriority, kModelsPhysicsTask);
  clothTask_.Bind<&WorldPhysics::UpdateClothPhysics>(this, kClothPhysicsPriority, kClothPhysicsTask);
}

WorldPhysics::~WorldPhysics() {
  UnlinkTasks();
}

bool WorldPhysics::LinkTasks() {
  const bool models = modelsTask_.Link();
  const bool cloth = clothTask_.Link();
  return models && cloth;
}

void WorldPhysics::UnlinkTasks() {
  modelsTask_.Unlink();
  clothTask_.Unlink();
}

void WorldPhysics::UpdateModelsPhysics(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  if (elapsed.IsZero()) return;
  const float seconds = elapsed.GetSecondsFloat();
  modelsSeconds_ += seconds;
  AdvanceModels(seconds);
}

void WorldPhysics::ConfigureForWorld() {
  for (std::uint32_t a = 0; a < kGroupCount; ++a)
    for (std::uint32_t b = 0; b < kGroupCount; ++b) SetCollision(a, b, false);
  for (const CollisionPair& pair : kWorldPairs) SetCollision(pair.first, pair.second, true);
  SetGravity(0.0f, kGravityY, 0.0f);
  SetTimeStep(kTimeStep);
}

void WorldPhysics::SetCollision(std::uint32_t a, std::uint32_t b, bool collide) {
  if (a >= kGroupCount || b >= kGroupCount) return;
  if (collide) {
    masks_[a] |= 1u << b;
    masks_[b] |= 1u << a;
  } else {
    masks_[a] &= ~(1u << b);
    masks_[b] &= ~(1u << a);
  }
}

bool WorldPhysics::Collides(std::uint32_t a, std::uint32_t b) const {
  if (a >= kGroupCount || b >= kGroupCount) return false;
  return (masks_[a] & (1u << b)) != 0;
}

std::uint32_t WorldPhysics::GetCollisionMask(std::uint32_t group) const {
  return group < kGroupCount ? masks_[group] : 0;
}

}  // namespace Application::Scene::World
