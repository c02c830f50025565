#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"

#include <cstring>

#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceFileRoot.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Memory/ISpace.h"

namespace Application::Scene {

namespace {

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
using SG::Resource::ResourceNode;
using SG::Resource::ResourceUid;

constexpr const char* kRootNames[TalmereResourceSceneGraph::kRootCount] = {
    "CommonRoot",    "BgCommonRoot",   "BgPlateRoot",  "BgObjRoot",    "BgMigaRoot",
    "BgPhysicsRoot", "BgTextureRoot",  "BgPrtRoot",    "BgEffectRoot", "BgSchedulerRoot",
    "BgSoundRoot",   "LayoutToolRoot", "VfxGraphRoot", "VfxUIRoot",
};

// The roots whose files count as background memory, in the order they are
// summed.
constexpr TalmereResourceSceneGraph::Root kBackgroundRoots[] = {
    TalmereResourceSceneGraph::Root::kBgCommon,    TalmereResourceSceneGraph::Root::kBgPlate,
    TalmereResourceSceneGraph::Root::kBgObject,    TalmereResourceSceneGraph::Root::kBgPhysics,
    TalmereResourceSceneGraph::Root::kBgTexture,   TalmereResourceSceneGraph::Root::kBgEffect,
    TalmereResourceSceneGraph::Root::kBgScheduler, TalmereResourceSceneGraph::Root::kBgPrt,
    TalmereResourceSceneGraph::Root::kBgSound,     TalmereResourceSceneGraph::Root::kLayoutTool,
};

ResourceNode* AsResource(SG::DagNode* node) {
  return node != nullptr && SG::IsKindOf(node, ResourceNode::kType) ? static_cast<ResourceNode*>(node)
                                                                    : nullptr;
}

bool SameMasked(const ResourceUid& id, const ResourceUid& other, const ResourceUid* mask) {
  for (std::size_t i = 0; i < ResourceUid::kSize; ++i) {
    const std::uint8_t m = mask != nullptr ? mask->bytes[i] : 0xFF;
    if ((id.bytes[i] & m) != (other.bytes[i] & m)) return false;
  }
  return true;
}

ResourceNode* FindDirectChild(ResourceNode* parent, const ResourceUid& id, std::uint32_t type) {
  if (parent == nullptr) return nullptr;
  for (SG::DagNode* child = parent->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    ResourceNode* node = AsResource(child);
    if (node != nullptr && node->GetType() == type && node->GetResourceId() == id) return node;
  }
  return nullptr;
}

ResourceNode* FindDirectChildByType(ResourceNode* parent, std::uint32_t type) {
  if (parent == nullptr) return nullptr;
  for (SG::DagNode* child = parent->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    ResourceNode* node = AsResource(child);
    if (node != nullptr && node->GetType() == type) return node;
  }
  return nullptr;
}

ResourceNode* FindDirectChildByName(ResourceNode* parent, const char* name) {
  if (parent == nullptr) return nullptr;
  for (SG::DagNode* child = parent->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    ResourceNode* node = AsResource(child);
    if (node != nullptr && std::strcmp(node->GetName(), name) == 0) return node;
  }
  return nullptr;
}

// Depth first below `node` (not the node itself), children before siblings.
template <class Match>
ResourceNode* FindBelow(ResourceNode* node, const Match& match) {
  if (node == nullptr) return nullptr;
  for (SG::DagNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    ResourceNode* resource = AsResource(child);
    if (resource == nullptr) continue;
    if (match(resource)) return resource;
    if (ResourceNode* found = FindBelow(resource, match)) return found;
  }
  return nullptr;
}

void Walk(ResourceNode* node, int depth, TalmereResourceSceneGraph::Statistics& statistics) {
  for (SG::DagNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    ResourceNode* resource = AsResource(child);
    if (resource == nullptr) continue;
    if (depth == 0) {
      const std::uint32_t size = resource->GetDataSize() & 0x7FFFFFFFu;
      statistics.total += size;
      if (size != 0) ++statistics.count;
    }
    Walk(resource, depth + 1, statistics);
  }
}

}  // namespace

const char* TalmereResourceSceneGraph::RootName(Root root) {
  const auto index = static_cast<std::size_t>(root);
  return index < kRootCount ? kRootNames[index] : "";
}

TalmereResourceSceneGraph::TalmereResourceSceneGraph() {
  for (std::size_t i = 0; i < kRootCount; ++i) {
    auto* root = new (kRootCategory) ResourceRoot(NodeIdFromName(kRootNames[i]), ResourceType::kResourceRoot);
    if (root == nullptr) continue;
    root->SetName(kRootNames[i]);
    root->AddRef();
    roots_[i] = root;
  }
}

TalmereResourceSceneGraph::~TalmereResourceSceneGraph() {
  for (std::size_t i = kRootCount; i-- > 0;) {
    if (roots_[i] != nullptr) roots_[i]->Release();
    roots_[i] = nullptr;
  }
}

void TalmereResourceSceneGraph::ReleaseNode(ResourceNode* node) {
  if (node != nullptr) node->Detach();
}

ResourceNode* TalmereResourceSceneGraph::FindNode(const ResourceUid& id, std::uint32_t type,
                                                  ResourceNode* start) {
  if (ResourceNode* found = FindDirectChild(start != nullptr ? start : GetRoot(), id, type)) return found;
  return FindDirectChild(GetCommonRoot(), id, type);
}

ResourceNode* TalmereResourceSceneGraph::FindChildByName(const char* name, ResourceNode* parent) {
  if (name == nullptr) return nullptr;
  if (ResourceNode* found = FindDirectChildByName(parent != nullptr ? parent : GetRoot(), name)) return found;
  return FindDirectChildByName(GetCommonRoot(), name);
}

ResourceNode* TalmereResourceSceneGraph::FindResource(const ResourceUid& id, std::uint32_t type) {
  auto match = [&](ResourceNode* node) { return node->GetType() == type && node->GetResourceId() == id; };
  for (ResourceNode* start : {static_cast<ResourceNode*>(GetNamedRoot(Root::kBgEffect)),
                              static_cast<ResourceNode*>(GetCommonRoot()), GetRoot()}) {
    if (ResourceNode* found = FindBelow(start, match)) return found;
  }
  return nullptr;
}

TalmereResourceFileRoot* TalmereResourceSceneGraph::CreateFileRoot(const char* name, ResourceNode* parent) {
  auto* root = new (kRootCategory) TalmereResourceFileRoot(name);
  if (root == nullptr) return nullptr;
  root->AddRef();
  if (parent == nullptr) parent = GetRoot();
  if (parent != nullptr) parent->AddChild(root);
  return root;
}

ResourceNode* TalmereResourceSceneGraph::BuildUnderFileRoot(
    const char* name, ResourceNode* parent, YORB::Ulka::Engine::Fw::SceneObject::ResourceNodeFactoryArg& arg,
    const ResourceUid& id, const void* data, std::uint32_t size) {
  TalmereResourceFileRoot* root = CreateFileRoot(name, parent);
  if (root == nullptr) return nullptr;
  if (CreateResourceNodeCopy(id, name, data, size, root, &arg) == nullptr) {
    // No half-built file stays in the tree.
    ReleaseNode(root);
    root->Release();
    return nullptr;
  }
  // The statistics count a file by its root's size.
  root->SetDataSize(size);
  return root;
}

ResourceNode* TalmereResourceSceneGraph::CreateFromBuffers(const char* name, const char* /*path*/,
                                                           IHandle* mainBuffer, std::uint32_t size,
                                                           IHandle* videoBuffer, ResourceNode* parent) {
  void* data = mainBuffer != nullptr ? mainBuffer->Lock() : nullptr;
  if (data == nullptr || size > mainBuffer->Size()) {
    if (mainBuffer != nullptr) mainBuffer->Unlock();
    return nullptr;
  }
  YORB::Ulka::Engine::Fw::SceneObject::ResourceNodeFactoryArg arg;
  if (videoBuffer != nullptr) {
    arg.secondary = videoBuffer->Lock();
    arg.secondarySize = arg.secondary != nullptr ? static_cast<std::uint32_t>(videoBuffer->Size()) : 0;
  }
  ResourceNode* root = BuildUnderFileRoot(name, parent, arg, NodeIdFromName(name), data, size);
  if (videoBuffer != nullptr) videoBuffer->Unlock();
  mainBuffer->Unlock();
  return root;
}

ResourceNode* TalmereResourceSceneGraph::CreateFromDataWithId(const ResourceUid& id, const char* name,
                                                              const char* /*path*/, const void* data,
                                                              std::uint32_t size, ResourceNode* parent) {
  YORB::Ulka::Engine::Fw::SceneObject::ResourceNodeFactoryArg arg;
  return BuildUnderFileRoot(name, parent, arg, id, data, size);
}

ResourceNode* TalmereResourceSceneGraph::CreateFromData(const char* name, const char* path, const void* data,
                                                        std::uint32_t size, ResourceNode* parent) {
  return CreateFromDataWithId(NodeIdFromName(name), name, path, data, size, parent);
}

ResourceNode* TalmereResourceSceneGraph::FindInSubtreeExcept(const ResourceUid& id, std::uint32_t type,
                                                             ResourceNode* node, ResourceNode* skip,
                                                             const ResourceUid* mask) {
  if (node == nullptr) return nullptr;
  for (SG::DagNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    ResourceNode* resource = AsResource(child);
    if (resource == nullptr || resource == skip) continue;
    if (ResourceNode* found = FindInSubtreeExcept(id, type, resource, nullptr, mask)) return found;
  }
  if (node->GetType() == type && SameMasked(id, node->GetResourceId(), mask)) return node;
  return nullptr;
}

ResourceNode* TalmereResourceSceneGraph::FindUpward(const ResourceUid& id, std::uint32_t type,
                                                    ResourceNode* node, ResourceNode* skip,
                                                    const ResourceUid* mask) {
  // Iterative: the search climbs one ancestor per step and never leaves the
  // file it started in.
  while (node != nullptr) {
    if (TalmereResourceFileRoot::IsFileRoot(node))
      return skip == nullptr ? FindInSubtreeExcept(id, type, node, nullptr, mask) : nullptr;
    if (ResourceNode* found = FindInSubtreeExcept(id, type, node, skip, mask)) return found;
    skip = node;
    node = AsResource(node->GetParent());
  }
  return nullptr;
}

ResourceNode* TalmereResourceSceneGraph::WalkToFileRoot(ResourceNode* node) {
  while (node != nullptr && !TalmereResourceFileRoot::IsFileRoot(node)) node = AsResource(node->GetParent());
  return node;
}

ResourceNode* TalmereResourceSceneGraph::FindChildOfCommon(const ResourceUid& id, std::uint32_t type) {
  return FindDirectChild(GetCommonRoot(), id, type);
}

ResourceNode* TalmereResourceSceneGraph::FindTypeChildOfCommon(std::uint32_t type) {
  return FindDirectChildByType(GetCommonRoot(), type);
}

ResourceNode* TalmereResourceSceneGraph::FindInCommon(const ResourceUid& id, std::uint32_t type) {
  return FindBelow(GetCommonRoot(), [&](ResourceNode* node) {
    return node->GetType() == type && node->GetResourceId() == id;
  });
}

ResourceNode* TalmereResourceSceneGraph::FindTypeInCommon(std::uint32_t type) {
  return FindBelow(GetCommonRoot(), [&](ResourceNode* node) { return node->GetType() == type; });
}

bool TalmereResourceSceneGraph::ContainsTxbNode(ResourceNode* node) {
  if (node == nullptr) return false;
  if (node->GetType() == ResourceType::kTextureBlock) return true;
  return FindBelow(node, [](ResourceNode* n) { return n->GetType() == ResourceType::kTextureBlock; }) !=
         nullptr;
}

TalmereResourceSceneGraph::Statistics TalmereResourceSceneGraph::DumpTree(ResourceNode* root) {
  Statistics statistics;
  if (root != nullptr) Walk(root, 0, statistics);
  return statistics;
}

std::uint32_t TalmereResourceSceneGraph::GetBackgroundMemory() const {
  std::uint32_t total = 0;
  for (const Root root : kBackgroundRoots) total += DumpTree(GetNamedRoot(root)).total;
  return total;
}

}  // namespace Application::Scene
