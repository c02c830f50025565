#include "src/Fw/ResourceSceneGraph.h"

#include <cstring>
#include <vector>

#include "platform/Kernel/Debug.h"
#include "src/Dw/ResourceLoader/ResourceData.h"
#include "src/Dw/SceneGraph/Node.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/MatrixCamera.h"
#include "src/Fw/PhysicsResourceNode.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

namespace {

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
  ResourceNode* node = CreateResourceNodeCopy(id, name, data, size, parent, arg);
  if (node == nullptr) return ResourceAsyncType::kNotYet;
  if (out != nullptr) *out = node;
  return ResourceAsyncType::kExists;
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
                                        std::uint32_t size, ResourceNode* parent,
                                        ResourceNodeFactoryArg* arg) {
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
  }

  if (!StartsWith(data, size, kContainerMagic)) return Fail(Failure::kNotRecognised);
  if (size < kMagicSize + kTagSize) return Fail(Failure::kContainerTooShort);
  const std::uint8_t* tag = data + kMagicSize;
  ResourceManager* manager = ResourceManager::GetInstance();

  if (IsTreeTag(tag)) {
    Dw::ResourceLoader::ResourceData tree(data, size, arg != nullptr ? arg->context : nullptr);
    if (!tree.IsValid()) return Fail(Failure::kTreeMalformed);
    ResourceNode* built = manager->CreateTreeWithId(parent, id, tree);
    if (built == nullptr) return Fail(Failure::kTreeMalformed);
    return built;
  }

  const std::uint32_t type = TypeCodeFromTag(tag);
  if (manager->GetFactory(type) == nullptr) return Fail(Failure::kNoFactory);
  ResourceNode* node =
      manager->CreateNodeCopy(parent, name, id, type, data, size, arg != nullptr ? arg->context : nullptr);
  if (node == nullptr) return Fail(Failure::kFactoryFailed);
  return node;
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
