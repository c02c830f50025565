#include "src/Dw/Renderer/Culling/OccluderTree.h"

#include <algorithm>

#include "src/Dw/Renderer/Culling/CullingFrustum.h"
#include "src/Dw/Renderer/Culling/CullingOcclusion.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr float kHuge = 3.4028235e38f;

void InitialiseNode(OccluderTreeNode& node, std::uint16_t parent) {
  node.centre = Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
  node.halfExtent = Math::Vector{-kHuge, -kHuge, -kHuge, 0.0f};  // empty: meets no frustum
  for (int k = 0; k < OccluderTreeNode::kOctants; ++k) {
    node.starts[k] = 0;
    node.children[k] = OccluderTreeNode::kNone;
  }
  node.end = 0;
  node.flags = OccluderTreeNode::kInUse | OccluderTreeNode::kDirty;
  node.parent = parent;
}

struct MinMax {
  Math::Vector minimum{kHuge, kHuge, kHuge, 0.0f};
  Math::Vector maximum{-kHuge, -kHuge, -kHuge, 0.0f};

  void Add(const Math::Vector& centre, const Math::Vector& half) {
    minimum.x = std::min(minimum.x, centre.x - half.x);
    minimum.y = std::min(minimum.y, centre.y - half.y);
    minimum.z = std::min(minimum.z, centre.z - half.z);
    maximum.x = std::max(maximum.x, centre.x + half.x);
    maximum.y = std::max(maximum.y, centre.y + half.y);
    maximum.z = std::max(maximum.z, centre.z + half.z);
  }
};

// Octant code of an occluder: bit 0 when its centre lies below the node's
// centre in x, bit 1 in y, bit 2 in z.
int OctantOf(const Occluder& o, const Math::Vector& centre) {
  return (o.centre.x < centre.x ? 1 : 0) | (o.centre.y < centre.y ? 2 : 0) | (o.centre.z < centre.z ? 4 : 0);
}

bool SameBox(const OccluderTreeNode& node, const Math::Vector& centre, const Math::Vector& half) {
  return node.centre.x == centre.x && node.centre.y == centre.y && node.centre.z == centre.z &&
         node.halfExtent.x == half.x && node.halfExtent.y == half.y && node.halfExtent.z == half.z;
}

void ToCentreHalf(const MinMax& box, Math::Vector& centre, Math::Vector& half) {
  centre = Math::Vector{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                        (box.minimum.z + box.maximum.z) * 0.5f, 0.0f};
  half = Math::Vector{(box.maximum.x - box.minimum.x) * 0.5f, (box.maximum.y - box.minimum.y) * 0.5f,
                      (box.maximum.z - box.minimum.z) * 0.5f, 0.0f};
}

}  // namespace

OccluderTree::OccluderTree(std::vector<Occluder*>& list) : list_(list), nodes_(kPoolNodes) {
  for (OccluderTreeNode& node : nodes_) {
    InitialiseNode(node, OccluderTreeNode::kNone);
    node.flags = 0;
  }
  InitialiseNode(nodes_[kRoot], OccluderTreeNode::kNone);
  inUse_ = 1;
}

void OccluderTree::Added() {
  OccluderTreeNode& root = nodes_[kRoot];
  root.end = static_cast<std::uint32_t>(list_.size());
  root.flags |= OccluderTreeNode::kDirty;
}

void OccluderTree::Remove(std::uint32_t index) {
  if (index >= nodes_[kRoot].end) return;
  RemoveFrom(kRoot, index);
  // Every run behind the removed entry moves down by one: the path's later
  // octants, and the runs of the other cells that lie behind it.
  for (OccluderTreeNode& node : nodes_) {
    if ((node.flags & OccluderTreeNode::kInUse) == 0) continue;
    for (std::uint32_t& start : node.starts)
      if (start > index) --start;
    if (node.end > index) --node.end;
  }
}

void OccluderTree::RemoveFrom(std::uint16_t index, std::uint32_t entry) {
  OccluderTreeNode& node = nodes_[index];
  for (int k = 0; k < OccluderTreeNode::kOctants; ++k) {
    if (entry < node.starts[k] || entry >= node.RunEnd(k)) continue;
    if (node.children[k] != OccluderTreeNode::kNone) {
      RemoveFrom(node.children[k], entry);
    } else {
      ReleaseChildren(index);
      const std::uint16_t dirty = node.parent != OccluderTreeNode::kNone ? node.parent : index;
      nodes_[dirty].flags |= OccluderTreeNode::kDirty;
    }
    return;
  }
}

std::uint16_t OccluderTree::TakeNode() {
  for (std::uint16_t i = 1; i < kPoolNodes; ++i) {
    if ((nodes_[i].flags & OccluderTreeNode::kInUse) != 0) continue;
    ++inUse_;
    return i;
  }
  return OccluderTreeNode::kNone;
}

void OccluderTree::ReleaseChildren(std::uint16_t index) {
  OccluderTreeNode& node = nodes_[index];
  for (std::uint16_t& child : node.children) {
    if (child == OccluderTreeNode::kNone) continue;
    ReleaseChildren(child);
    nodes_[child].flags = 0;
    --inUse_;
    child = OccluderTreeNode::kNone;
    node.flags |= OccluderTreeNode::kDirty;
  }
}

