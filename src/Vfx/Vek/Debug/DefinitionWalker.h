#pragma once

#include <cstdint>
#include <utility>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// Depth-first walk over a tree of folders whose nodes hold item lists. A
// node type gives Parent(), ChildCount(), Child(i), ItemCount() and Item(i).
template <class Node>
class DefinitionWalker {
 public:
  using Item = decltype(std::declval<const Node&>().Item(0));
  static constexpr std::uint8_t kEnded = 0x01;

  // At the node with nothing visited; the node's first item is current.
  void Begin(const Node* root) {
    root_ = root;
    node_ = root;
    flags_ = root == nullptr ? kEnded : 0;
    depth_ = 0;
    steps_ = 0;
    index_ = 0;
    visited_ = 0;
  }

  // To the next node in depth-first order; false when the walk ends.
  bool Step() {
    if (Ended()) return false;
    ++steps_;
    if (node_->ChildCount() > 0 && node_->Child(0) != nullptr) {
      node_ = node_->Child(0);
      ++depth_;
      return true;
    }
    const Node* current = node_;
    while (current != root_ && current->Parent() != nullptr) {
      const Node* parent = current->Parent();
      const std::uint32_t count = parent->ChildCount();
      for (std::uint32_t i = 0; i + 1 < count; ++i) {
        if (parent->Child(i) == current && parent->Child(i + 1) != nullptr) {
          node_ = parent->Child(i + 1);
          return true;
        }
      }
      --depth_;
      current = parent;
    }
    flags_ |= kEnded;
    return false;
  }

  // To the next item, stepping to the next node with items past the
  // current node's; false when the walk ends.
  bool Next() {
    if (Ended()) return false;
    ++index_;
    while (index_ >= static_cast<std::int64_t>(node_->ItemCount())) {
      index_ = 0;
      if (!Step()) return false;
    }
    ++visited_;
    return true;
  }

  bool SkipTo(std::int32_t count) {
    while (visited_ < count) {
      if (!Next()) return false;
    }
    return true;
  }

  Item CurrentItem() const {
    if (Ended() || index_ >= static_cast<std::int64_t>(node_->ItemCount())) return Item{};
    return node_->Item(static_cast<std::uint32_t>(index_));
  }

  bool Ended() const { return (flags_ & kEnded) != 0 || node_ == nullptr; }
  const Node* CurrentNode() const { return node_; }
  std::int32_t depth() const { return depth_; }
  std::int32_t visited() const { return visited_; }

 private:
  const Node* root_ = nullptr;
  const Node* node_ = nullptr;
  std::uint8_t flags_ = kEnded;
  std::int32_t depth_ = 0;
  std::int32_t steps_ = 0;
  std::int64_t index_ = 0;
  std::int32_t visited_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
