#include "src/Dramo/RigidDynamics/BroadPhaseTree.h"

#include <cmath>

#include "src/Dramo/Base/Messages.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kWidening = 3.0f;
constexpr std::size_t kNodesPerShapeBlock = 384;
constexpr std::int32_t kShapeBlock = 128;

bool Finite(const Vector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Lane(const Vector& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// query.max - node.min >= 0 and node.max - query.min >= 0 on x, y and z
// (touching counts), four lanes at a time.
constexpr int kXyzLanes = 0x7;

bool Overlaps(const BroadPhaseNode& node, __m128 min, __m128 max) {
  const __m128 a = _mm_cmpge_ps(_mm_sub_ps(max, node.min.Get()), _mm_setzero_ps());
  const __m128 b = _mm_cmpge_ps(_mm_sub_ps(node.max.Get(), min), _mm_setzero_ps());
  return (_mm_movemask_ps(_mm_and_ps(a, b)) & kXyzLanes) == kXyzLanes;
}

}  // namespace

void BroadPhaseTree::Initialize() {
  nodes_.Reserve(kInitialNodes);
  nodes_.Clear();
  leafShapes_.Clear();
  centroids_.Reserve(kInitialCentroids);
  stack_.Reserve(kInitialStack);
  root_ = -1;
  firstLeaf_ = -1;
  lastLeafCount_ = -1;
}

void BroadPhaseTree::InitLeaf(BroadPhaseNode& node, std::int32_t shape, std::int32_t parent,
                              const ShapeRecord& record, const ShapeWorldState& state, const Vector& min,
                              const Vector& max) {
  node = BroadPhaseNode{};
  node.shape = shape;
  node.parent = parent;
  node.left = node.right = -1;
  node.next = node.escape = -1;
  node.min = min;
  node.max = max;
  node.bodyIndex = record.bodyIndex;
  node.shapeFlags = record.flags;
  node.group = record.group;
  node.kind = record.kind;
  node.stateFlags = state.bodyFlags;
  node.nextLeaf = -1;
}

std::int32_t BroadPhaseTree::NewNode() {
  const std::int32_t idx = nextNode_++;
  if (static_cast<std::size_t>(idx) >= nodes_.Size() && !nodes_.PushBack(BroadPhaseNode{})) return -1;
  return idx;
}

void BroadPhaseTree::Build(const ShapeRecord* records, const ShapeWorldState* states, std::int32_t count) {
  shapeRecords_ = records;
  worldStates_ = states;
  root_ = -1;
  firstLeaf_ = -1;
  const auto shapes = static_cast<std::size_t>(count < 0 ? 0 : count);
  nodes_.Reserve((shapes + kShapeBlock - 1) / kShapeBlock * kNodesPerShapeBlock);
  leafShapes_.Clear();
  if (!centroids_.Resize(shapes) || !leafMin_.Resize(shapes) || !leafMax_.Resize(shapes)) {
    nodes_.Clear();
    return;
  }
  const Vector widen{kWidening, kWidening, kWidening, 1.0f};
  for (std::int32_t i = 0; i < count; ++i) {
    const ShapeRecord& record = records[i];
    if ((record.flags & kShapeCollidable) == 0) continue;
    Vector min = states[i].boundsMin, max = states[i].boundsMax;
    // Boxes without finite corners cannot be partitioned: they stay out.
    if (!Finite(min) || !Finite(max)) continue;
    if (record.flags & kShapeWidenedBox) {
      min.Subtract(min, widen);
      max.Add(max, widen);
    }
    leafMin_[static_cast<std::size_t>(i)] = min;
    leafMax_[static_cast<std::size_t>(i)] = max;
    min.Add(centroids_[static_cast<std::size_t>(i)], max);
    if (!leafShapes_.PushBack(i)) {
      nodes_.Clear();
      return;
    }
  }
  const auto n = static_cast<std::int32_t>(leafShapes_.Size());
  if (n == lastLeafCount_) {
    if (nodes_.Size() > static_cast<std::size_t>(n)) nodes_.Resize(static_cast<std::size_t>(n));
  } else {
    lastLeafCount_ = n;
  }
  if (n > 0) {
    nextNode_ = 0;
    root_ = BuildNode(-1, 0, n);
    nodes_.Resize(static_cast<std::size_t>(nextNode_));
  } else {
    nodes_.Clear();
  }
  Thread();
}

std::int32_t BroadPhaseTree::BuildNode(std::int32_t parent, std::int32_t first, std::int32_t count) {
  // A node, its left subtree, then its right subtree; the left task is taken first.
  std::int32_t top = -1;
  tasks_.Clear();
  if (!tasks_.PushBack(Task{parent, first, count, 0})) return -1;
  while (!tasks_.Empty()) {
    const Task task = tasks_[tasks_.Size() - 1];
    tasks_.Resize(tasks_.Size() - 1);
    const std::int32_t idx = NewNode();
    if (idx < 0) {
      nodes_.Clear();
      nextNode_ = 0;
      return -1;
    }
    if (top < 0) {
      top = idx;
    } else if (task.asRight) {
      nodes_[static_cast<std::size_t>(task.parent)].right = idx;
    } else {
      nodes_[static_cast<std::size_t>(task.parent)].left = idx;
    }
    std::int32_t* shapes = leafShapes_.Begin() + task.first;
    if (task.count <= 1) {
      const std::int32_t s = shapes[0];
      InitLeaf(nodes_[static_cast<std::size_t>(idx)], s, task.parent, shapeRecords_[s], worldStates_[s],
               leafMin_[static_cast<std::size_t>(s)], leafMax_[static_cast<std::size_t>(s)]);
      continue;
    }
    __m128 bmin = leafMin_[static_cast<std::size_t>(shapes[0])].Get();
    __m128 bmax = leafMax_[static_cast<std::size_t>(shapes[0])].Get();
    __m128 cmin = centroids_[static_cast<std::size_t>(shapes[0])].Get(), cmax = cmin;
    for (std::int32_t k = 1; k < task.count; ++k) {
      const auto s = static_cast<std::size_t>(shapes[k]);
      bmin = _mm_min_ps(bmin, leafMin_[s].Get());
      bmax = _mm_max_ps(bmax, leafMax_[s].Get());
      cmin = _mm_min_ps(cmin, centroids_[s].Get());
      cmax = _mm_max_ps(cmax, centroids_[s].Get());
    }
    BroadPhaseNode& node = nodes_[static_cast<std::size_t>(idx)];
    node = BroadPhaseNode{};
    node.min.Put(bmin);
    node.max.Put(bmax);
    node.shape = -1;
    node.parent = task.parent;
    node.left = node.right = -1;
    node.nextLeaf = -1;
    Vector e{}, mid{};
    e.Put(_mm_sub_ps(cmax, cmin));
    mid.Put(_mm_mul_ps(_mm_add_ps(cmax, cmin), _mm_set1_ps(0.5f)));
    int axis = 2;
    if (e.y > e.z || e.x > e.z) axis = e.x > e.y ? 0 : 1;
    const float m = Lane(mid, axis);
    const auto c = [&](std::int32_t k) {
      return Lane(centroids_[static_cast<std::size_t>(shapes[k])], axis);
    };
    std::int32_t i = 0, j = task.count - 1;
    while (i < j) {
      while (i < j && c(i) <= m) {
        ++i;
        if (i < j && c(j) >= m) --j;
      }
      while (i < j && c(j) > m) --j;
      if (i < j) {
        std::swap(shapes[i], shapes[j]);
        ++i;
        --j;
      }
    }
    std::int32_t t = i;
    if (t <= 0 || t >= task.count) t = task.count / 2;
    // Right first on the list, so that the left subtree is built first.
    if (!tasks_.PushBack(Task{idx, task.first + t, task.count - t, 1}) ||
        !tasks_.PushBack(Task{idx, task.first, t, 0})) {
      nodes_.Clear();
      nextNode_ = 0;
      return -1;
    }
  }
  return top;
}

void BroadPhaseTree::Thread() {
  firstLeaf_ = root_ < 0 ? -1 : ThreadNodes(nodes_.Begin(), root_, stack_);
}

std::int32_t BroadPhaseTree::ThreadNodes(BroadPhaseNode* nodes, std::int32_t root,
                                         Base::BaseArray<std::int32_t>& stack) {
  std::int32_t firstLeaf = -1;
  if (root < 0) return firstLeaf;
  // A growable stack of right children still to visit; entry 0 is the end
  // marker. However deep the tree, no subtree is left out.
  stack.Clear();
  if (!stack.PushBack(-1)) return firstLeaf;
  std::int32_t lastLeaf = -1;
  std::int32_t i = root;
  while (i >= 0) {
    BroadPhaseNode& node = nodes[i];
    if (node.shape >= 0) {
      node.leafMark = 1;
      if (firstLeaf < 0) firstLeaf = i;
      if (lastLeaf >= 0) nodes[lastLeaf].nextLeaf = i;
      lastLeaf = i;
    }
    const std::int32_t top = stack[stack.Size() - 1];
    node.escape = top;
    if (node.left < 0) {
      node.next = top;
      i = top;
      if (stack.Size() > 1) stack.Resize(stack.Size() - 1);
    } else {
      node.next = node.left;
      if (node.right >= 0 && !stack.PushBack(node.right)) {
        // Only a failed allocation gets here; the growth failure is reported too.
        Base::Misc::ReportFatalError("Tree-Stack Overflow!!");
      }
      i = node.left;
    }
  }
  return firstLeaf;
}

std::int32_t BroadPhaseTree::Walk(const BroadPhaseNode* nodes, std::int32_t i, const Vector& queryMin,
                                  const Vector& queryMax) {
  const __m128 min = queryMin.Get(), max = queryMax.Get();
  while (i >= 0) {
    const BroadPhaseNode& node = nodes[i];
    if (Overlaps(node, min, max)) {
      if (node.shape >= 0) return i;
      i = node.next;
    } else {
      i = node.escape;
    }
  }
  return -1;
}

const BroadPhaseNode* BroadPhaseTree::FirstLeaf(const BroadPhaseNode* nodes, std::int32_t root,
                                                const Vector& min, const Vector& max) {
  const std::int32_t i = Walk(nodes, root, min, max);
  return i < 0 ? nullptr : &nodes[i];
}

const BroadPhaseNode* BroadPhaseTree::NextLeaf(const BroadPhaseNode* nodes, const BroadPhaseNode* previous,
                                               const Vector& min, const Vector& max) {
  if (previous == nullptr) return nullptr;
  const std::int32_t i = Walk(nodes, previous->next, min, max);
  return i < 0 ? nullptr : &nodes[i];
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
