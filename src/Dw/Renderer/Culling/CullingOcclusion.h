#pragma once

// The occlusion culler of a draw manager: decides for one view which culling
// objects lie inside the view frustum and are not hidden behind occluders,
// simple quads and boxes placed in the world. The spatial trees walk their
// cells and hand the culler each cell box and object; the survivors go into
// the caller's output array.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTree.h"
#include "src/Dw/Renderer/Culling/CullingFrustum.h"
#include "src/Dw/Renderer/Culling/OccluderTree.h"
#include "src/Math/Aabb.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/BlockPool.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class CullingObject;

struct Occluder {
  enum Kind : std::uint32_t { kQuad = 0, kBox = 1 };
  static constexpr std::uint32_t kEnabled = 0x1;
  static constexpr std::uint32_t kMovedFlag = 0x2;

  // The unit shape (quad x, y in [-1, 1] at z = 0, or the cube [-1, 1]^3)
  // under the matrix; the world box is kept as centre and half extent.
  void SetMatrix(const Math::Matrix& m);

  Math::Matrix matrix;
  Math::Vector centre;
  Math::Vector halfExtent;
  std::uint32_t kind;
  std::uint32_t flags;
};

// Planes of one selected occluder: a box lies in the hidden region when it
// is behind every plane (n . (centre - point) + |n| . extent < 0).
struct OcclusionVolume {
  static constexpr int kMaximumPlanes = 9;
  struct Plane {
    float n[3];
    float d;  // -n . point
  };
  static constexpr int kGroups = 3;
  Plane planes[kMaximumPlanes];
  int planeCount;
  // The planes four at a time: x, y, z, constant, |x|, |y|, |z| of four
  // planes per group; unused lanes always count as "behind".
  alignas(16) float lanes[kGroups][7][4];
  int groupCount;
  std::uint32_t kind;
  Math::Vector reference;  // quad centre or a box corner, relative to the eye
};

class OcclusionCuller {
 public:
  static constexpr std::size_t kMaximumSelected = 64;
  static constexpr std::size_t kListCapacity = 1024;
  static constexpr std::size_t kOccludersPerPage = 64;

  OcclusionCuller();
  ~OcclusionCuller();
  OcclusionCuller(const OcclusionCuller&) = delete;
  OcclusionCuller& operator=(const OcclusionCuller&) = delete;

  // Enabled occluders with the identity matrix; null when the pool is out of memory.
  Occluder* AddQuadOccluder();
  Occluder* AddBoxOccluder();
  void RemoveOccluder(Occluder* occluder);
  // Per frame: the occluder tree follows the occluders that moved.
  void UpdateTree();

  void BeginCull(CullingObject** output, std::size_t capacity, const Math::Matrix& viewProjection);
  // Objects of a tree cell; honourSkip lets flag 0x200 bypass the frustum test.
  void CullObjects(CullingObject* const* objects, std::size_t count, std::uint32_t mask);
  void CullObject(CullingObject* object, std::uint32_t mask, bool honourSkip);
  // The same with the object's world box already at hand.
  void CullObjectInBox(CullingObject* object, const Math::AABB& box, std::uint32_t flags, std::uint32_t mask,
                       bool inside = false);
  void CullIndexNode(const AabbTree::Node& node, std::uint32_t mask);
  // A node whose box lies wholly inside the frustum spares its objects the test.
  void CullIndexNode(const AabbTree::Node& node, std::uint32_t mask, bool inside);
  bool NodeInFrustum(const Math::AABB& box) const { return frustum_.TestBox(box); }
  // The per-tag pass over the output; answers the output count.
  std::size_t CullDrawTags();
  // True when the box is outside the current frustum or hidden (used by the
  // drawables' per-tag pass).
  bool IsBoxCulled(const Math::AABB& box) const;
  bool IsOccluded(const Math::Vector& centre, const Math::Vector& halfExtent) const;
  void DrawDebug() const;

  bool GetUseOcclusion() const { return useOcclusion_ != 0; }
  void SetUseOcclusion(bool on) { useOcclusion_ = on ? 1 : 0; }
  std::size_t GetOccluderCount() const { return occluders_.size(); }
  std::size_t GetSelectedCount() const { return selectedCount_; }
  const Occluder* GetSelected(std::size_t i) const { return selected_[i]; }
  std::uint32_t GetHiddenCount() const { return hidden_; }
  std::size_t GetOutputCount() const { return outputCount_; }
  const Math::Vector& GetEye() const { return eye_; }
  const FrustumPlanes& GetFrustum() const { return frustum_; }
  const OccluderTree& GetTree() const { return tree_; }
  // The list in the tree's order.
  const std::vector<Occluder*>& GetOccluders() const { return occluders_; }

 private:
  Occluder* AddOccluder(std::uint32_t kind);
  void SelectOccluders();
  bool BuildVolume(const Occluder& occluder, OcclusionVolume& volume) const;

  Memory::BlockPool pool_;
  std::vector<Occluder*> occluders_;
  OccluderTree tree_{occluders_};
  std::vector<std::uint32_t> gathered_;  // scratch of the selection
  const Occluder* selected_[kMaximumSelected] = {};
  std::uint8_t useOcclusion_ = 1;
  // the cull context
  Math::Matrix viewProjection_;
  FrustumPlanes frustum_;
  Math::Vector eye_{};
  std::size_t selectedCount_ = 0;
  CullingObject** output_ = nullptr;
  std::size_t outputCount_ = 0;
  std::size_t outputCapacity_ = 0;
  std::uint8_t contextUseOcclusion_ = 1;
  OcclusionVolume volumes_[kMaximumSelected];
  std::uint32_t hidden_ = 0;
  // Survivors with per-tag culling, noted as they pass so that the per-tag
  // pass does not revisit every survivor.
  std::vector<CullingObject*> perTag_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
