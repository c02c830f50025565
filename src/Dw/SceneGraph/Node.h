#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Memory/TypeIdentity.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

using NodeType = Memory::TypeIdentity;

// The name record of a node. A text of at most kInlineCapacity - 1
// characters lives in the record itself; a longer one in a heap copy whose
// pointer sits behind a zero first word. The pointer slot is a real pointer,
// so the record is 24 bytes here (the text capacity stays 20).
struct NodeNameRecord {
  static constexpr std::size_t kInlineCapacity = 20;
  union {
    char text[kInlineCapacity];
    struct {
      std::uint32_t zero;
      std::uint32_t unused;
      char* heap;
    } far;
  };
};
static_assert(offsetof(NodeNameRecord, far.heap) % alignof(char*) == 0);

// A reference-counted object with an optional name and a run-time kind that
// is tested through static type records, without the language's type
// information.
class Node : public ReferenceObject {
 public:
  static constexpr const char* kNameCategory = "Ulka.Engine.Dw.SceneGraph.NodeName";
  static constexpr const char* kLongNameCategory = "Ulka.Engine.Dw.SceneGraph.NodeName2";

  Node() = default;
  ~Node() override;

  // Never null: the empty text when the node has no name.
  virtual const char* GetName() const;
  virtual void SetName(const char* text);
  virtual bool IsTransformNode() const { return false; }
  virtual bool HasName() const { return name_ != nullptr; }
  // The static type record of the most derived node class; plain nodes have none.
  virtual const NodeType* GetNodeType() const { return nullptr; }

  // Allocates a node from the engine allocator; the count stays 0.
  static bool Create(Node** out);

 protected:
  // The record's text (the empty text when none).
  const char* RecordText() const;
  // Frees the heap text and the record.
  void FreeNameRecord();

 private:
  NodeNameRecord* name_ = nullptr;
};

// True when `node` is of the kind `type` or of a kind derived from it.
bool IsKindOf(const Node* node, const NodeType& type);
// True when the node's own record is `type`.
bool IsExactly(const Node* node, const NodeType& type);

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
