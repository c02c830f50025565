#include "src/Dw/Renderer/Culling/AabbTreeScene.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Renderer/Culling/AabbTree.h"
#include "src/Dw/Renderer/Culling/CullingFrustum.h"
#include "src/Dw/Renderer/Culling/CullingObject.h"
#include "src/Dw/Renderer/Culling/CullingOcclusion.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr int kDebugProgram = 2;
constexpr std::size_t kResultGranule = 16;

// One block for all scene trees: a header with the node count, then the
// nodes. Allocation, release and every rebuild run under the pool's lock.
struct PoolHeader {
  std::int32_t count;
};

struct NodePool {
  std::recursive_mutex lock;
  void* block = nullptr;
  AabbTreeScene::Node* nodes = nullptr;
  std::int32_t inUse = 0;
  std::int32_t trees = 0;
};

NodePool& Pool() {
  static NodePool pool;
  return pool;
}

constexpr std::size_t HeaderBytes() {
  return (sizeof(PoolHeader) + alignof(AabbTreeScene::Node) - 1) / alignof(AabbTreeScene::Node) *
         alignof(AabbTreeScene::Node);
}

void InitialiseNode(AabbTreeScene::Node& node) {
  node.box = AabbTree::EmptyBox();
  node.owner = nullptr;
  node.parent = nullptr;
  for (int o = 0; o < AabbTreeScene::kOctants; ++o) {
    node.children[o] = nullptr;
    node.leafKeys[o] = AabbTreeScene::kEmptyKey;
  }
  node.code = 0;
  node.flags = 0;
  node.mask = 0;
  node.level = 0;
}

void AcquirePool() {
  NodePool& pool = Pool();
  std::lock_guard<std::recursive_mutex> guard(pool.lock);
  if (pool.trees++ > 0) return;
  const std::size_t bytes = HeaderBytes() + sizeof(AabbTreeScene::Node) * AabbTreeScene::kPoolNodes;
  pool.block = ::operator new (bytes, std::align_val_t{alignof(AabbTreeScene::Node)}, std::nothrow);
  if (pool.block == nullptr) return;  // no pool: every split is refused
  static_cast<PoolHeader*>(pool.block)->count = AabbTreeScene::kPoolNodes;
  pool.nodes = reinterpret_cast<AabbTreeScene::Node*>(static_cast<char*>(pool.block) + HeaderBytes());
  for (std::int32_t i = 0; i < AabbTreeScene::kPoolNodes; ++i)
    InitialiseNode(*new (&pool.nodes[i]) AabbTreeScene::Node);
  pool.inUse = 0;
}

void ReleasePool() {
  NodePool& pool = Pool();
  std::lock_guard<std::recursive_mutex> guard(pool.lock);
  if (--pool.trees > 0) return;
  if (pool.block != nullptr) ::operator delete (pool.block, std::align_val_t{alignof(AabbTreeScene::Node)});
  pool.block = nullptr;
  pool.nodes = nullptr;
  pool.inUse = 0;
}

// The lowest free node, or null when all are in use.
AabbTreeScene::Node* TakeNode(AabbTreeScene* owner) {
  NodePool& pool = Pool();
  std::lock_guard<std::recursive_mutex> guard(pool.lock);
  if (pool.nodes == nullptr || pool.inUse >= AabbTreeScene::kPoolNodes) return nullptr;
  for (std::int32_t i = 0; i < AabbTreeScene::kPoolNodes; ++i) {
    AabbTreeScene::Node& node = pool.nodes[i];
    if (node.owner != nullptr) continue;
    InitialiseNode(node);
    node.owner = owner;
    ++pool.inUse;
    return &node;
  }
  return nullptr;
}

void GiveNode(AabbTreeScene::Node* node) {
  NodePool& pool = Pool();
  std::lock_guard<std::recursive_mutex> guard(pool.lock);
  node->owner = nullptr;
  --pool.inUse;
}

