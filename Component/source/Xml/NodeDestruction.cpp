#include "Component/source/Xml/NodeDestruction.h"

#include <atomic>

namespace Component::Xml {

namespace {

std::atomic<NodeDestructionListener>& Listener() {
  static std::atomic<NodeDestructionListener> listener{nullptr};
  return listener;
}

}  // namespace

void SetNodeDestructionListener(NodeDestructionListener listener) {
  Listener().store(listener, std::memory_order_release);
}

NodeDestructionListener GetNodeDestructionListener() {
  return Listener().load(std::memory_order_acquire);
}

void NotifyNodeDestruction(const DOM_Node& node) {
  if (NodeDestructionListener listener = GetNodeDestructionListener(); listener != nullptr) {
    listener(node);
  }
}

}  // namespace Component::Xml
