#include "src/Dw/SceneGraph/ResourceManager.h"

#include <cstring>
#include <thread>

#include "src/Dw/ResourceLoader/IResourceData.h"
#include "src/Dw/ResourceLoader/ResourceData.h"
#include "src/Dw/SceneGraph/DependentResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ElementIdResourceNode.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "src/Dw/SceneGraph/Traverser.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

namespace {

ResourceManager* gManager = nullptr;

// A manager still alive at process exit is deleted then.
struct ManagerReaper {
  ~ManagerReaper() { ResourceManager::DestroyInstance(); }
} gReaper;

// The part of a name after its last '\' or '/', at most 255 characters.
void BaseName(const char* name, char (&out)[ResourceManager::kMaxNameLength + 1]) {
  out[0] = '\0';
  if (name == nullptr) return;
  const char* start = name;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') start = p + 1;
  }
  const std::size_t length = strnlen(start, ResourceManager::kMaxNameLength);
  std::memcpy(out, start, length);
  out[length] = '\0';
}

}  // namespace

ResourceFactory::~ResourceFactory() {
  Clear();
}

void ResourceFactory::RegisterNodeFactory(std::uint32_t type, IResourceNodeFactory* factory) {
  ResourceManager* manager = ResourceManager::GetInstance();
  if (manager != nullptr) {
    manager->GetRegistry().Register(type, factory);
  } else {
    delete factory;
  }
}

void ResourceFactory::Register(std::uint32_t type, IResourceNodeFactory* factory) {
  auto found = factories_.find(type);
  if (found != factories_.end()) {
    if (found->second == factory) return;
    delete found->second;
    if (factory == nullptr) {
      factories_.erase(found);
      return;
    }
    found->second = factory;
    return;
  }
  if (factory != nullptr) factories_.emplace(type, factory);
}

IResourceNodeFactory* ResourceFactory::Find(std::uint32_t type) const {
  auto found = factories_.find(type);
  return found != factories_.end() ? found->second : nullptr;
}

void ResourceFactory::Clear() {
  for (auto& [type, factory] : factories_) delete factory;
  factories_.clear();
}

ResourceManager::ResourceManager() {
  registry_.Register(kTypePackedBin, new (kCategory) PackedResourceNodeFactory());
  registry_.Register(kTypePackedTrb, new (kCategory) PackedResourceNodeFactory());
  registry_.Register(kTypeSkeleton, new (kCategory) SkeletonResourceNodeFactory());
  registry_.Register(kTypeElementId, new (kCategory) ElementIdResourceNodeFactory());
  registry_.Register(kTypeDependency, new (kCategory) DependentResourceNode::Factory());
}

ResourceManager* ResourceManager::GetInstance() {
  if (gManager == nullptr) gManager = new (kCategory) ResourceManager();
  return gManager;
}

void ResourceManager::DestroyInstance() {
  delete gManager;
  gManager = nullptr;
}

ResourceRoot* ResourceManager::LoadTree(ResourceNode* parent, const ResourceUid& fileId,
                                        IResourceFileSource& source) {
  if (!source.Request(fileId)) return nullptr;
  while (!source.IsLoaded()) std::this_thread::yield();
  ResourceRoot* root = nullptr;
  if (source.GetData() != nullptr) {
    ResourceLoader::ResourceData data(source.GetData(), source.GetSize());
    if (data.IsValid()) root = CreateTree(parent, fileId, data);
  }
  source.Free();
  return root;
}

ResourceRoot* ResourceManager::CreateTreeWithId(ResourceNode* parent, const ResourceUid& id,
                                                const ResourceLoader::IResourceData& data) {
  currentFileId_ = id;
  return CreateTree(parent, id, data);
}

ResourceRoot* ResourceManager::CreateTree(ResourceNode* parent, const ResourceUid& fileId,
                                          const ResourceLoader::IResourceData& data) {
  const std::uint32_t rootType = data.GetRootType();
  ResourceAllocationContext* context = data.GetAllocationContext();
  ResourcePool* pool = context != nullptr ? context->pool : nullptr;
  const bool forceCopy = context != nullptr && context->forceCopy != 0;

  ResourceRoot* root = nullptr;
  if (pool != nullptr && parent != nullptr && parent == pool->owner) {
    root = CreateRoot(parent, fileId, rootType, nullptr);
  } else {
    if (pool != nullptr && !pool->HasBlock()) pool->total += RoundUpTo8(sizeof(ResourceRoot));
    root = CreateRoot(parent, fileId, rootType, context);
  }
  if (root == nullptr) return nullptr;

  const std::uint32_t count = data.GetResourceCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t size = data.GetSize(i);
    const std::uint64_t first = data.GetIdHalf(i, 0);
    const std::uint64_t second = data.GetIdHalf(i, 1);
    if (size == 0 && first == 0 && second == 0) continue;
    const ResourceUid id = ResourceUid::FromHalves(first, second);
    const std::uint32_t type = data.GetType(i);
    const char* name = data.GetName(i);
    if (Memory::Alternative::IHandle* handle = data.GetHandle(i); handle != nullptr) {
      CreateNodeOnHandle(root, name, id, type, handle, context, forceCopy);
    } else {
      CreateNodeCopy(root, name, id, type, data.GetData(i), size, context);
    }
  }

  if (pool != nullptr && pool->HasBlock() && parent != nullptr && parent == pool->owner &&
      pool->position - pool->base == static_cast<std::ptrdiff_t>(pool->total)) {
    root->TakeNodeBlock(pool->base);
  }
  return root;
}