int Shift(std::uint8_t level) {
  return 24 - 3 * static_cast<int>(level);
}

// The node's box grows to hold the box when the box lies within 110 % of
// it about its centre (an empty node takes the box); false when it does not.
bool GrowWithin(AabbTreeScene::Node& node, const Math::AABB& box) {
  constexpr float kMargin = 1.1f;
  if (AabbTree::IsEmpty(node.box)) {
    node.box = box;
    return true;
  }
  const Math::AABB& n = node.box;
  const float c[3] = {(n.min.x + n.max.x) * 0.5f, (n.min.y + n.max.y) * 0.5f, (n.min.z + n.max.z) * 0.5f};
  const float nmin[3] = {n.min.x, n.min.y, n.min.z}, nmax[3] = {n.max.x, n.max.y, n.max.z};
  const float bmin[3] = {box.min.x, box.min.y, box.min.z}, bmax[3] = {box.max.x, box.max.y, box.max.z};
  for (int k = 0; k < 3; ++k)
    if (!(bmin[k] >= c[k] + kMargin * (nmin[k] - c[k])) || !(bmax[k] <= c[k] + kMargin * (nmax[k] - c[k])))
      return false;
  node.box.Merge(box);
  return true;
}

bool KeyOrderLess(const AabbTreeScene::Entry& a, const AabbTreeScene::Entry& b) {
  const auto ka = static_cast<std::uint32_t>(a.key), kb = static_cast<std::uint32_t>(b.key);
  if (ka != kb) return ka < kb;
  return static_cast<std::uint32_t>(a.order) < static_cast<std::uint32_t>(b.order);
}

}  // namespace

AabbTreeScene::AabbTreeScene(std::int32_t capacity) : capacity_(capacity > 0 ? capacity : 0) {
  AcquirePool();
  InitialiseNode(root_);
  root_.owner = this;
  table_.reserve(static_cast<std::size_t>(capacity_));
  result_.reserve(static_cast<std::size_t>(capacity_));
}

AabbTreeScene::~AabbTreeScene() {
  ReleaseChildren(&root_);
  ReleasePool();
}

std::int32_t AabbTreeScene::PoolNodesInUse() {
  NodePool& pool = Pool();
  std::lock_guard<std::recursive_mutex> guard(pool.lock);
  return pool.inUse;
}

void AabbTreeScene::AddEntry(std::int32_t key, CullingObject* entry) {
  std::int32_t order = nextOrder_;
  auto liveRecordOf = [this](const CullingObject* object) -> Entry* {
    if (object == nullptr) return nullptr;
    for (Entry& e : table_)
      if (e.entry == object && e.key != kEmptyKey) return &e;
    return nullptr;
  };
  const Entry* neighbour = liveRecordOf(entry->GetPrevious());
  if (neighbour != nullptr) {
    order = neighbour->order + 1;
  } else if ((neighbour = liveRecordOf(entry->GetNext())) != nullptr) {
    order = neighbour->order;
  }
  if (order != nextOrder_)
    for (Entry& e : table_)
      if (e.key != kEmptyKey && e.order >= order) ++e.order;
  table_.push_back(Entry{entry, key, order});
  ++nextOrder_;
  ++count_;
  dirty_ = true;
}

void AabbTreeScene::RemoveEntry(std::size_t index) {
  Entry& removed = table_[index];
  const std::int32_t order = removed.order;
  removed.key = kEmptyKey;
  for (Entry& e : table_)
    if (e.key != kEmptyKey && e.order > order) --e.order;
  --nextOrder_;
  dirty_ = true;
}

void AabbTreeScene::Sort() {
  std::sort(table_.begin(), table_.end(), KeyOrderLess);
  while (!table_.empty() && table_.back().key == kEmptyKey) table_.pop_back();
  count_ = static_cast<std::int32_t>(table_.size());
  sortedCount_ = count_;
  dirty_ = false;
}

