#pragma once

// The parent of the nodes built from one loaded file, named by the file.
// Its teardown lets effect nodes go in dependency order: instances before
// the leaves they use, leaves before the effects they belong to, whatever
// their order in the tree.

#include "src/Dw/SceneGraph/ResourceNode.h"

namespace Application::Scene {

class TalmereResourceFileRoot : public YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode {
 public:
  static const YORB::Ulka::Engine::Dw::SceneGraph::NodeType kType;

  explicit TalmereResourceFileRoot(const char* name);
  ~TalmereResourceFileRoot() override;
  TalmereResourceFileRoot(const TalmereResourceFileRoot&) = delete;
  TalmereResourceFileRoot& operator=(const TalmereResourceFileRoot&) = delete;

  const YORB::Ulka::Engine::Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }

  static bool IsFileRoot(const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node);

 private:
  void ReleaseEffectNodesInOrder();
};

}  // namespace Application::Scene