void OccluderTree::Rebuild(std::uint16_t index) {
  OccluderTreeNode& node = nodes_[index];
  const std::uint32_t begin = node.starts[0], end = std::min<std::uint32_t>(node.end, list_.size());
  MinMax box;
  for (std::uint32_t i = begin; i < end; ++i) {
    Occluder& o = *list_[i];
    box.Add(o.centre, o.halfExtent);
    o.flags &= ~Occluder::kMovedFlag;
  }
  ToCentreHalf(box, node.centre, node.halfExtent);
  // Runs by octant code; the list keeps its order within a run.
  const Math::Vector centre = node.centre;
  std::stable_sort(list_.begin() + begin, list_.begin() + end,
                   [&centre](const Occluder* a, const Occluder* b) {
                     return OctantOf(*a, centre) < OctantOf(*b, centre);
                   });
  std::uint32_t counts[OccluderTreeNode::kOctants] = {};
  for (std::uint32_t i = begin; i < end; ++i) ++counts[OctantOf(*list_[i], centre)];
  std::uint32_t at = begin, largest = kLargestAtLeast;
  for (int k = 0; k < OccluderTreeNode::kOctants; ++k) {
    node.starts[k] = at;
    at += counts[k];
    largest = std::max(largest, counts[k]);
  }
  if (largest < end - begin) {
    for (int k = 0; k < OccluderTreeNode::kOctants; ++k) {
      if (counts[k] <= kLeafMaximum || node.children[k] != OccluderTreeNode::kNone) continue;
      const std::uint16_t child = TakeNode();
      if (child == OccluderTreeNode::kNone) break;  // the pool is used up: the octant stays a run
      InitialiseNode(nodes_[child], index);
      nodes_[child].starts[0] = node.starts[k];
      nodes_[child].end = node.RunEnd(k);
      node.children[k] = child;
      Rebuild(child);
    }
  }
  node.flags &= ~OccluderTreeNode::kDirty;
}

bool OccluderTree::Refit(std::uint16_t index) {
  OccluderTreeNode& node = nodes_[index];
  bool changed = false;
  for (int k = 0; k < OccluderTreeNode::kOctants; ++k) {
    if (node.children[k] != OccluderTreeNode::kNone) {
      if (Refit(node.children[k])) changed = true;
      continue;
    }
    for (std::uint32_t i = node.starts[k]; i < node.RunEnd(k) && i < list_.size(); ++i) {
      Occluder& o = *list_[i];
      if ((o.flags & Occluder::kEnabled) == 0 || (o.flags & Occluder::kMovedFlag) == 0) continue;
      o.flags &= ~Occluder::kMovedFlag;
      changed = true;
    }
  }
  if (!changed) return false;
  MinMax box;
  for (int k = 0; k < OccluderTreeNode::kOctants; ++k) {
    if (node.children[k] != OccluderTreeNode::kNone) {
      const OccluderTreeNode& child = nodes_[node.children[k]];
      box.Add(child.centre, child.halfExtent);
      continue;
    }
    for (std::uint32_t i = node.starts[k]; i < node.RunEnd(k) && i < list_.size(); ++i)
      box.Add(list_[i]->centre, list_[i]->halfExtent);
  }
  Math::Vector centre, half;
  ToCentreHalf(box, centre, half);
  if (SameBox(node, centre, half)) return false;
  // The new box is kept at once, so that every cell above holds it even
  // before this one is made again.
  node.centre = centre;
  node.halfExtent = half;
  node.flags |= OccluderTreeNode::kDirty;
  return true;
}

void OccluderTree::Update() {
  if (list_.empty()) return;
  UpdateNode(kRoot);
}

void OccluderTree::UpdateNode(std::uint16_t index) {
  OccluderTreeNode& node = nodes_[index];
  if ((node.flags & OccluderTreeNode::kDirty) != 0 || Refit(index)) {
    ReleaseChildren(index);
    Rebuild(index);
    return;
  }
  for (std::uint16_t child : node.children)
    if (child != OccluderTreeNode::kNone) UpdateNode(child);
}

void OccluderTree::Gather(const FrustumPlanes& frustum, std::vector<std::uint32_t>& out) const {
  const OccluderTreeNode& root = nodes_[kRoot];
  if ((root.flags & OccluderTreeNode::kDirty) != 0) {
    // Added or removed since the last update: the runs are not current.
    for (std::uint32_t i = 0; i < list_.size(); ++i) out.push_back(i);
    return;
  }
  GatherNode(kRoot, frustum, out);
}

void OccluderTree::GatherNode(std::uint16_t index, const FrustumPlanes& frustum,
                              std::vector<std::uint32_t>& out) const {
  const OccluderTreeNode& node = nodes_[index];
  if (!frustum.TestCentreExtent(node.centre.Get(), node.halfExtent.Get())) return;
  for (int k = 0; k < OccluderTreeNode::kOctants; ++k) {
    if (node.children[k] != OccluderTreeNode::kNone) {
      GatherNode(node.children[k], frustum, out);
      continue;
    }
    for (std::uint32_t i = node.starts[k]; i < node.RunEnd(k) && i < list_.size(); ++i) out.push_back(i);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