bool AabbTreeScene::Insert(CullingObject* entry) {
  if (entry == nullptr || !entry->HasValidBounds()) return false;
  if (count_ >= capacity_) {
    Sort();  // removed records make room
    if (count_ >= capacity_) return false;
  }
  const Math::AABB box = AabbTree::EntryBox(entry);
  Node* node = &root_;
  int o = 0;
  for (;;) {
    node->box.Merge(box);
    node->mask |= entry->GetCullFlags();
    o = AabbTree::Octant(node->box, entry);
    if (node->children[o] == nullptr) break;
    node = node->children[o];
  }
  if (node->leafKeys[o] == kEmptyKey) node->leafKeys[o] = node->code | (o << Shift(node->level));
  AddEntry(node->leafKeys[o], entry);
  root_.flags |= kRebuild;  // the cells are made again at the next update
  return true;
}

bool AabbTreeScene::Remove(CullingObject* entry) {
  bool found = false;
  for (std::size_t i = 0; i < table_.size(); ++i) {
    if (table_[i].entry != entry || table_[i].key == kEmptyKey) continue;
    RemoveEntry(i);
    found = true;
  }
  if (found) root_.flags |= kRebuild;
  return found;
}

void AabbTreeScene::Update(bool forceRefresh) {
  if (forceRefresh || (root_.flags & kRebuild) != 0) {
    Rebuild();
    return;
  }
  Refile();
}

void AabbTreeScene::Refile() {
  std::lock_guard<std::recursive_mutex> guard(Pool().lock);
  remake_.clear();
  filed_.clear();
  bool moved = false;
  for (Entry& e : table_) {
    if (e.key == kEmptyKey) continue;
    const std::uint32_t flags = e.entry->GetCullFlags();
    if (!e.entry->HasMovedFor(CullingObject::SpatialTree::kSceneTree)) continue;
    moved = true;
    const Math::AABB box = AabbTree::EntryBox(e.entry);
    if (!GrowWithin(root_, box)) {
      Rebuild();  // it left the whole tree's margin
      return;
    }
    root_.mask |= flags;
    Node* node = &root_;
    for (;;) {
      const int o = AabbTree::Octant(node->box, e.entry);
      Node* child = node->children[o];
      if (child == nullptr) {
        if (node->leafKeys[o] == kEmptyKey) node->leafKeys[o] = node->code | (o << Shift(node->level));
        e.key = node->leafKeys[o];
        filed_.emplace_back(node, o);
        e.entry->MarkFiledBy(CullingObject::SpatialTree::kSceneTree);
        break;
      }
      if (!GrowWithin(*child, box)) {
        // The cell is made again around its entries and this one.
        e.key = child->code;
        remake_.push_back(child);
        break;
      }
      child->mask |= flags;
      node = child;
    }
  }
  if (!moved) return;
  ++refileCount_;
  Sort();
  // A leaf that reached the split count splits: its node is made again.
  for (const auto& [node, o] : filed_)
    if (node->level < kMaximumLevel && node->children[o] == nullptr &&
        RunLength(node->leafKeys[o]) >= kLeafSplitCount)
      remake_.push_back(node);
  // Outermost first: a cell below another one to be made is made with it.
  const auto marked = [this](const Node* n) {
    return std::find(remake_.begin(), remake_.end(), n) != remake_.end();
  };
  std::vector<Node*> outermost;
  for (Node* n : remake_) {
    bool below = false;
    for (const Node* p = n->parent; p != nullptr && !below; p = p->parent) below = marked(p);
    if (!below && std::find(outermost.begin(), outermost.end(), n) == outermost.end()) outermost.push_back(n);
  }
  boxes_.resize(table_.size());
  for (Node* n : outermost) {
    const auto [begin, end] = RangeOf(n);
    RebuildNode(n, begin, end);
  }
}

