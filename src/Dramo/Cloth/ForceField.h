#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Cloth/ClothBase.h"

// A volume in the world (optionally carried by a skeleton joint) inside which
// a force acts on bone-chain cloth: constant, a travelling wave or a
// three-axis turbulence, faded by how deep inside a particle lies. The world
// and inverse matrices are cached by flag bits so a field is transformed once
// per step however many particles it tests.

namespace YORB::Ulka::Engine::Dramo {

// The volume a field's shape record describes (kind byte at 0, floats S8 to S28).
struct ForceFieldShapeRecord {
  std::uint8_t bytes[32];
};
// The force a field's force record describes (kind at 0, flags at 1, mode at
// 4, reference index at 12, floats F8 to F112).
struct ForceFieldForceRecord {
  std::uint8_t bytes[116];
};

struct VolumeResult {
  Math::Matrix frame;
  Math::Vector local;
  float fade;
};

struct ForceResult {
  Math::Vector force[3];  // along the frame's x, y and z axes
  Math::Vector point;
  float damping;
};

class ForceField {
 public:
  enum Flag : std::uint32_t {
    kEnabled = 1u << 1,
    kWorldValid = 1u << 2,
    kInverseValid = 1u << 4,
    kRebuilt = 1u << 5,
  };

  Math::Matrix localMatrix;
  Math::Matrix worldMatrix;
  Math::Matrix inverseWorldMatrix;
  std::uint32_t flags = 0;
  std::int32_t jointIndex = -1;
  ClothDynamics::JointProxy* joints = nullptr;
  // Fields a kind-5 force refers to by index, and how many there are.
  ForceField* const* references = nullptr;
  std::size_t referenceCount = 0;
  float strength = 1.0f;
  float time = 0.0f;
  float variation = 0.0f;
  const ForceFieldShapeRecord* shape = nullptr;
  const ForceFieldForceRecord* force = nullptr;

  ForceField();

  void UpdateWorld();
  void UpdateInverse();
  void ToLocal(Math::Vector* out, const Math::Vector* point);
  bool TestVolume(VolumeResult* out, const Math::Vector* point);
  void EvaluateForce(ForceResult* out, const VolumeResult* volume, const Math::Vector* point) const;
  bool Evaluate(ForceResult* out, const Math::Vector* point);
  // Adds the field's force to every particle of the objects inside it.
  void ApplyTo(const Base::BaseArray<ClothDynamics::IObject*>& objects);
  void ApplyToChain(ClothDynamics::IObject& object);
  void ApplyToCapsuleChain(ClothDynamics::IObject& object);
};

}  // namespace YORB::Ulka::Engine::Dramo
