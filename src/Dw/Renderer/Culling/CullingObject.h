#pragma once

// The scene-graph node of everything the renderer can cull: a world matrix,
// a local box, the world centre the spatial trees file it by, a flags word
// whose low bits form the class mask of cull requests, a serial number and
// the links of an intrusive list.

#include <cstdint>

#include "src/Dw/SceneGraph/AttributedNode.h"
#include "src/Math/Aabb.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class OcclusionCuller;

class CullingObject : public SceneGraph::AttributedNode {
 public:
  static const SceneGraph::NodeType kType;

  // Cull flag bits besides the class mask.
  static constexpr std::uint32_t kMoved = 0x02;
  static constexpr std::uint32_t kMirrored = 0x40;
  static constexpr std::uint32_t kPerTagCulling = 0x80;
  static constexpr std::uint32_t kSkipFrustumTest = 0x200;
  static constexpr std::uint32_t kReceivesLights = 0x400;
  static constexpr std::uint32_t kFollowsCamera = 0x1000;

  // The spatial trees that keep their own copy of where an object lies.
  // Each has its own record of a move, so that one filing the object does
  // not hide the move from the other.
  enum class SpatialTree : std::uint8_t { kOctree = 0x1, kSceneTree = 0x2 };

  CullingObject();
  ~CullingObject() override;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }

  // out = (minimum + maximum) / 2 in all four lanes.
  virtual Math::Vector& GetBoundsCenter(Math::Vector& out) const;

  // The culler's per-tag pass: objects with per-tag culling mark the tags
  // whose boxes the culler finds outside or hidden (models override).
  virtual void MarkCulledTags(const OcclusionCuller&) {}

  // Stores the matrix, marks the object moved and updates the mirror flag.
  void SetMatrix(const Math::Matrix& matrix);
  // Mirror flag := (row 2 x row 0) . row 1 < 0.
  void UpdateMirrorFlag();

  void Unlink();
  // other goes just before / after this object (taken out of its list first).
  void InsertBefore(CullingObject* other);
  void InsertAfter(CullingObject* other);

  // A new local box moves the world box as a new matrix does: the spatial
  // trees refresh what they keep of it at their next update.
  void SetBounds(const Math::Vector& minimum, const Math::Vector& maximum) {
    boundsMin_ = minimum;
    boundsMax_ = maximum;
    MarkMoved();
  }
  // Bounds with max below min on x, y or z are invalid.
  bool HasValidBounds() const;
  const Math::Vector& GetBoundsMin() const { return boundsMin_; }
  const Math::Vector& GetBoundsMax() const { return boundsMax_; }
  // The local box under the world matrix.
  Math::AABB GetWorldBox() const;
  // The world centre: the local box centre under the world matrix.
  void UpdateWorldCentre();
  void SetWorldCentre(const Math::Vector& centre) { worldCentre_ = centre; }
  const Math::Vector& GetWorldCentre() const { return worldCentre_; }

  const Math::Matrix& GetMatrix() const { return world_; }
  Math::Matrix& GetMatrixForUpdate() { return world_; }
  std::uint32_t GetCullFlags() const { return cullFlags_; }
  // A word or bits with kMoved set mark the object moved for every tree.
  void SetCullFlags(std::uint32_t flags) {
    cullFlags_ = flags;
    if ((flags & kMoved) != 0) unfiledMoves_ = kAllTrees;
  }
  void SetCullFlagBits(std::uint32_t bits) {
    cullFlags_ |= bits;
    if ((bits & kMoved) != 0) unfiledMoves_ = kAllTrees;
  }
  // Clears bits of the word only; a tree's record of a move stays until
  // that tree files the object.
  void ClearCullFlagBits(std::uint32_t bits) { cullFlags_ &= ~bits; }
  // Whether the object moved (new matrix, new bounds) since the tree last
  // filed it.
  bool HasMovedFor(SpatialTree tree) const { return (unfiledMoves_ & static_cast<std::uint8_t>(tree)) != 0; }
  // The tree filed the object where it lies now: its record of the move is
  // cleared, and so is the moved bit of the word.
  void MarkFiledBy(SpatialTree tree) {
    unfiledMoves_ &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(tree));
    cullFlags_ &= ~kMoved;
  }
  bool HasAllFlags(std::uint32_t mask) const { return (cullFlags_ & mask) == mask; }
  std::uint32_t GetSerial() const { return serial_; }
  CullingObject* GetNext() const { return next_; }
  CullingObject* GetPrevious() const { return previous_; }

 private:
  static constexpr std::uint8_t kAllTrees =
      static_cast<std::uint8_t>(SpatialTree::kOctree) | static_cast<std::uint8_t>(SpatialTree::kSceneTree);
  void MarkMoved() {
    cullFlags_ |= kMoved;
    unfiledMoves_ = kAllTrees;
  }

  Math::Matrix world_;
  Math::Vector boundsMin_{};
  Math::Vector boundsMax_{};
  Math::Vector worldCentre_{};
  std::uint32_t cullFlags_ = 0;
  std::uint8_t unfiledMoves_ = 0;  // SpatialTree bits
  std::uint32_t serial_;
  CullingObject* next_ = nullptr;
  CullingObject* previous_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