std::pair<std::size_t, std::size_t> AabbTreeScene::RangeOf(const Node* node) const {
  const int shift = 27 - 3 * static_cast<int>(node->level);
  const std::uint64_t first = static_cast<std::uint32_t>(node->code);
  const std::uint64_t last = first + (std::uint64_t{1} << shift);
  const auto end = table_.begin() + sortedCount_;
  const auto b = std::partition_point(
      table_.begin(), end, [first](const Entry& e) { return static_cast<std::uint32_t>(e.key) < first; });
  const auto e = std::partition_point(
      b, end, [last](const Entry& x) { return static_cast<std::uint32_t>(x.key) < last; });
  return {static_cast<std::size_t>(b - table_.begin()), static_cast<std::size_t>(e - table_.begin())};
}

std::size_t AabbTreeScene::RunLength(std::int32_t leafKey) const {
  const std::int32_t first = FindRun(leafKey);
  if (first < 0) return 0;
  std::size_t n = 0;
  for (std::size_t i = static_cast<std::size_t>(first); i < table_.size() && table_[i].key == leafKey; ++i)
    ++n;
  return n;
}

void AabbTreeScene::ReleaseChildren(Node* node) {
  for (Node*& child : node->children) {
    if (child == nullptr) continue;
    ReleaseChildren(child);
    GiveNode(child);
    --nodeCount_;
    child = nullptr;
  }
}

void AabbTreeScene::Rebuild() {
  std::lock_guard<std::recursive_mutex> guard(Pool().lock);
  ++rebuildCount_;
  Sort();
  boxes_.resize(table_.size());
  RebuildNode(&root_, 0, table_.size());
  sortedCount_ = count_;
  dirty_ = false;
}

void AabbTreeScene::RebuildNode(Node* node, std::size_t begin, std::size_t end) {
  ReleaseChildren(node);
  node->box = AabbTree::EmptyBox();
  node->mask = 0;
  node->flags = 0;
  for (std::size_t i = begin; i < end; ++i) {
    boxes_[i] = AabbTree::EntryBox(table_[i].entry);
    node->box.Merge(boxes_[i]);
    node->mask |= table_[i].entry->GetCullFlags();
  }
  const int shift = Shift(node->level);
  for (std::size_t i = begin; i < end; ++i)
    table_[i].key = node->code | (AabbTree::Octant(node->box, table_[i].entry) << shift);
  std::sort(table_.begin() + static_cast<std::ptrdiff_t>(begin),
            table_.begin() + static_cast<std::ptrdiff_t>(end), KeyOrderLess);
  for (int o = 0; o < kOctants; ++o) node->leafKeys[o] = kEmptyKey;
  for (std::size_t i = begin; i < end;) {
    const std::int32_t key = table_[i].key;
    std::size_t j = i;
    while (j < end && table_[j].key == key) ++j;
    const int o = (key >> shift) & (kOctants - 1);
    Node* child = nullptr;
    if (j - i >= kBuildSplitCount && node->level < kMaximumLevel) child = TakeNode(this);
    if (child == nullptr) {
      node->leafKeys[o] = key;  // a leaf, or the pool refused the split
    } else {
      ++nodeCount_;
      child->parent = node;
      child->level = static_cast<std::uint8_t>(node->level + 1);
      child->code = key;
      node->children[o] = child;
      RebuildNode(child, i, j);
    }
    i = j;
  }
  for (std::size_t i = begin; i < end; ++i)
    table_[i].entry->MarkFiledBy(CullingObject::SpatialTree::kSceneTree);
}

std::int32_t AabbTreeScene::FindRun(std::int32_t leafKey) const {
  const auto end = table_.begin() + sortedCount_;
  const Entry probe{nullptr, leafKey, -1};
  auto it = std::lower_bound(table_.begin(), end, probe, [](const Entry& a, const Entry& b) {
    return static_cast<std::uint32_t>(a.key) < static_cast<std::uint32_t>(b.key);
  });
  if (it == end || it->key != leafKey) return -1;
  return static_cast<std::int32_t>(it - table_.begin());
}

