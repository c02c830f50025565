#include "src/Dw/SceneGraph/Traverser.h"

#include <cstring>

#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

namespace {

DagNode** AllocateStack(std::size_t capacity) {
  if (capacity == 0 || capacity > static_cast<std::size_t>(-1) / sizeof(DagNode*)) return nullptr;
  return static_cast<DagNode**>(Memory::AllocateFromCurrentSpace(
      capacity * sizeof(DagNode*), Memory::AllocationTag{alignof(DagNode*), Traverser::kCategory}));
}

}  // namespace

Traverser::Traverser(std::size_t capacity) : stack_(AllocateStack(capacity)) {
  capacity_ = stack_ != nullptr ? capacity : 0;
}

Traverser::~Traverser() {
  Memory::FreeEngineBlock(stack_);
}

bool Traverser::Push(DagNode* node) {
  if (depth_ == capacity_) {
    const std::size_t grown = capacity_ == 0 ? 32 : capacity_ * 2;
    DagNode** bigger = AllocateStack(grown);
    if (bigger == nullptr) return false;
    if (depth_ != 0) std::memcpy(bigger, stack_, depth_ * sizeof(DagNode*));
    Memory::FreeEngineBlock(stack_);
    stack_ = bigger;
    capacity_ = grown;
  }
  stack_[depth_++] = node;
  return true;
}

int Traverser::Traverse(DagNode* root, IVisitor* visitor, ITraverseFilter* filter) {
  if (root == nullptr) return 0;
  depth_ = 0;
  int answer = filter != nullptr ? filter->Filter(root) : ITraverseFilter::kVisit;
  if (answer == ITraverseFilter::kSkip) return answer;
  if (answer == ITraverseFilter::kVisit && visitor != nullptr) answer = visitor->Visit(root);
  if (root->GetFirstChild() != nullptr && !Push(root->GetFirstChild())) return -1;
  while (depth_ != 0) {
    DagNode* node = stack_[depth_ - 1];
    const int filtered = filter != nullptr ? filter->Filter(node) : ITraverseFilter::kVisit;
    answer = filtered;
    if (node->GetNextSibling() != nullptr) {
      stack_[depth_ - 1] = node->GetNextSibling();
    } else {
      --depth_;
    }
    if (filtered == ITraverseFilter::kSkip) continue;
    if (filtered == ITraverseFilter::kVisit && visitor != nullptr) answer = visitor->Visit(node);
    if (node->GetFirstChild() != nullptr && !Push(node->GetFirstChild())) {
      depth_ = 0;
      return -1;
    }
  }
  return answer;
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
