#pragma once

#include <cstdint>
#include <string>

#include "src/Math/Matrix.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;

// The actor's face towards the effects engine: placement and joints are the
// owning actor's, so effects attached to it follow its model. The effects
// engine's own actor adapter is to derive from this (or hold it) once it
// exists; until then this carries the forwarding alone.
class VfxActor : public Memory::Object {
 public:
  explicit VfxActor(const char* name);
  ~VfxActor() override = default;
  VfxActor(const VfxActor&) = delete;
  VfxActor& operator=(const VfxActor&) = delete;

  void SetOwner(Actor* owner) { owner_ = owner; }
  Actor* GetOwner() const { return owner_; }
  const char* GetName() const { return name_.c_str(); }

  // The owner's model world matrix; the identity without owner or model.
  void GetWorldMatrix(Math::Matrix& out) const;
  // 0 for a null name, without asking the owner.
  std::int32_t FindJoint(const char* name) const;
  Math::Matrix* GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) const;
  Math::Matrix* GetJointMatrix(Math::Matrix* out, std::int32_t joint) const;
  void SetJointMatrixRelative(std::int32_t joint, const Math::Matrix& matrix);
  void SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix);
  std::int32_t GetJointCount() const;

 private:
  std::string name_;
  Actor* owner_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
