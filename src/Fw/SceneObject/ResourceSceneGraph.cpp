#include "src/Fw/SceneObject/ResourceSceneGraph.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/Kernel/Debug.h"
#include "src/Dw/ResourceLoader/ResourceData.h"
#include "src/Dw/SceneGraph/Node.h"
#include "src/Dw/SceneGraph/ResourceAllocationContext.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/MatrixCamera.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

namespace {

using Dw::SceneGraph::ResourceAsyncManager;
using Dw::SceneGraph::Resource::ResourceManager;
using Dw::SceneGraph::Resource::ResourceRoot;

constexpr char kWrapperMagic[4] = {'P', 'W', 'I', 'B'};
constexpr char kContainerMagic[4] = {'K', 'V', 'D', 'B'};
constexpr std::uint32_t kWrapperHeaderSize = 16;
constexpr std::uint32_t kTotalSizeOffset = 4;
constexpr std::uint32_t kMainOffsetOffset = 8;
constexpr std::uint32_t kSecondOffsetOffset = 12;
constexpr std::uint32_t kMagicSize = 4;
constexpr std::uint32_t kTagSize = 4;
constexpr std::uint32_t kNodeBlockAlignment = 16;

std::uint32_t ReadBig32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool StartsWith(const std::uint8_t* data, std::uint32_t size, const char (&magic)[4]) {
  return size >= kMagicSize && std::memcmp(data, magic, kMagicSize) == 0;
}

bool IsTreeTag(const std::uint8_t* tag) {
  return std::memcmp(tag, "RES", 3) == 0 || std::memcmp(tag, "res", 3) == 0;
}

}  // namespace

ResourceSceneGraph::ResourceSceneGraph() {
  root_ = new (kSceneObjectCategory)
      ResourceRoot(ResourceUid::FromText(kRootName), Dw::SceneGraph::Resource::kTypeNull);
  if (root_ != nullptr) {
    root_->SetName(kRootName);
    root_->AddRef();
  }
  // The process-wide factory registry takes the factories of this module.
  ResourceManager::GetInstance()->GetRegistry().Register(Controllers::PhysicsResourceNode::kTypeCode,
                                                         new (kSceneObjectCategory)
                                                             Controllers::PhysicsResourceNodeFactory());
}

ResourceSceneGraph::~ResourceSceneGraph() {
  if (root_ != nullptr) root_->Release();
  root_ = nullptr;
}

const char* ResourceSceneGraph::FailureText(Failure failure) {
  switch (failure) {
    case Failure::kNone:
      return "no failure";
    case Failure::kNotRecognised:
      return "data is neither a PWIB wrapper nor a KVDB container";
    case Failure::kWrapperTruncated:
      return "PWIB wrapper reaches past the end of the data";
    case Failure::kWrapperSections:
      return "PWIB wrapper sections are out of order";
    case Failure::kContainerTooShort:
      return "KVDB container ends before its type tag";
    case Failure::kTreeMalformed:
      return "KVDBRES resource tree is malformed";
    case Failure::kNoFactory:
      return "no resource-node factory for the container's type";
    case Failure::kFactoryFailed:
      return "the resource-node factory made no node";
    case Failure::kOutOfMemory:
      return "out of memory for the resource data";
    case Failure::kSizeBeyondBlock:
      return "the size given reaches past the end of the handle's block";
  }
  return "unknown failure";
}

ResourceNode* ResourceSceneGraph::Fail(Failure failure) {
  lastFailure_ = failure;
  Platform::OutputDebugStringA("ResourceSceneGraph: ");
  Platform::OutputDebugStringA(FailureText(failure));
  Platform::OutputDebugStringA("\n");
  return nullptr;
}

std::uint32_t ResourceSceneGraph::TypeCodeFromTag(const std::uint8_t* tag) {
  std::uint32_t code = 0;
  for (std::uint32_t i = 0; i < kTagSize; ++i) {
    std::uint8_t c = tag[i];
    if (c == 0 || c == ' ') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
    code = (code << 8) | c;
  }
  return code;
}

