#pragma once

// What the physics controller needs of the physics library's per-skeleton
// instance (IK, clipping and bone-chain entries), and the two faces through
// which the instance reads and writes the model's joints and vertices. The
// physics library implements the instance; until it is wired in, tests stand
// in for it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

// One allocation block for everything a setup needs. Counting mode (no base)
// only adds sizes up; serving mode hands out bytes from the base and refuses
// (null) what does not fit, so an undersized block can never be overrun.
class SetupArena {
 public:
  static constexpr std::size_t kAlignment = 16;
  static std::size_t Round(std::size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }

  SetupArena() = default;
  SetupArena(void* base, std::size_t total) : total_(total), base_(static_cast<std::byte*>(base)) {}

  void* Allocate(std::size_t n) {
    n = Round(n);
    if (base_ == nullptr) {
      total_ += n;
      return nullptr;
    }
    if (n > total_ - cursor_) return nullptr;
    void* p = base_ + cursor_;
    cursor_ += n;
    return p;
  }
  std::size_t GetTotal() const { return total_; }
  std::size_t GetUsed() const { return cursor_; }
  bool IsServing() const { return base_ != nullptr; }

 private:
  std::size_t total_ = 0;
  std::size_t cursor_ = 0;
  std::byte* base_ = nullptr;
};

// The physics library's transform form of a joint.
struct JointTransform {
  Math::Vector translation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion
  Math::Vector scale{1.0f, 1.0f, 1.0f, 0.0f};
};

struct BoundingBox {
  Math::Vector min{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector max{0.0f, 0.0f, 0.0f, 1.0f};
};

class IJointObjectProxy {
 public:
  virtual ~IJointObjectProxy() = default;
  virtual bool IsArenaPlaced() const = 0;
  virtual void MarkArenaPlaced() = 0;
  virtual std::int32_t FindJoint(const char* name) const = 0;
  virtual std::int32_t GetJointCount() const = 0;
  virtual const char* GetJointName(std::int32_t index) const = 0;
  virtual std::int32_t GetParent(std::int32_t index) const = 0;
  virtual void GetWorldMatrix(Math::Matrix& out, std::int32_t index) = 0;
  virtual void GetWorldTransform(JointTransform& out, std::int32_t index) = 0;
  virtual void GetWorldPosition(Math::Vector& out, std::int32_t index) = 0;
  virtual void GetLocalTransform(JointTransform& out, std::int32_t index) const = 0;
  virtual void SetLocalTransform(std::int32_t index, const JointTransform& transform,
                                 const Math::Vector& position) = 0;
  virtual void UpdateJoint(std::int32_t index) = 0;
  virtual void UpdateJointTree(std::int32_t index) = 0;
  virtual void FlushDirty() = 0;
  virtual void GetBounds(BoundingBox& out) const = 0;
  virtual void SetBounds(const BoundingBox& box) = 0;
};

class IMeshProxy {
 public:
  virtual ~IMeshProxy() = default;
  virtual bool IsArenaPlaced() const = 0;
  virtual void MarkArenaPlaced() = 0;
  virtual std::int32_t FindMesh(const char* name) const = 0;
  virtual void SetMeshDeformable(bool enable, std::int32_t mesh) = 0;
  virtual bool ReadVertices(Math::Vector* positions, Math::Vector* normals, Math::Vector* tangents,
                            std::int32_t mesh, const std::int32_t* streamIndices,
                            const std::int32_t* vertexIndices, std::int32_t count) = 0;
  virtual bool WriteVertices(const Math::Vector* positions, const Math::Vector* normals,
                             const Math::Vector* tangents, std::int32_t mesh,
                             const std::int32_t* streamIndices, const std::int32_t* vertexIndices,
                             std::int32_t count, std::int32_t passes) = 0;
};

class IPhysicsInstance {
 public:
  // Entry kinds that need work memory in the setup arena.
  static constexpr std::uint32_t kBoneChain = 4;
  static constexpr std::uint32_t kWorldEntry = 5;
  static constexpr std::uint32_t kIk = 7;
  static constexpr std::uint32_t kClipping = 8;
  static constexpr std::int32_t kLinearCurve = 1;

