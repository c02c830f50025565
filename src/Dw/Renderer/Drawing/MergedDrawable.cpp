// The merged drawable: every model resource of a scene object under one
// skeleton merged from all found skeletons (a character and its parts).

#include <cstring>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Drawing/InstanceCreatorRecords.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/ElementIdCompositor.h"
#include "src/Dw/SceneGraph/ElementIdResourceNode.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer::InstanceCreator {

namespace {

using SceneGraph::Resource::SkeletonResourceNode;

constexpr std::uint32_t kDrawableNodeFlag = 0x400;
constexpr std::uint32_t kDrawWordClear = (1u << 16) | (1u << 17);
constexpr std::uint32_t kDrawWordSet = 1u << 15;

// The hierarchies to merge, the base skeleton's first; empty when there is
// no base skeleton or more than one.
std::vector<ResourceLoader::IHierarchyData*> MergeSources(const ResourceFinder& finder) {
  struct Found {
    ResourceLoader::HierarchyDataContainer* data;
    const char* name;
  };
  std::vector<Found> found;
  ResourceLoader::HierarchyDataContainer* base = nullptr;
  const char* baseName = nullptr;
  for (SkeletonResourceNode* skeleton : finder.GetSkeletons()) {
    ResourceLoader::HierarchyDataContainer* data = skeleton->GetHierarchyData();
    if (data == nullptr || data->GetRecordCount() == 0) continue;
    data->Select(0);
    if (!data->GetFlag0()) {
      if (base != nullptr) return {};
      base = data;
      baseName = skeleton->GetName();
    }
    found.push_back({data, skeleton->GetName()});
  }
  if (base == nullptr) return {};
  std::vector<ResourceLoader::IHierarchyData*> sources{base};
  std::vector<std::string> seen{baseName != nullptr ? baseName : ""};
  for (const Found& f : found) {
    if (f.data == base) continue;
    const std::string name = f.name != nullptr ? f.name : "";
    bool known = false;
    for (const std::string& s : seen) known = known || s == name;
    if (known) continue;
    seen.push_back(name);
    sources.push_back(f.data);
  }
  return sources;
}

}  // namespace

DrawableObject* CreateMergedDrawable(const ResourceFinder& finder, const char* name, DrawableMaker make) {
  const std::vector<ResourceLoader::IHierarchyData*> sources = MergeSources(finder);
  if (sources.empty()) return nullptr;

  // The drawable itself never comes from the pool, so its heap-origin
  // record stays as constructed.
  DrawableObject* drawable = make != nullptr ? make() : new DrawableObject;
  if (drawable == nullptr) return nullptr;
  drawable->SetCullFlagBits(kDrawableNodeFlag);
  drawable->SetLayerWord((drawable->GetLayerWord() & ~kDrawWordClear) | kDrawWordSet);
  Math::Matrix identity;
  identity.SetIdentity();
  drawable->SetMatrix(identity);
  BindMaterialInstances(*drawable, finder);

  SceneGraph::ElementId::ElementIdCompositor compositor;
  const auto& ids = finder.GetElementIds();
  for (std::size_t k = ids.size(); k-- > 0;) {
    if (ids[k]->GetContainer() != nullptr) compositor.Add(ids[k]->GetContainer());
  }
  const SceneGraph::CharacterSkeletonNode::SourceList list(sources.begin(), sources.end());
  SceneGraph::CharacterSkeletonNode* skeleton = SceneGraph::SceneGraphManager::CreateCharacterSkeletonNode(
      list, compositor.GetUsedCount() > 0 ? &compositor : nullptr, true);
  drawable->SetSkeleton(skeleton, false);
  // The compositor lives for this call only.
  if (skeleton != nullptr) skeleton->SetElements(nullptr);

  std::vector<std::vector<Detail::InstanceRecord>> records;
  std::size_t total = 0;
  for (ModelResourceNode* model : finder.GetModels()) {
    records.push_back(Detail::ReadInstances(*model));
    total += records.back().size();
  }
  if (total > 0 && drawable->CreateModelInstances(static_cast<std::int32_t>(total))) {
    std::int32_t next = 0;
    for (std::size_t m = 0; m < finder.GetModels().size(); ++m) {
      const ModelResourceNode* model = finder.GetModels()[m];
      const auto& containers = model->GetContainers();
      for (const Detail::InstanceRecord& r : records[m]) {
        ModelInstanceNode* instance = drawable->GetModelInstance(next++);
        instance->SetName(r.name.c_str());
        if (r.model >= containers.size()) continue;
        instance->Initialize(containers[r.model], drawable);
        instance->BindMaterials(*drawable);
        instance->drawMask = r.drawMask;
        if (model->GetVersion() >= Detail::kScalarVersion) instance->instanceScalar = r.scalar;
        instance->instanceValue = r.value;
        instance->groupBit = r.groupBit;
      }
    }
  }
  SortDrawTags(*drawable);
  if (name != nullptr) drawable->SetName(name);
  return drawable;
}

DrawableObject* CreateMerged(ResourceNode* const* roots, std::int32_t count, const char* name,
                             IReferenceSolver* solver, DrawableMaker make) {
  ResourceFinder finder(roots, count, solver);
  return CreateMergedDrawable(finder, name, make);
}

DrawableObject* CreateMergedFromRoot(ResourceNode* root, const char* name, IReferenceSolver* solver,
                                     DrawableMaker make) {
  return CreateMerged(&root, 1, name, solver, make);
}

void ReleaseSkeletonHierarchies(ResourceNode* const* roots, std::int32_t count, IReferenceSolver* solver) {
  ResourceFinder finder(roots, count, solver);
  for (SkeletonResourceNode* skeleton : finder.GetSkeletons()) skeleton->ReleaseHierarchyData();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::InstanceCreator