ResourceAsyncType ResourceSceneGraph::CreateResourceNode(ResourceNode** out, const ResourceUid& id,
                                                         const char* name, const void* data,
                                                         std::uint32_t size, ResourceNode* parent,
                                                         ResourceNodeFactoryArg* arg) {
  ResourceNodeFactoryArg zero;
  if (arg == nullptr) arg = &zero;
  arg->direct = 1;
  if (arg->copyLess != 0) {
    // The caller's bytes are read where they are; the handle only lends
    // them to the build and frees nothing.
    CopyLessHandle handle(data, data != nullptr ? size : 0);
    return CreateResourceNodeAsync(out, 0, id, name, &handle, size, parent, arg);
  }
  ResourceNode* node = CreateResourceNodeCopy(id, name, data, size, parent, arg);
  if (node == nullptr) return ResourceAsyncType::kNotYet;
  if (out != nullptr) *out = node;
  return ResourceAsyncType::kExists;
}

ResourceNode* ResourceSceneGraph::BuildResourceNode(const ResourceUid& id, const char* name,
                                                    Memory::Alternative::IHandle* handle, std::uint32_t size,
                                                    ResourceNode* parent, ResourceNodeFactoryArg* arg) {
  lastFailure_ = Failure::kNone;
  // The block stays where it is while the build reads it.
  void* address = handle != nullptr ? handle->Lock() : nullptr;
  ResourceNode* node = nullptr;
  if (address != nullptr && size > handle->Size()) {
    node = Fail(Failure::kSizeBeyondBlock);
  } else {
    node = Build(id, name, static_cast<std::uint8_t*>(address), address != nullptr ? size : 0, parent, arg,
                 handle);
  }
  if (handle != nullptr) handle->Unlock();
  if (node != nullptr) {
    node->SetResourceId(id);
    node->SetDataSize(size);
  }
  return node;
}

ResourceNode* ResourceSceneGraph::CreateResourceNodeCopy(const ResourceUid& id, const char* name,
                                                         const void* data, std::uint32_t size,
                                                         ResourceNode* parent, ResourceNodeFactoryArg* arg) {
  lastFailure_ = Failure::kNone;
  // The readers may convert the bytes in place; they work on a copy that
  // lasts as long as the build (the nodes keep copies of their own).
  std::vector<std::uint8_t> copy;
  if (data != nullptr && size != 0) {
    try {
      copy.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    } catch (const std::bad_alloc&) {
      return Fail(Failure::kOutOfMemory);
    }
  }
  ResourceNode* node = Build(id, name, copy.empty() ? nullptr : copy.data(), size, parent, arg);
  if (node != nullptr) {
    node->SetResourceId(id);
    node->SetDataSize(size);
  }
  if (arg != nullptr) {
    // The second section lived in the copy, which goes now.
    arg->secondary = nullptr;
    arg->secondarySize = 0;
  }
  return node;
}

ResourceNode* ResourceSceneGraph::CreateResourceNodeByName(const char* name, const void* data,
                                                           std::uint32_t size, ResourceNode* parent) {
  return CreateResourceNodeCopy(ResourceUid::FromText(name), name, data, size, parent, nullptr);
}

ResourceNode* ResourceSceneGraph::Build(const ResourceUid& id, const char* name, std::uint8_t* data,
                                        std::uint32_t size, ResourceNode* parent, ResourceNodeFactoryArg* arg,
                                        Memory::Alternative::IHandle* handle) {
  if (parent == nullptr) parent = root_;
  if (data == nullptr || size == 0) {
    auto* empty = new (kSceneObjectCategory) ResourceRoot(id, Dw::SceneGraph::Resource::kTypeNull);
    if (empty == nullptr) return Fail(Failure::kOutOfMemory);
    if (name != nullptr) empty->SetName(name);
    if (parent != nullptr) parent->AddChild(empty);
    return empty;
  }

  if (StartsWith(data, size, kWrapperMagic)) {
    if (size < kWrapperHeaderSize) return Fail(Failure::kWrapperTruncated);
    const std::uint32_t total = ReadBig32(data + kTotalSizeOffset);
    const std::uint32_t mainOffset = ReadBig32(data + kMainOffsetOffset);
    const std::uint32_t secondOffset = ReadBig32(data + kSecondOffsetOffset);
    if (total > size) return Fail(Failure::kWrapperTruncated);
    if (mainOffset < kWrapperHeaderSize || mainOffset > secondOffset || secondOffset > total)
      return Fail(Failure::kWrapperSections);
    if (secondOffset < total && arg != nullptr) {
      arg->secondary = data + secondOffset;
      arg->secondarySize = total - secondOffset;
    }
    data += mainOffset;
    size = secondOffset - mainOffset;
    // The main section is read through its address: the nodes copy what
    // they keep, so no part of the caller's block outlives the build.
    handle = nullptr;
  }

  if (!StartsWith(data, size, kContainerMagic)) return Fail(Failure::kNotRecognised);
  if (size < kMagicSize + kTagSize) return Fail(Failure::kContainerTooShort);
  const std::uint8_t* tag = data + kMagicSize;
  ResourceManager* manager = ResourceManager::GetInstance();

  // A handle whose block is exactly the data may be handed on; a shorter
  // size must not let a node see the bytes beyond it.
  if (handle != nullptr && handle->Size() != size) handle = nullptr;
  if (IsTreeTag(tag)) return BuildTree(id, data, size, parent, arg, handle);

  const std::uint32_t type = TypeCodeFromTag(tag);
  if (manager->GetFactory(type) == nullptr) return Fail(Failure::kNoFactory);
  Dw::SceneGraph::Resource::ResourceAllocationContext* context = arg != nullptr ? arg->context : nullptr;
  // Direct: the node is made from the address (and copies what it keeps);
  // otherwise a factory that takes handles may keep the caller's block.
  const bool direct = handle == nullptr || (arg != nullptr && arg->direct != 0);
  ResourceNode* node = direct ? manager->CreateNodeCopy(parent, name, id, type, data, size, context)
                              : manager->CreateNodeOnHandle(parent, name, id, type, handle, context, false);
  if (node == nullptr) return Fail(Failure::kFactoryFailed);
  return node;
}