ResourceRoot* ResourceManager::CreateRoot(ResourceNode* parent, const ResourceUid& id, std::uint32_t type,
                                          ResourceAllocationContext* context) {
  ResourcePool* pool = context != nullptr ? context->pool : nullptr;
  ResourceRoot* root = nullptr;
  if (pool != nullptr && pool->HasBlock()) {
    void* place = pool->allocator != nullptr ? pool->allocator->Allocate(sizeof(ResourceRoot)) : nullptr;
    if (place == nullptr) return nullptr;
    root = new (place) ResourceRoot(id, type);
    root->SetMemoryOwned(false);
    root->SetDestructOnly(true);
  } else {
    root = new (ResourceRoot::kCategory) ResourceRoot(id, type);
    if (root == nullptr) return nullptr;
  }
  if (parent != nullptr) parent->AddChild(root);
  return root;
}

ResourceNode* ResourceManager::CreateNodeCopy(ResourceNode* parent, const char* name, const ResourceUid& id,
                                              std::uint32_t type, const void* data, std::uint32_t size,
                                              ResourceAllocationContext* context) {
  IResourceNodeFactory* factory = size > 0 ? GetFactory(type) : nullptr;
  if (factory == nullptr) factory = &fallback_;
  return CreateCommon(factory, parent, name, id, type, data, size, nullptr, context, true);
}

ResourceNode* ResourceManager::CreateNodeOnHandle(ResourceNode* parent, const char* name,
                                                  const ResourceUid& id, std::uint32_t type,
                                                  Memory::Alternative::IHandle* handle,
                                                  ResourceAllocationContext* context, bool forceCopy) {
  if (handle == nullptr) return nullptr;
  const void* data = handle->Address();
  const auto size = static_cast<std::uint32_t>(handle->Size());
  IResourceNodeFactory* factory = size != 0 ? GetFactory(type) : nullptr;
  if (factory == nullptr) factory = &fallback_;
  const bool copy = forceCopy || !factory->AcceptsHandleInFile() || !factory->AcceptsHandle();
  return CreateCommon(factory, parent, name, id, type, data, size, handle, context, copy);
}

ResourceNode* ResourceManager::CreateCommon(IResourceNodeFactory* factory, ResourceNode* parent,
                                            const char* name, const ResourceUid& id, std::uint32_t type,
                                            const void* data, std::uint32_t size,
                                            Memory::Alternative::IHandle* handle,
                                            ResourceAllocationContext* context, bool copy) {
  char baseName[kMaxNameLength + 1];
  BaseName(name, baseName);
  ResourcePool* pool = context != nullptr ? context->pool : nullptr;
  ResourceNode* node = nullptr;
  if (pool != nullptr && !pool->HasBlock()) {
    node = factory->CreateCounting(type, baseName, data, size, context);
  } else if (copy) {
    if (!factory->Create(&node, type, baseName, data, size, context)) node = nullptr;
  } else {
    node = factory->CreateFromHandle(type, baseName, handle, size, context);
  }
  // A factory that made nothing leaves the resource out of the tree.
  if (node == nullptr) return nullptr;
  if (pool != nullptr && pool->Holds(node)) {
    node->SetMemoryOwned(false);
    node->SetDestructOnly(true);
  }
  // A node built outside a tree belongs to the caller's reference resource.
  if (parent == nullptr && context != nullptr) parent = context->referenceResource;
  if (parent != nullptr) parent->AddChild(node);
  node->SetResourceId(id);
  node->SetDataSize(size);
  return node;
}

// The first resource root with an id, in pre-order; the rest of the walk is
// skipped once it is found.
class ResourceManager::ResourceRootFinder : public IVisitor, public ITraverseFilter {
 public:
  explicit ResourceRootFinder(const ResourceUid& id) : id_(id) {}
  int Filter(DagNode*) override { return found_ != nullptr ? kSkip : kVisit; }
  int Visit(DagNode* node) override {
    if (found_ == nullptr && IsKindOf(node, ResourceRoot::kType) &&
        static_cast<ResourceRoot*>(node)->GetResourceId() == id_) {
      found_ = static_cast<ResourceRoot*>(node);
    }
    return kVisit;
  }
  ResourceRoot* Found() const { return found_; }

 private:
  ResourceUid id_;
  ResourceRoot* found_ = nullptr;
};

// Every resource node of a type code.
class ResourceManager::ResourceNodeFinder : public IVisitor {
 public:
  explicit ResourceNodeFinder(std::uint32_t type) : type_(type) {}
  int Visit(DagNode* node) override {
    if (IsKindOf(node, ResourceNode::kType) && static_cast<ResourceNode*>(node)->GetType() == type_) {
      found_.push_back(static_cast<ResourceNode*>(node));
    }
    return ITraverseFilter::kVisit;
  }
  std::vector<ResourceNode*>& Found() { return found_; }

 private:
  std::uint32_t type_;
  std::vector<ResourceNode*> found_;
};

ResourceRoot* ResourceManager::FindRoot(DagNode* start, const ResourceUid& id) {
  ResourceRootFinder finder(id);
  Traverser traverser(32);
  traverser.Traverse(start, &finder, &finder);
  return finder.Found();
}

std::vector<ResourceNode*> ResourceManager::FindNodes(DagNode* start, std::uint32_t type) {
  ResourceNodeFinder finder(type);
  Traverser traverser(32);
  traverser.Traverse(start, &finder);
  return std::move(finder.Found());
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