  virtual ~IPhysicsInstance() = default;
  virtual void SetJointProxy(IJointObjectProxy* proxy) = 0;
  virtual void SetMeshProxy(IMeshProxy* proxy) = 0;
  virtual void SetOwner(void* owner) = 0;
  virtual void SetUserWords(std::uint32_t a, std::uint32_t b) = 0;
  // The kinds of the entries of a physics data block; false for data the
  // library does not accept.
  virtual bool GetEntryKinds(const void* data, std::uint32_t size,
                             std::vector<std::uint32_t>& kinds) const = 0;
  // Bytes of setup work memory an entry of the kind takes (the size of the
  // library's own record for it, 0 for none).
  virtual std::size_t GetEntryWorkSize(std::uint32_t kind) const = 0;
  virtual bool AddEntries(const void* data, std::uint32_t size, const void* entryData, SetupArena& arena) = 0;
  virtual void ReleaseEntries() = 0;
  virtual std::int32_t GetEntryCount() const = 0;
  virtual const char* GetEntryName(std::int32_t index) const = 0;
  virtual std::int32_t FindEntry(const char* name) const = 0;
  virtual void FadeIn(std::int32_t index, float seconds, std::int32_t curve) = 0;
  virtual void FadeOut(std::int32_t index, float seconds, std::int32_t curve) = 0;
  virtual void SetChainParameter(float value) = 0;
  virtual void SetScale(float scale) = 0;
  virtual float GetScale() const = 0;
  // The kind of an entry (0 when the library does not say).
  virtual std::uint32_t GetEntryKind(std::int32_t /*index*/) const { return 0; }
  // Stepping by the model's physics task: the elapsed time in 60-Hz steps,
  // then one step of the given length.
  virtual void SetStepCount(float /*steps*/) {}
  virtual void Step(float /*seconds*/) {}
  // An entry's blend time, and the point a look-at entry turns toward; a
  // library without them ignores both.
  virtual void SetBlendTime(std::int32_t /*index*/, float /*seconds*/) {}
  virtual void SetLookAtTarget(std::int32_t /*index*/, const Math::Vector& /*point*/) {}
};

// The owner world's list of the entries it steps itself (kind 5); an entry
// leaves it when its instance releases its entries.
class IPhysicsWorldEntryList {
 public:
  virtual ~IPhysicsWorldEntryList() = default;
  virtual void RemoveEntry(IPhysicsInstance* instance, std::int32_t index) = 0;
};

// The model's skeleton as the joint proxy sees it (current matrices are
// relative to the skeleton's world transform).
class IPhysicsSkeleton {
 public:
  virtual ~IPhysicsSkeleton() = default;
  virtual std::int32_t GetJointCount() const = 0;
  virtual const char* GetJointName(std::int32_t index) const = 0;
  virtual std::int32_t FindJoint(const char* name) const = 0;
  // As the skeleton data says; the proxy checks it.
  virtual std::int32_t GetParentIndex(std::int32_t index) const = 0;
  virtual void GetLocalTransform(JointTransform& out, std::int32_t index) const = 0;
  virtual void SetLocalTransform(std::int32_t index, const JointTransform& transform,
                                 const Math::Vector& position) = 0;
  virtual void UpdateJoint(std::int32_t index) = 0;
  virtual const Math::Matrix& GetCurrentMatrix(std::int32_t index) const = 0;
  virtual const Math::Matrix& GetWorldTransform() const = 0;
};

// One vertex stream of a mesh while it is locked.
struct VertexStreamView {
  static constexpr std::int32_t kAbsent = -1;
  std::uint8_t* base = nullptr;
  std::uint32_t stride = 0;
  std::uint32_t vertexCount = 0;
  std::int32_t positionOffset = kAbsent;  // 3 floats
  std::int32_t normalOffset = kAbsent;    // 3 bytes
  std::int32_t tangentOffset = kAbsent;   // 3 bytes
};

// The model node's meshes, bounds and skeleton as the physics controller
// uses them.
class IPhysicsModel {
 public:
  virtual ~IPhysicsModel() = default;
  virtual IPhysicsSkeleton* GetSkeleton() = 0;
  virtual std::int32_t GetMeshCount() const = 0;
  virtual const char* GetMeshName(std::int32_t mesh) const = 0;
  virtual void SetMeshDeformable(bool enable, std::int32_t mesh) = 0;
  virtual std::int32_t GetStreamCount(std::int32_t mesh) const = 0;
  virtual bool LockStream(std::int32_t mesh, std::int32_t stream, bool write, VertexStreamView& out) = 0;
  virtual void UnlockStream(std::int32_t mesh, std::int32_t stream) = 0;
  virtual bool GetBounds(BoundingBox& out) const = 0;
  virtual void SetBounds(const BoundingBox& box) = 0;
};

// What a model object builds its physics controller over: the physics
// library's instances, the physics view of its model node and the world's
// entry list. The world's physics system provides it.
class IPhysicsServices {
 public:
  virtual ~IPhysicsServices() = default;
  // A new instance in the world's physics holder, or null.
  virtual std::unique_ptr<IPhysicsInstance> CreateInstance() = 0;
  // The skeleton, meshes and bounds of a built model node; null for none.
  virtual IPhysicsModel* GetPhysicsModel(const void* modelNode) = 0;
  virtual IPhysicsWorldEntryList* GetWorldEntryList() { return nullptr; }
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
