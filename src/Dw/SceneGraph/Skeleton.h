#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Dw/SceneGraph/Joint.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {
class IHierarchyData;
}

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// The runtime joint table built from one or more hierarchy sources: per
// joint a pose block (256 bytes) and a result block (160 bytes), both
// padded to a multiple of four joints plus a root sentinel at index -1, and
// a name index of 16-bit hashes sorted for binary search.
class Skeleton {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph.Skeleton";
  static constexpr std::uint8_t kFlagOwnsMemory = 1u << 0;
  static constexpr std::uint8_t kFlagAccumulatedScale = 1u << 1;
  static constexpr std::uint8_t kFlagBuilt = 1u << 2;
  static constexpr std::uint32_t kMaxJoints = 0xFFFF;

  struct NameIndexEntry {
    std::uint16_t hash;
    std::uint16_t joint;
  };

  Skeleton();
  ~Skeleton() { Destroy(); }
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  // False (and nothing built) when a source is missing, the joints are too
  // many or memory (the arena's included) runs out.
  bool Build(std::size_t sourceCount, ResourceLoader::IHierarchyData* const* sources);
  // The same, never from the arena.
  bool BuildFrom(std::size_t sourceCount, ResourceLoader::IHierarchyData* const* sources);
  int FindJoint(const char* name) const;
  void UpdateAll();
  void UpdateJoint(int index);
  void ResetAll();
  void ResetUnlocked();
  int GetDepth(int index) const;
  std::vector<int> GetSubtree(int index) const;
  // Same joint count required; false otherwise.
  bool CopyFrom(const Skeleton& other);
  void Destroy();

  static std::uint16_t HashName(const char* name);

  std::uint16_t GetJointCount() const { return jointCount_; }
  std::uint8_t GetFlags() const { return flags_; }
  bool IsBuilt() const { return (flags_ & kFlagBuilt) != 0; }
  Detail::Joint* GetJoint(int index) const;
  // Index -1 is the root sentinel.
  JointTransformBlock* GetTransformBlock(int index) const;
  JointMatrixBlock* GetMatrixBlock(int index) const;
  const NameIndexEntry* GetNameIndex() const { return nameIndex_; }
  Math::Matrix& GetBaseMatrix() { return base_; }
  const Math::Matrix& GetBaseMatrix() const { return base_; }
  // Blocks allocated: the joint count rounded up to 4.
  std::uint32_t GetBlockCapacity() const { return (jointCount_ + 3u) & ~3u; }

 private:
  bool BuildInto(std::size_t sourceCount, ResourceLoader::IHierarchyData* const* sources, bool allowArena);
  bool Allocate(std::uint32_t count, std::size_t textBytes, bool allowArena);
  void LocalMatrix(const JointTransformBlock& block, Math::Matrix& out) const;
  void ResetJoint(JointTransformBlock& block) const;

  Math::Matrix base_;
  JointTransformBlock* transforms_ = nullptr;  // joint 0; the sentinel sits before it
  JointMatrixBlock* matrices_ = nullptr;
  std::uint16_t jointCount_ = 0;
  std::uint8_t flags_ = 0;
  Detail::Joint* joints_ = nullptr;
  NameIndexEntry* nameIndex_ = nullptr;
  char* text_ = nullptr;
  bool inArena_ = false;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
