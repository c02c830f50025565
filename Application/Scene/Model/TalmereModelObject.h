#pragma once

// The model object of every scene actor: the engine's model object with the
// application's joint rules (named attach points before joints, a default
// attach point as the last resort) and with its state and light list also
// handed to the owning actor's effect actor, so that effects on an actor
// follow its state and its lights.

#include <cstdint>

#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSet;
}

namespace Application::Scene::Vfx {
class ITalmereVfxActor;
}

namespace Application::Scene::Model {

class ModelJoints;

class TalmereModelObject : public YORB::Ulka::Engine::Fw::SceneObject::ModelObject {
 public:
  using Actor = YORB::Ulka::Engine::Fw::SceneObject::Actor;
  using ModelObjectContainer = YORB::Ulka::Engine::Fw::SceneObject::ModelObjectContainer;
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  using LightSet = YORB::Ulka::Engine::Dw::Renderer::LightSet;

  static constexpr const char* kCategory = "Tal.ModelObject";

  TalmereModelObject(Actor* actor, ModelObjectContainer* container);
  ~TalmereModelObject() override = default;

  bool HasInstance() const { return HasModel(); }

  // Stored, handed to the instance, then to the owner's current effect
  // actor (when the owner has one).
  void SetModelState(std::int32_t value) override;
  void SetLightSet(std::uintptr_t value) override;
  void SetLightList(LightSet* lights) { SetLightSet(reinterpret_cast<std::uintptr_t>(lights)); }
  LightSet* GetLightList() const { return reinterpret_cast<LightSet*>(GetLightSet()); }

  // Axis 0, 1, 2 (x, y, z); other axes change nothing. Answers the axis.
  std::int32_t SetMirror(std::int32_t axis, bool mirrored) {
    SetAxisFlip(axis, mirrored);
    return axis;
  }
  bool IsMirrored(std::int32_t axis) const { return IsAxisFlipped(axis); }

  // The model's flag word; its low 4 bits are the model variant (a weapon's
  // model form), kept for the drawing to read. The other bits stay.
  static constexpr std::uint32_t kVariantMask = 0xF;
  void SetModelVariant(std::uint32_t variant) {
    flags_ = (flags_ & ~kVariantMask) | (variant & kVariantMask);
  }
  std::uint32_t GetModelVariant() const { return flags_ & kVariantMask; }
  std::uint32_t GetFlagWord() const { return flags_; }
  void SetFlagWord(std::uint32_t flags) { flags_ = flags; }

  // Joints: indices with ModelJoints::kAttachPointBit name attach points.
  std::int32_t FindJoint(const char* name) const override;
  std::int32_t FindJointExact(const char* name) const override;
  std::int32_t GetJointCount() const override;
  // The joint's skeleton-space matrix (the engine's name for it).
  void GetJointMatrix(Matrix& out, std::int32_t joint) const override;
  void GetJointLocalMatrix(Matrix& out, std::int32_t joint) const { GetJointMatrix(out, joint); }
  void GetJointWorldMatrix(Matrix& out, std::int32_t joint) const override;
  // The joint's world matrix relative to the instance: what
  // SetJointMatrixRelative takes.
  void GetJointMatrixRelative(Matrix& out, std::int32_t joint) const;
  // Writes a joint from a world matrix (the engine's name for it).
  void SetJointMatrix(std::int32_t joint, const Matrix& world) override;
  void SetJointWorldMatrix(std::int32_t joint, const Matrix& world) { SetJointMatrix(joint, world); }
  void SetJointMatrixRelative(std::int32_t joint, const Matrix& relative) override;

 protected:
  // The owner's current effect actor: asked of an owner that is an
  // ITalmereEffectActorSource, else the owner's effect actor when it is an
  // application effect actor; null otherwise.
  virtual Vfx::ITalmereVfxActor* FindEffectActor() const;

 private:
  // The instance's matrix: the one the node keeps, else the model's own.
  Matrix InstanceMatrix() const;
  ModelJoints Joints(const Matrix& instance) const;

  std::uint32_t flags_ = 0;
};

}  // namespace Application::Scene::Model
