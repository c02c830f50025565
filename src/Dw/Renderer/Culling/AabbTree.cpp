#include "src/Dw/Renderer/Culling/AabbTree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Renderer/Culling/CullingFrustum.h"
#include "src/Dw/Renderer/Culling/CullingObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
constexpr float kMargin = 1.1f;
constexpr float kLargeChange = 0.1f;
constexpr int kDebugProgram = 2;

bool Inverted(const Math::AABB& b) {
  return b.max.x < b.min.x || b.max.y < b.min.y || b.max.z < b.min.z;
}
}  // namespace

Math::AABB AabbTree::EmptyBox() {
  Math::AABB box;
  box.min = Math::VectorA{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f};
  box.max = Math::VectorA{-FLT_MAX, -FLT_MAX, -FLT_MAX, -1.0f};
  return box;
}

bool AabbTree::IsEmpty(const Math::AABB& box) {
  return Inverted(box);
}

Math::AABB AabbTree::QueryBox(const CullingObject* entry) {
  return entry->GetWorldBox();
}

Math::AABB AabbTree::EntryBox(const CullingObject* entry) {
  Math::AABB box = entry->GetWorldBox();
  box.Merge(entry->GetWorldCentre());
  return box;
}

AabbTree::Item AabbTree::MakeItem(CullingObject* entry) {
  return Item{QueryBox(entry), entry, entry->GetCullFlags()};
}

Math::AABB AabbTree::EntryBox(const Item& item) {
  Math::AABB box = item.box;
  box.Merge(item.object->GetWorldCentre());
  return box;
}

bool AabbTree::Contains(const std::vector<Item>& list, const CullingObject* entry) {
  for (const Item& item : list)
    if (item.object == entry) return true;
  return false;
}

int AabbTree::Octant(const Math::AABB& nodeBox, const CullingObject* entry) {
  const Math::Vector& p = entry->GetWorldCentre();
  const float cx = (nodeBox.min.x + nodeBox.max.x) * 0.5f;
  const float cy = (nodeBox.min.y + nodeBox.max.y) * 0.5f;
  const float cz = (nodeBox.min.z + nodeBox.max.z) * 0.5f;
  return (p.x > cx ? 1 : 0) | (p.y > cy ? 2 : 0) | (p.z > cz ? 4 : 0);
}

AabbTree::AabbTree() {
  root_.box = EmptyBox();
}

AabbTree::~AabbTree() {
  ClearNode(&root_);
}

bool AabbTree::FitsOrGrow(Node* node, const Math::AABB& box) const {
  if (Inverted(box)) return false;
  if (IsEmpty(node->box)) return true;
  const Math::AABB& n = node->box;
  const float c[3] = {(n.min.x + n.max.x) * 0.5f, (n.min.y + n.max.y) * 0.5f, (n.min.z + n.max.z) * 0.5f};
  const float nmin[3] = {n.min.x, n.min.y, n.min.z};
  const float nmax[3] = {n.max.x, n.max.y, n.max.z};
  const float bmin[3] = {box.min.x, box.min.y, box.min.z};
  const float bmax[3] = {box.max.x, box.max.y, box.max.z};
  for (int k = 0; k < 3; ++k) {
    if (!(bmin[k] >= c[k] + kMargin * (nmin[k] - c[k])) || !(bmax[k] <= c[k] + kMargin * (nmax[k] - c[k])))
      return true;
  }
  node->box.Merge(box);
  return false;
}

bool AabbTree::Insert(CullingObject* entry) {
  if (entry == nullptr || !entry->HasValidBounds()) return false;
  return Insert(&root_, MakeItem(entry));
}

bool AabbTree::Insert(Node* node, const Item& item) {
  CullingObject* entry = item.object;
  const Math::AABB box = EntryBox(item);
  // The node masks stay a superset of what lies below them, so a query made
  // before the next update still reaches a new entry.
  node->mask |= entry->GetCullFlags();
  if ((node->flags & kRebuild) != 0) {
    node->box.Merge(box);
    const int o = Octant(node->box, entry);
    if (Node* child = node->children[o]) {
      child->flags |= kRebuild;
      return Insert(child, item);
    }
    node->lists[o].push_back(item);
    return true;
  }
  if (FitsOrGrow(node, box)) {
    node->box.Merge(box);
    const int o = Octant(node->box, entry);
    if (Node* child = node->children[o]) {
      child->flags |= kRebuild;
      Insert(child, item);
    } else {
      if (node->lists[o].empty()) node->lists[o].reserve(kListReserve);
      node->lists[o].push_back(item);
    }
    entry->MarkFiledBy(CullingObject::SpatialTree::kOctree);
    (node->parent != nullptr ? node->parent : node)->flags |= kRebuild;
    return true;
  }
  const int o = Octant(node->box, entry);
  if (Node* child = node->children[o]) {
    Insert(child, item);
  } else {
    if (node->lists[o].empty()) node->lists[o].reserve(kListReserve);
    node->lists[o].push_back(item);
  }
  entry->MarkFiledBy(CullingObject::SpatialTree::kOctree);
  return true;
}

