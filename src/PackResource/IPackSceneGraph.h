#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/PackResource/PackIds.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

// A resource node of the world's scene graph, seen only through the graph.
struct PackNode;

// What the pack reader needs of the world's resource scene graph; the world
// adapts its graph to it.
class IPackSceneGraph {
 public:
  virtual ~IPackSceneGraph() = default;
  virtual PackNode* GetRoot() = 0;
  // A node with the id and type directly or deeper under the parent, or null.
  virtual PackNode* FindNode(PackNode* parent, const PackId& id, std::uint32_t type) = 0;
  // A node made from file bytes, named with its id; null when it cannot be.
  virtual PackNode* CreateNode(PackNode* parent, const PackId& id, std::uint32_t type,
                               const std::uint8_t* data, std::size_t size) = 0;
  // A plain node by name under the parent, made when missing.
  virtual PackNode* FindOrCreateNamed(PackNode* parent, const std::string& name) = 0;
  virtual void AddReference(PackNode* node) = 0;
  virtual void ReleaseReference(PackNode* node) = 0;
  virtual void Unload(PackNode* node) = 0;
  // True when the node is the ancestor or lies below it.
  virtual bool IsWithin(PackNode* node, PackNode* ancestor) = 0;
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
