#pragma once

// The joint rules of a model instance: skeleton joints by index, and the
// instance's named attach points, addressed by indices with kAttachPointBit
// set (the low bits are the point's place in the attach-point table). A
// point hangs on a skeleton joint with its own local rotation and position.

#include <cstdint>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {
class Skeleton;
namespace ElementId {
class IElementIdContainer;
}
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph

namespace Application::Scene::Model {

class ModelJoints {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  using Skeleton = YORB::Ulka::Engine::Dw::SceneGraph::Skeleton;
  using AttachPoints = YORB::Ulka::Engine::Dw::SceneGraph::ElementId::IElementIdContainer;

  static constexpr std::int32_t kAttachPointBit = 0x01000000;
  static constexpr std::int32_t kNotFound = -1;
  // The point a name falls back to when neither a point nor a joint has it.
  static constexpr const char* kDefaultAttachPoint = "UlkaDefault";

  // `skeleton` and `attachPoints` may be null; `instanceWorld` is the
  // instance's world matrix. Nothing is copied: the view lives for one call.
  ModelJoints(Skeleton* skeleton, const AttachPoints* attachPoints, const Matrix& instanceWorld)
      : skeleton_(skeleton), points_(attachPoints), world_(instanceWorld) {}

  // An attach point of that name first, then a joint, then (with
  // `withDefault`) the default attach point; kNotFound without a skeleton.
  std::int32_t Find(const char* name, bool withDefault) const;
  std::int32_t GetJointCount() const;

  // Skeleton space: a joint's matrix, an attach point's matrix on its joint;
  // the identity for a joint out of range, the instance's matrix for a point
  // out of range.
  void GetLocal(Matrix& out, std::int32_t joint) const;
  // World: the skeleton-space matrix placed by the skeleton's world matrix;
  // the instance's matrix for anything out of range.
  void GetWorld(Matrix& out, std::int32_t joint) const;
  // The world matrix as seen from the instance (world x inverse(instance));
  // the instance's matrix for a joint out of range.
  void GetRelative(Matrix& out, std::int32_t joint) const;
  // Writes a joint's skeleton-space matrix from a world matrix, and its
  // skinning matrix with it; attach points and indices out of range change
  // nothing.
  void SetWorld(std::int32_t joint, const Matrix& world);
  // The same with a matrix relative to the instance.
  void SetRelative(std::int32_t joint, const Matrix& relative);

 private:
  static bool IsAttachPoint(std::int32_t joint) { return (joint & kAttachPointBit) != 0; }
  bool JointInRange(std::int32_t joint) const;
  bool PointInRange(std::int32_t joint, std::uint32_t& point) const;
  // The point's skeleton-space matrix: its local matrix on its joint.
  void PointLocal(Matrix& out, std::uint32_t point) const;
  void SkeletonWorld(Matrix& out) const;

  Skeleton* skeleton_;
  const AttachPoints* points_;
  const Matrix& world_;
};

}  // namespace Application::Scene::Model
