#pragma once

// The drawables of one draw layer: an ordered registry together with one of
// two bounding-volume hierarchies that answer "which drawables intersect
// this view". A process-wide switch selects the back end before every call:
// off, the index keeps its own registry and an octree; on, every operation
// goes to a linear octree (the scene tree).

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTree.h"
#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Dw/Renderer/Culling/CullingFrustum.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawableNode;
class OcclusionCuller;

// The back-end switch, set by the draw manager before each call.
bool GetUseSceneTree();
void SetUseSceneTree(bool on);
// Asks every scene tree to rebuild its cells at the next update.
void SetSceneTreeForceRefresh(bool on);

class DrawableIndex {
 public:
  static constexpr std::size_t kReserve = 2000;

  DrawableIndex();
  ~DrawableIndex();
  DrawableIndex(const DrawableIndex&) = delete;
  DrawableIndex& operator=(const DrawableIndex&) = delete;

  bool Add(DrawableNode* drawable);
  bool Remove(DrawableNode* drawable);
  void Update();
  const std::vector<DrawableNode*>& Query(const Math::Matrix& viewProjection, std::uint32_t mask);
  const std::vector<DrawableNode*>& QueryByFlags(std::uint32_t mask);
  void DrawDebug();
  void ComputePlanes(const Math::Matrix& m) { planes_.Compute(m); }

  void SetCuller(OcclusionCuller* culler);
  const std::vector<DrawableNode*>& GetRegistry() const { return registry_; }
  const FrustumPlanes& GetPlanes() const { return planes_; }
  const AabbTree& GetTree() const { return *tree_; }
  const AabbTreeScene& GetSceneTree() const { return *sceneTree_; }

 private:
  void InsertOrdered(DrawableNode* drawable);
  const std::vector<DrawableNode*>& FromObjects(const std::vector<CullingObject*>& objects);

  FrustumPlanes planes_;
  std::unique_ptr<AabbTree> tree_;
  OcclusionCuller* culler_ = nullptr;
  std::vector<DrawableNode*> result_;
  std::vector<DrawableNode*> auxiliary_;
  std::vector<DrawableNode*> registry_;
  std::unique_ptr<AabbTreeScene> sceneTree_;
  std::vector<CullingObject*> objects_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