Math::AABB AabbTree::ContentBounds(const Node* node) const {
  Math::AABB box = EmptyBox();
  for (int o = 0; o < kOctants; ++o) {
    if (const Node* child = node->children[o]; child != nullptr && !IsEmpty(child->box))
      box.Merge(child->box);
    for (const Item& item : node->lists[o]) box.Merge(EntryBox(item));
  }
  return box;
}

bool AabbTree::Refit(Node* node) {
  const Math::AABB old = node->box;
  const Math::AABB now = ContentBounds(node);
  node->box = now;
  const float oldMin[3] = {old.min.x, old.min.y, old.min.z};
  const float oldMax[3] = {old.max.x, old.max.y, old.max.z};
  const float newMin[3] = {now.min.x, now.min.y, now.min.z};
  const float newMax[3] = {now.max.x, now.max.y, now.max.z};
  bool large = false;
  for (int k = 0; k < 3 && !large; ++k) {
    const float change = std::fabs(newMin[k] - oldMin[k]) + std::fabs(newMax[k] - oldMax[k]);
    large = change > kLargeChange * (oldMax[k] - oldMin[k]);
  }
  if (!large) return false;
  node->flags |= kRebuild;
  if (node->parent != nullptr && !Refit(node->parent)) node->parent->flags |= kRebuild;
  return true;
}

bool AabbTree::Remove(CullingObject* entry) {
  if (entry == nullptr) return false;
  return Remove(&root_, entry);
}

bool AabbTree::Remove(Node* node, CullingObject* entry) {
  const int first = Octant(node->box, entry);
  for (int step = 0; step < kOctants; ++step) {
    const int o = (first + step) % kOctants;
    if (node->children[o] != nullptr && Remove(node->children[o], entry)) return true;
  }
  for (int step = 0; step < kOctants; ++step) {
    const int o = (first + step) % kOctants;
    std::vector<Item>& list = node->lists[o];
    auto it =
        std::find_if(list.begin(), list.end(), [entry](const Item& item) { return item.object == entry; });
    if (it == list.end()) continue;
    list.erase(it);
    Refit(node);
    return true;
  }
  return false;
}

void AabbTree::SplitOctant(Node* node, int o) {
  Math::AABB box = EmptyBox();
  for (const Item& item : node->lists[o]) box.Merge(EntryBox(item));
  if (node->block == nullptr) {
    node->block = new Node[kOctants];
    for (int k = 0; k < kOctants; ++k) {
      node->block[k].owner = node->owner;
      node->block[k].parent = node;
      node->block[k].level = node->level + 1;
      node->block[k].box = EmptyBox();
    }
  }
  Node* child = &node->block[o];
  child->box = box;
  node->children[o] = child;
  std::vector<Item> items;
  items.swap(node->lists[o]);
  for (const Item& item : items) Insert(child, item);
}

void AabbTree::Check(Node* node) {
  if ((node->flags & kRebuild) != 0) return;
  if (node->level < kMaximumLevel)
    for (int o = 0; o < kOctants; ++o)
      if (node->children[o] == nullptr && node->lists[o].size() >= kSplitCount) SplitOctant(node, o);
  for (Node* child : node->children) {
    if (child == nullptr) continue;
    Check(child);
    if (FitsOrGrow(node, child->box)) {
      node->flags |= kRebuild;
      return;
    }
  }
  bool moved = false;
  for (std::vector<Item>& list : node->lists)
    for (Item& item : list) {
      if (!item.object->HasMovedFor(CullingObject::SpatialTree::kOctree)) continue;
      item.box = QueryBox(item.object);  // the moved entry's box as it is now
      moved = true;
    }
  if (moved && !Refit(node)) node->flags |= kRefile;
}

