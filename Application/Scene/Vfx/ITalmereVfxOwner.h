#pragma once

// What the application's effect actor asks of the scene actor it follows
// beyond the engine actor's joints: actors by id (through the owner's
// world), joint lookup in one of its models, the joint matrix between two
// actors, and its model's draw values and part list.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Vfx {

class ITalmereVfxOwner {
 public:
  // 0xC0000000 finds no actor.
  static constexpr std::uint32_t kNoActor = 0xC0000000u;

  virtual ~ITalmereVfxOwner() = default;
  // The position of actor `id` in the owner's world; false when it does not resolve.
  virtual bool FindActorPosition(std::uint32_t id, YORB::Ulka::Engine::Math::Vector& out) const = 0;
  virtual std::int32_t FindJointInModel(std::int32_t modelIndex, const char* name) const = 0;
  // The owner's joint matrix between two actors (either id may not resolve).
  virtual void GetJointMatrixBetween(YORB::Ulka::Engine::Math::Matrix& out, std::int32_t joint,
                                     std::uint32_t caster, std::uint32_t target) const = 0;
  virtual void GetJointWorldMatrix(YORB::Ulka::Engine::Math::Matrix& out, std::int32_t joint) const = 0;
  // The owner model's draw values (0 without a model).
  virtual std::int32_t GetDrawValueA() const { return 0; }
  virtual std::int32_t GetDrawValueB() const { return 0; }
  // Handed to every part of the owner's model part list.
  virtual void SetPartValueA(std::intptr_t value) { (void)value; }
  virtual void SetPartValueB(std::intptr_t value) { (void)value; }
};

}  // namespace Application::Scene::Vfx