ResourceNode* ResourceSceneGraph::BuildTree(const ResourceUid& id, std::uint8_t* data, std::uint32_t size,
                                            ResourceNode* parent, ResourceNodeFactoryArg* arg,
                                            Memory::Alternative::IHandle* handle) {
  using Dw::ResourceLoader::ResourceData;
  ResourceManager* manager = ResourceManager::GetInstance();
  if (arg == nullptr) {
    // From bytes the nodes copy what they keep; from a handle each resource
    // is reached through a part of the caller's block.
    ResourceData tree = handle != nullptr ? ResourceData(handle, nullptr) : ResourceData(data, size, nullptr);
    if (!tree.IsValid()) return Fail(Failure::kTreeMalformed);
    ResourceNode* built = manager->CreateTreeWithId(parent, id, tree);
    return built != nullptr ? built : Fail(Failure::kTreeMalformed);
  }
  return BuildTreeInOneBlock(
      id, data, size, parent, *arg, [&](Dw::SceneGraph::Resource::ResourceAllocationContext& context) {
        ResourceData placing =
            handle != nullptr ? ResourceData(handle, &context) : ResourceData(data, size, &context);
        return placing.IsValid() ? manager->CreateTreeWithId(parent, id, placing) : nullptr;
      });
}

ResourceNode* ResourceSceneGraph::BuildTreeInOneBlock(const ResourceUid& id, const std::uint8_t* data,
                                                      std::uint32_t size, ResourceNode* parent,
                                                      const ResourceNodeFactoryArg& arg,
                                                      const TreePlacer& place) {
  namespace R = Dw::SceneGraph::Resource;
  ResourceManager* manager = ResourceManager::GetInstance();
  R::ResourcePool pool;
  R::ResourceNodesAllocator allocator(pool);
  pool.allocator = &allocator;
  pool.owner = parent;
  R::ResourceAllocationContext context;
  if (arg.context != nullptr) context = *arg.context;
  context.pool = &pool;
  {
    // The counting build may convert what it reads: it reads a copy, so the
    // placing build sees the bytes as they came.
    std::vector<std::uint8_t> scratch;
    try {
      scratch.assign(data, data + size);
    } catch (const std::bad_alloc&) {
      return Fail(Failure::kOutOfMemory);
    }
    Dw::ResourceLoader::ResourceData counting(scratch.data(), size, &context);
    if (!counting.IsValid()) return Fail(Failure::kTreeMalformed);
    ResourceNode* counted = manager->CreateTreeWithId(parent, id, counting);
    if (counted == nullptr) return Fail(Failure::kTreeMalformed);
    if (parent != nullptr) parent->RemoveChild(counted);
  }
  void* block = pool.total != 0 ? Memory::AllocateFromCurrentSpace(
                                      pool.total, Memory::AllocationTag{kNodeBlockAlignment, kNodesCategory})
                                : nullptr;
  // Without the block the placing build counts again and its nodes live on
  // their own, as the counting build's did.
  if (block != nullptr) pool.base = pool.position = static_cast<std::uint8_t*>(block);
  R::ResourceRoot* built = place(context);
  if (block != nullptr && (built == nullptr || built->GetNodeBlock() != block)) {
    // Nodes placed in a block nobody owns must not lose their memory: the
    // block is freed only when nothing went into it.
    if (pool.position == pool.base) {
      Memory::FreeEngineBlock(block);
    } else {
      Platform::OutputDebugStringA("ResourceSceneGraph: tree nodes did not fill their block; it is kept\n");
    }
  }
  return built != nullptr ? built : Fail(Failure::kTreeMalformed);
}

