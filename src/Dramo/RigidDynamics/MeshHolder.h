#pragma once

#include <cstdint>
#include <memory>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

using ICompactionMemory = Fw::SceneObject::Controllers::ICompactionMemory;

// Where a triangle mesh shape finds its collision data: a handle that the
// compaction memory turns into the data's current address (pointer-sized, so
// that an address can be its own handle).
class MeshHolder : public Base::Memory::Allocatable {
 public:
  MeshHolder() = default;
  ~MeshHolder() { buffer.Release(); }
  MeshHolder(const MeshHolder&) = delete;
  MeshHolder& operator=(const MeshHolder&) = delete;

  // A second registration frees the buffer of the first (unless borrowed).
  void Register(const void* data, ICompactionMemory* compaction);
  // The data's current address, null when nothing is registered.
  const std::uint8_t* Data() const;
  // The data's box (minimum then maximum, 64 bytes in); false without data.
  bool GetBounds(Math::Vector& min, Math::Vector& max) const;

  Base::BaseArray<std::uint8_t> buffer;
  // What a mesh reader learnt of the registered block (its check, its ray
  // index), tagged with the reader: it belongs to this registration, so a block
  // registered later, here or at an address this one had, is read afresh.
  // The reader guards it.
  mutable std::shared_ptr<const void> readerState;
  mutable const void* readerStateOwner = nullptr;
  std::uintptr_t handle = 0;
  ICompactionMemory* memory = nullptr;
  std::uint32_t word = 0;  // cleared by the world before it deletes holders
};

// The compaction memory of data that never moves (an address is its own handle).
ICompactionMemory& DefaultMeshCompactionMemory();

// Offsets into triangle-mesh collision data.
namespace MeshData {
inline constexpr std::size_t kItemTable = 36;
inline constexpr std::size_t kItemBytes = 40;
inline constexpr std::size_t kCollectionBase = 44;
inline constexpr std::size_t kItemCount = 52;
inline constexpr std::size_t kVertices = 56;
inline constexpr std::size_t kBounds = 64;
inline constexpr std::size_t kTriangles = 96;
inline constexpr std::size_t kTriangleCount = 100;
inline constexpr std::size_t kItemSize = 16;
inline constexpr std::size_t kTreeCount = 48;
inline constexpr std::size_t kTreeTable = 52;
inline constexpr std::size_t kIndexCount = 20;
inline constexpr std::size_t kIndexList = 24;
inline constexpr std::size_t kTriangleSize = 8;
inline constexpr std::size_t kVertexSize = 12;
}  // namespace MeshData

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
