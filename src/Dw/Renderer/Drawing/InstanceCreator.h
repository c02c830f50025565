#pragma once

// Turns the loaded resource tree of a scene object into a DrawableObject:
// its material instances, skeleton, light nodes, light sets and model
// instances. The framework's model object first asks how many bytes the
// build needs, installs a block of that size as the fixed pool, builds, and
// removes the pool; the build's instance data then lives in that block.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Dw/Renderer/Drawing/IReferenceSolver.h"
#include "src/Dw/SceneGraph/IReferenceRequestListener.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Dw/SceneGraph/Traverser.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {
class DagNode;
namespace Resource {
class ResourceNode;
class DependentResourceNode;
class SkeletonResourceNode;
class ElementIdResourceNode;
}  // namespace Resource
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawableObject;
class MaterialResourceNode;
class ModelResourceNode;

namespace InstanceCreator {

using SceneGraph::Resource::ResourceNode;
using SceneGraph::Resource::ResourceUid;

inline constexpr std::uint32_t kTypeCodeDds = 0x00646473;
inline constexpr std::uint32_t kTypeCodeTxb = 0x00747862;
inline constexpr std::uint32_t kTypeCodeMaterial = 0x73647262;
inline constexpr std::size_t kMaxElementContainers = 16;

struct ReferenceRecord {
  ResourceUid contextId;
  ResourceUid resourceId;
  std::uint32_t contextKey = 0;
  std::uint32_t type = 0;
  ResourceNode* contextNode = nullptr;
  ResourceNode* node = nullptr;
};

// Counts the resource kinds under a tree.
class TraverserCounter : public SceneGraph::IVisitor {
 public:
  int Visit(SceneGraph::DagNode* node) override;
  void Count(ResourceNode* root);
  std::uint32_t materials = 0;
  std::uint32_t textures = 0;
  std::uint32_t models = 0;
  std::uint32_t skeletons = 0;
  std::uint32_t elementIds = 0;
};

class ResourceFinder : public SceneGraph::IVisitor, public SceneGraph::Resource::IReferenceRequestListener {
 public:
  ResourceFinder(ResourceNode* const* roots, std::int32_t count, IReferenceSolver* solver);
  ResourceFinder(ResourceNode* root, IReferenceSolver* solver) : ResourceFinder(&root, 1, solver) {}
  ~ResourceFinder() override = default;
  ResourceFinder(const ResourceFinder&) = delete;
  ResourceFinder& operator=(const ResourceFinder&) = delete;

  void Collect(ResourceNode* root);
  int Visit(SceneGraph::DagNode* node) override;
  // (resource id, type, context id, context key): true when handled.
  bool OnRequest(const ResourceUid& id, std::uint32_t type, const ResourceUid& contextId,
                 std::uint32_t contextKey) override;

  const std::vector<MaterialResourceNode*>& GetMaterials() const { return materials_; }
  const std::vector<ReferenceRecord>& GetTextures() const { return textures_; }
  const std::vector<ModelResourceNode*>& GetModels() const { return models_; }
  const std::vector<SceneGraph::Resource::SkeletonResourceNode*>& GetSkeletons() const { return skeletons_; }
  const std::vector<SceneGraph::Resource::ElementIdResourceNode*>& GetElementIds() const {
    return elementIds_;
  }

 private:
  void Classify(const ReferenceRecord& record);

  IReferenceSolver* solver_;
  ResourceNode* root_ = nullptr;
  const SceneGraph::Resource::DependentResourceNode* remapper_ = nullptr;
  std::vector<MaterialResourceNode*> materials_;
  std::vector<ReferenceRecord> textures_;
  std::vector<ModelResourceNode*> models_;
  std::vector<SceneGraph::Resource::SkeletonResourceNode*> skeletons_;
  std::vector<SceneGraph::Resource::ElementIdResourceNode*> elementIds_;
};

// Makes the drawable a build fills: a class derived from DrawableObject lets
// its owner give the drawable a face of its own. Null: a plain DrawableObject.
using DrawableMaker = DrawableObject* (*)();

// Null when no model resource is found. The caller owns the drawable.
DrawableObject* Create(ResourceNode* const* roots, std::int32_t count, const char* name,
                       IReferenceSolver* solver, DrawableMaker make = nullptr);
DrawableObject* CreateFromRoot(ResourceNode* root, const char* name, IReferenceSolver* solver,
                               DrawableMaker make = nullptr);
DrawableObject* CreateSingle(const ResourceFinder& finder, const char* name, DrawableMaker make = nullptr);
// One drawable over every model resource found, with one skeleton merged
// from all found skeletons: exactly one of them must be a base skeleton (its
// first hierarchy record has flag bit 0 clear), else null. Never from the
// fixed pool for the drawable itself; no joints, lights or light sets.
DrawableObject* CreateMergedDrawable(const ResourceFinder& finder, const char* name,
                                     DrawableMaker make = nullptr);
DrawableObject* CreateMerged(ResourceNode* const* roots, std::int32_t count, const char* name,
                             IReferenceSolver* solver, DrawableMaker make = nullptr);
DrawableObject* CreateMergedFromRoot(ResourceNode* root, const char* name, IReferenceSolver* solver,
                                     DrawableMaker make = nullptr);
// Frees the hierarchy data each found skeleton resource built on demand; a
// later build reads it again.
void ReleaseSkeletonHierarchies(ResourceNode* const* roots, std::int32_t count, IReferenceSolver* solver);
void BindMaterialInstances(DrawableObject& drawable, const ResourceFinder& finder);
// Every tag of every instance, ordered by its mesh's sort key (stable).
void SortDrawTags(DrawableObject& drawable);
bool RebindMaterials(DrawableObject* drawable, ResourceNode* const* roots, std::int32_t count,
                     IReferenceSolver* solver);
bool SortMaterialSamplers(DrawableObject* drawable);

// The bytes of the pool block a build needs: every record's budget comes
// from the size of the record this build makes (rounded to the pool's 16),
// so the pool covers every pool-aware allocation.
std::size_t EstimateInstanceBytes(ResourceNode* const* roots, std::int32_t count, IReferenceSolver* solver);
std::size_t EstimateFinderBytes(ResourceNode* const* roots, std::int32_t count);

}  // namespace InstanceCreator

}  // namespace YORB::Ulka::Engine::Dw::Renderer