std::int32_t ResourceSceneGraph::CreateAsyncRequest(const ResourceUid& id) {
  ResourceAsyncManager* manager = ResourceAsyncManager::GetInstance();
  if (manager == nullptr) return 0;
  char name[ResourceUid::kSize + 1] = {};
  std::memcpy(name, id.bytes, ResourceUid::kSize);
  return manager->CreateGroup(name);
}

void ResourceSceneGraph::ReleaseAsyncRequest(std::int32_t request) {
  if (ResourceAsyncManager* manager = ResourceAsyncManager::GetInstance(); manager != nullptr)
    manager->RemoveGroup(request);
  startedRequests_.erase(request);
  unbuiltRequests_.erase(request);
}

ResourceAsyncType ResourceSceneGraph::CreateResourceNodeAsync(ResourceNode** out, std::int32_t request,
                                                              const ResourceUid& id, const char* name,
                                                              const void* data, std::uint32_t size,
                                                              ResourceNode* parent,
                                                              ResourceNodeFactoryArg* arg) {
  return RunRequest(out, request, [&] { return CreateResourceNodeCopy(id, name, data, size, parent, arg); });
}

ResourceAsyncType ResourceSceneGraph::CreateResourceNodeAsync(ResourceNode** out, std::int32_t request,
                                                              const ResourceUid& id, const char* name,
                                                              Memory::Alternative::IHandle* handle,
                                                              std::uint32_t size, ResourceNode* parent,
                                                              ResourceNodeFactoryArg* arg) {
  return RunRequest(out, request, [&] { return BuildResourceNode(id, name, handle, size, parent, arg); });
}

ResourceAsyncType ResourceSceneGraph::RunRequest(ResourceNode** out, std::int32_t request,
                                                 const std::function<ResourceNode*()>& build) {
  ResourceAsyncManager* manager = ResourceAsyncManager::GetInstance();
  if (manager == nullptr || request == 0) {
    ResourceNode* node = build();
    if (node == nullptr) return ResourceAsyncType::kNotYet;
    if (out != nullptr) *out = node;
    return ResourceAsyncType::kExists;
  }
  // An unknown request (never made, released, or dropped by the manager
  // when its binding failed) builds nothing and never will.
  if (!manager->HasGroup(request)) return ResourceAsyncType::kFlagged;
  if (startedRequests_.count(request) == 0) {
    startedRequests_.insert(request);
    // Nodes made now queue their binding on the request's group.
    const int previous = manager->GetCurrentGroup();
    manager->SetCurrentGroup(request);
    ResourceNode* built = build();
    if (built != nullptr) {
      manager->SetGroupRoot(request, built);
    } else {
      unbuiltRequests_.insert(request);
    }
    manager->CloseGroup();
    manager->SetCurrentGroup(previous);
  } else if (ResourceNode* node = manager->GetGroupRoot(request); node != nullptr) {
    if (out != nullptr) *out = node;
    return ResourceAsyncType::kExists;
  }
  // A request that can never give a node says so, or its caller would ask
  // for ever.
  if (unbuiltRequests_.count(request) != 0 || manager->IsGroupFailed(request))
    return ResourceAsyncType::kFlagged;
  return ResourceAsyncType::kNotYet;
}

void ResourceSceneGraph::DetachResourceNode(ResourceNode* node) {
  if (node != nullptr && node->GetParent() != nullptr) node->GetParent()->RemoveChild(node);
}

ResourceNode* ResourceSceneGraph::FindChildResource(const ResourceUid& id, std::uint32_t type,
                                                    ResourceNode* parent) {
  if (parent == nullptr) parent = root_;
  return parent != nullptr ? parent->FindChild(id, type, true) : nullptr;
}

ResourceNode* ResourceSceneGraph::FindChildByName(const char* name, ResourceNode* parent) {
  if (parent == nullptr) parent = root_;
  if (parent == nullptr || name == nullptr) return nullptr;
  for (Dw::SceneGraph::DagNode* child = parent->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    if (!Dw::SceneGraph::IsKindOf(child, ResourceNode::kType)) continue;
    if (std::strcmp(child->GetName(), name) == 0) return static_cast<ResourceNode*>(child);
  }
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