const std::vector<CullingObject*>& AabbTreeScene::Query(const Math::Matrix& viewProjection,
                                                        std::uint32_t mask) {
  result_.clear();
  if (count_ == 0) return result_;
  if (dirty_) Sort();
  result_.reserve((static_cast<std::size_t>(count_) + kResultGranule - 1) / kResultGranule * kResultGranule);
  if (culler_ != nullptr && culler_->GetUseOcclusion()) {
    result_.assign(static_cast<std::size_t>(count_), nullptr);
    culler_->BeginCull(result_.data(), result_.size(), viewProjection);
    CullWith(*culler_, mask);
    result_.resize(culler_->CullDrawTags());
    return result_;
  }
  FrustumPlanes planes;
  planes.Compute(viewProjection);
  QueryNode(&root_, planes, mask);
  return result_;
}

void AabbTreeScene::QueryNode(const Node* node, const FrustumPlanes& planes, std::uint32_t mask) {
  if ((mask & node->mask) != mask || !planes.TestBox(node->box)) return;
  for (int o = 0; o < kOctants; ++o) {
    if (node->children[o] != nullptr) {
      QueryNode(node->children[o], planes, mask);
      continue;
    }
    const std::int32_t key = node->leafKeys[o];
    if (key == kEmptyKey) continue;
    const std::int32_t first = FindRun(key);
    if (first < 0) continue;
    for (std::size_t i = static_cast<std::size_t>(first); i < table_.size() && table_[i].key == key; ++i) {
      CullingObject* e = table_[i].entry;
      if (e->HasAllFlags(mask) && planes.TestBox(AabbTree::QueryBox(e))) result_.push_back(e);
    }
  }
}

void AabbTreeScene::CullWith(OcclusionCuller& culler, std::uint32_t mask) const {
  CullNode(&root_, culler, mask);
}

void AabbTreeScene::CullNode(const Node* node, OcclusionCuller& culler, std::uint32_t mask) const {
  if ((mask & node->mask) != mask || !culler.NodeInFrustum(node->box)) return;
  for (int o = 0; o < kOctants; ++o) {
    if (node->children[o] != nullptr) {
      CullNode(node->children[o], culler, mask);
      continue;
    }
    const std::int32_t key = node->leafKeys[o];
    if (key == kEmptyKey) continue;
    const std::int32_t first = FindRun(key);
    if (first < 0) continue;
    for (std::size_t i = static_cast<std::size_t>(first); i < table_.size() && table_[i].key == key; ++i)
      culler.CullObject(table_[i].entry, mask, false);
  }
}

const std::vector<CullingObject*>& AabbTreeScene::QueryMask(std::uint32_t mask) {
  if (dirty_) Sort();
  result_.clear();
  for (const Entry& e : table_)
    if (e.key != kEmptyKey && e.entry->HasAllFlags(mask)) result_.push_back(e.entry);
  return result_;
}

void AabbTreeScene::DrawDebug() {
  if ((root_.flags & kRebuild) != 0) Rebuild();
  RenderInterface::GRC::SetDefaultVertexShader(kDebugProgram);
  RenderInterface::GRC::SetDefaultPixelShader(kDebugProgram);
  DrawNode(&root_);
}

void AabbTreeScene::DrawNode(const Node* node) const {
  if (!AabbTree::IsEmpty(node->box)) {
    const float shade = 1.0f - static_cast<float>(node->level) * 0.125f;
    const float colour[4] = {1.0f, shade, shade, 1.0f};
    Math::Matrix identity;
    identity.SetIdentity();
    RenderInterface::GRC::DrawBoxMinMax(node->box.min, node->box.max, identity, colour, 0);
  }
  for (const Node* child : node->children)
    if (child != nullptr) DrawNode(child);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