void AabbTree::Apply(Node* node) {
  if ((node->flags & kRebuild) != 0) {
    Rebuild(node);
  } else if ((node->flags & kRefile) != 0) {
    for (int o = 0; o < kOctants; ++o) {
      std::vector<Item>& list = node->lists[o];
      for (std::size_t i = 0; i < list.size();) {
        CullingObject* e = list[i].object;
        const int now = Octant(node->box, e);
        if (!e->HasMovedFor(CullingObject::SpatialTree::kOctree) || now == o) {
          e->MarkFiledBy(CullingObject::SpatialTree::kOctree);
          ++i;
          continue;
        }
        const Item item = MakeItem(e);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        Insert(node->children[now] != nullptr ? node->children[now] : node, item);
      }
    }
    node->flags &= ~kRefile;
  }
  std::uint32_t mask = 0;
  for (int o = 0; o < kOctants; ++o) {
    if (Node* child = node->children[o]) {
      Apply(child);
      mask |= child->mask;
      // A rebuilt child may have grown; its parent keeps holding it.
      if (!IsEmpty(child->box)) node->box.Merge(child->box);
    }
    for (Item& item : node->lists[o]) {
      item.flags = item.object->GetCullFlags();
      mask |= item.flags;
    }
  }
  node->mask = mask;
}

void AabbTree::Gather(const Node* node, std::vector<CullingObject*>& out) const {
  for (int o = 0; o < kOctants; ++o) {
    if (node->children[o] != nullptr) Gather(node->children[o], out);
    for (const Item& item : node->lists[o]) out.push_back(item.object);
  }
}

void AabbTree::ClearNode(Node* node) {
  for (Node*& child : node->children) {
    if (child != nullptr) ClearNode(child);
    child = nullptr;
  }
  for (std::vector<Item>& list : node->lists) list.clear();
  delete[] node->block;
  node->block = nullptr;
  node->flags = 0;
  node->box = EmptyBox();
}

void AabbTree::Rebuild(Node* node) {
  scratch_.clear();
  Gather(node, scratch_);
  std::vector<CullingObject*> entries;
  entries.swap(scratch_);
  // The box comes from the entries themselves: the boxes of children that a
  // pending rebuild skipped may be stale.
  std::vector<Item> items;
  items.reserve(entries.size());
  Math::AABB box = EmptyBox();
  for (CullingObject* e : entries) {
    items.push_back(MakeItem(e));
    box.Merge(EntryBox(items.back()));
  }
  ClearNode(node);
  node->box = box;
  for (const Item& item : items) {
    node->lists[Octant(node->box, item.object)].push_back(item);
    item.object->MarkFiledBy(CullingObject::SpatialTree::kOctree);
  }
  if (node->level < kMaximumLevel) {
    for (int o = 0; o < kOctants; ++o) {
      if (node->lists[o].size() < kSplitCount) continue;
      SplitOctant(node, o);
      Rebuild(node->children[o]);
    }
  }
  node->flags &= ~kRebuild;
  scratch_.swap(entries);
}

void AabbTree::Update() {
  Check(&root_);
  Apply(&root_);
}

void AabbTree::Clear() {
  ClearNode(&root_);
  root_.mask = 0;
}

void AabbTree::Query(std::vector<CullingObject*>& out, const FrustumPlanes& planes,
                     std::uint32_t mask) const {
  QueryNode(&root_, out, planes, mask, false);
}

void AabbTree::QueryNode(const Node* node, std::vector<CullingObject*>& out, const FrustumPlanes& planes,
                         std::uint32_t mask, bool inside) const {
  if ((mask & node->mask) != mask) return;
  const int where = inside ? FrustumPlanes::kInside : planes.Classify(node->box);
  if (where == FrustumPlanes::kOutside) return;
  inside = where == FrustumPlanes::kInside;  // what lies in the node needs no test of its own
  for (int o = 0; o < kOctants; ++o)
    if (node->children[o] != nullptr) QueryNode(node->children[o], out, planes, mask, inside);
  for (int o = 0; o < kOctants; ++o)
    for (const Item& item : node->lists[o])
      if ((item.flags & mask) == mask && (inside || planes.TestBox(item.box))) out.push_back(item.object);
}

void AabbTree::DrawDebug() const {
  RenderInterface::GRC::SetDefaultVertexShader(kDebugProgram);
  RenderInterface::GRC::SetDefaultPixelShader(kDebugProgram);
  DrawNode(&root_);
}

void AabbTree::DrawNode(const Node* node) const {
  if (!IsEmpty(node->box)) {
    const float shade = 1.0f - static_cast<float>(node->level) / static_cast<float>(kMaximumLevel);
    const float colour[4] = {1.0f, shade, shade, 1.0f};
    Math::Matrix identity;
    identity.SetIdentity();
    RenderInterface::GRC::DrawBoxMinMax(node->box.min, node->box.max, identity, colour, 0);
  }
  for (const Node* child : node->children)
    if (child != nullptr) DrawNode(child);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
