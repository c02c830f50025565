#pragma once

// The two class templates a node class of its own kind derives from, beside
// its node base. NodeInheritance<Self, Base> gives the base whose type record
// Self's record names as its own base (Self::kType is built from BaseType()).
// NodeTrait<Self, Base> gives the static type record of Self and the kind
// tests and casts over it; Self's node-type query answers StaticType().

#include "src/Dw/SceneGraph/Node.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

template <class Self, class Base>
struct NodeInheritance {
  using BaseNode = Base;
  static const NodeType* BaseType() { return &Base::kType; }
};

template <class Self, class Base>
struct NodeTrait {
  static const NodeType* StaticType() { return &Self::kType; }
  // Whether the node is a Self or of a kind derived from it.
  static bool IsInstance(const Node* node) { return IsKindOf(node, Self::kType); }
  // The node as a Self, or null when it is of another kind.
  static Self* Cast(Node* node) { return IsInstance(node) ? static_cast<Self*>(node) : nullptr; }
  static const Self* Cast(const Node* node) {
    return IsInstance(node) ? static_cast<const Self*>(node) : nullptr;
  }
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
