#pragma once

#include <cstddef>

#include "src/Dw/SceneGraph/DagNode.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

class IVisitor {
 public:
  virtual ~IVisitor() = default;
  virtual int Visit(DagNode* node) = 0;
};

// Decides per node: kDescend (do not visit, but descend), kVisit (visit and
// descend) or kSkip (neither visit nor enter the node's subtree).
class ITraverseFilter {
 public:
  static constexpr int kDescend = 0;
  static constexpr int kVisit = 1;
  static constexpr int kSkip = 2;
  virtual ~ITraverseFilter() = default;
  virtual int Filter(DagNode* node) = 0;
};

// Pre-order walk over a subtree with an explicit stack of pending nodes.
// The stack starts with the capacity given at construction and grows (by
// doubling) when a tree is deeper, so no subtree is ever left out.
class Traverser : public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph";

  explicit Traverser(std::size_t capacity);
  ~Traverser() override;
  Traverser(const Traverser&) = delete;
  Traverser& operator=(const Traverser&) = delete;

  // The last filter or visit answer; -1 when the walk could not get memory
  // for a deeper stack (the walk then stops).
  int Traverse(DagNode* root, IVisitor* visitor, ITraverseFilter* filter = nullptr);
  std::size_t GetCapacity() const { return capacity_; }

 private:
  bool Push(DagNode* node);

  DagNode** stack_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t depth_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
