#include "src/Cut/Scheduler/CutSceneResourceNode.h"

#include "src/Cut/Scheduler/ChunkIterator.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

const Dw::SceneGraph::NodeType CutSceneResourceNode::kType{&Dw::SceneGraph::Resource::ResourceNode::kType};
const Dw::SceneGraph::NodeType AccResourceNode::kType{&Dw::SceneGraph::Resource::ResourceNode::kType};
const Dw::SceneGraph::NodeType MccResourceNode::kType{&Dw::SceneGraph::Resource::ResourceNode::kType};

CutDataResourceNode::CutDataResourceNode(const char* name, std::uint32_t type, const void* data,
                                         std::uint32_t size, CutData::Variant variant,
                                         const char* dataCategory, const char* listenerName)
    : BindResourceNode(name), variant_(variant) {
  SetType(type);
  SetDataSize(size);
  SetDataHandle(Dw::SceneGraph::Resource::CopyIntoDataBlock(data, size, dataCategory));
  Attach(listenerName);
}

CutDataResourceNode::CutDataResourceNode(const char* name, std::uint32_t type,
                                         Memory::Alternative::IHandle* handle, std::uint32_t size,
                                         CutData::Variant variant, const char* listenerName)
    : BindResourceNode(name), flags_(kCallerHandleFlag), variant_(variant) {
  SetType(type);
  SetDataSize(size);
  SetDataHandle(handle);
  Attach(listenerName);
}

void CutDataResourceNode::Attach(const char* listenerName) {
  Memory::Alternative::IHandle* handle = GetDataHandle();
  data_ = handle != nullptr ? static_cast<const std::uint8_t*>(handle->Address()) : nullptr;
  if (handle != nullptr) cookie_ = handle->AddListener(this, const_cast<char*>(listenerName));
  JoinBinding();
}

CutDataResourceNode::~CutDataResourceNode() {
  Memory::Alternative::IHandle* handle = GetDataHandle();
  if (handle != nullptr && cookie_ != nullptr) handle->RemoveListener(cookie_);
  if (handle != nullptr && OwnsData()) Dw::SceneGraph::Resource::FreeDataBlock(handle);
}

bool CutDataResourceNode::Bind() {
  Memory::Alternative::IHandle* handle = GetDataHandle();
  std::size_t size = 0;
  if (handle != nullptr) {
    const void* data = handle->Lock();
    size = CutSceneResourceData::ComputeRuntimeSize(data, handle->Size(), variant_);
    handle->Unlock();
  }
  if (size != 0) runtimeSize_ = size;
  flags_ = static_cast<std::uint8_t>((flags_ & ~kBindStateMask) | (1u << kBindStateShift));
  return size != 0;
}

CutSceneResourceData* CutDataResourceNode::BuildRuntimeData() const {
  if (!HasData() || runtimeSize_ == 0) return nullptr;
  return CutSceneResourceData::Build(GetDataHandle(), variant_, runtimeSize_);
}

bool CutDataResourceNode::IsCutSceneData(const void* bytes, std::size_t size) {
  return Scheduler::IsCutSceneData(bytes, size);
}

void CutDataResourceNode::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != GetDataHandle() || handle == nullptr) return;
  data_ = static_cast<const std::uint8_t*>(handle->Address());
}

void CutDataResourceNode::Released(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != GetDataHandle() || handle == nullptr) return;
  SetDataHandle(nullptr);
  cookie_ = nullptr;
  data_ = nullptr;
  // Nothing of ours is left to free.
  flags_ |= kCallerHandleFlag;
}

std::size_t CutSceneResourceNodeFactory::GetNodeSize(std::uint32_t type) {
  if (type == kTypeActionCurve) return sizeof(AccResourceNode);
  if (type == kTypeMotionCurve) return sizeof(MccResourceNode);
  return sizeof(CutSceneResourceNode);
}

bool CutSceneResourceNodeFactory::Create(Dw::SceneGraph::Resource::ResourceNode** out, std::uint32_t type,
                                         const char* name, const void* data, std::uint32_t size,
                                         Dw::SceneGraph::Resource::ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  if (type == kTypeActionCurve) {
    *out = MakeNode<AccResourceNode>(context, kAccCategory, name, type, data, size);
  } else if (type == kTypeMotionCurve) {
    *out = MakeNode<MccResourceNode>(context, kMccCategory, name, type, data, size);
  } else {
    *out = MakeNode<CutSceneResourceNode>(context, kSceneCategory, name, type, data, size);
  }
  return *out != nullptr;
}

Dw::SceneGraph::Resource::ResourceNode* CutSceneResourceNodeFactory::CreateCounting(
    std::uint32_t type, const char* name, const void*, std::uint32_t,
    Dw::SceneGraph::Resource::ResourceAllocationContext* context) {
  Dw::SceneGraph::Resource::ResourcePool* pool = context != nullptr ? context->pool : nullptr;
  if (pool != nullptr && !pool->HasBlock())
    pool->total += Dw::SceneGraph::Resource::RoundUpTo8(GetNodeSize(type));
  return new (kCountingCategory) Dw::SceneGraph::Resource::ResourceNode(name);
}

Dw::SceneGraph::Resource::ResourceNode* CutSceneResourceNodeFactory::CreateFromHandle(
    std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
    Dw::SceneGraph::Resource::ResourceAllocationContext* context) {
  if (type == kTypeActionCurve)
    return MakeNode<AccResourceNode>(context, kAccCategory, name, type, handle, size);
  if (type == kTypeMotionCurve)
    return MakeNode<MccResourceNode>(context, kMccCategory, name, type, handle, size);
  return MakeNode<CutSceneResourceNode>(context, kSceneCategory, name, type, handle, size);
}

void CutSceneResourceNodeFactory::RegisterFactories(Dw::SceneGraph::Resource::ResourceFactory& registry) {
  for (const std::uint32_t type : {kTypeCutScene, kTypeMotionCurve, kTypeActionCurve})
    registry.Register(type, new (kSceneCategory) CutSceneResourceNodeFactory());
}

void CutSceneResourceNodeFactory::RegisterCurveFactories(
    Dw::SceneGraph::Resource::ResourceFactory& registry) {
  for (const std::uint32_t type : {kTypeMotionCurve, kTypeActionCurve})
    registry.Register(type, new (kSceneCategory) CutSceneResourceNodeFactory());
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
