#include "src/Dw/Animation/AnimationResourceNode.h"

#include <cstring>

#include "src/Dw/Animation/PackedMotion.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Dw::Animation {

using SceneGraph::Resource::CopyIntoDataBlock;
using SceneGraph::Resource::FreeDataBlock;

const SceneGraph::NodeType AnimationResourceNode::kType{&SceneGraph::Resource::ResourceNode::kType};

namespace {
constexpr std::uintptr_t kDataAlignment = 16;
}

AnimationResourceNode::AnimationResourceNode(const char* name, std::uint32_t type, const void* data,
                                             std::uint32_t size)
    : BindResourceNode(name) {
  SetType(type);
  Start(CopyIntoDataBlock(data, size, kDataCategory), true);
}

AnimationResourceNode::AnimationResourceNode(const char* name, std::uint32_t type,
                                             Memory::Alternative::IHandle* handle, std::uint32_t)
    : BindResourceNode(name) {
  SetType(type);
  const void* address = handle != nullptr ? handle->Address() : nullptr;
  if (address != nullptr && reinterpret_cast<std::uintptr_t>(address) % kDataAlignment != 0) {
    Start(CopyIntoDataBlock(address, handle->Size(), kDataCategory), true);
  } else {
    Start(handle, false);
  }
}

void AnimationResourceNode::Start(Memory::Alternative::IHandle* handle, bool owns) {
  handle_ = handle;
  ownsData_ = owns && handle != nullptr;
  SetDataHandle(handle);
  if (handle_ != nullptr) dataSize_ = handle_->Size();
  JoinBinding();
  if (handle_ != nullptr) cookie_ = handle_->AddListener(this, const_cast<char*>(kListenerName));
}

AnimationResourceNode::~AnimationResourceNode() {
  delete container_;
  if (handle_ != nullptr && cookie_ != nullptr) handle_->RemoveListener(cookie_);
  if (ownsData_) FreeDataBlock(handle_);
}

bool AnimationResourceNode::ReadFile() {
  const auto* data = handle_ != nullptr ? static_cast<const std::uint8_t*>(handle_->Address()) : nullptr;
  accepted_ = file_.Parse(data, data != nullptr ? handle_->Size() : 0);
  return accepted_;
}

bool AnimationResourceNode::Bind() {
  delete container_;
  container_ = nullptr;
  if (ReadFile() && !packedPrepared_ && file_.PackedPayload() != nullptr) {
    packedPrepared_ = true;
    std::uint32_t size = 0;
    if (std::uint8_t* block = file_.PackedBlock(&size)) {
      // Old files keep the block 4-byte aligned: it moves down to its
      // 16-byte boundary here, once; the build only reads where it lies.
      const std::uint8_t* stored = file_.PackedPayload() + 16;
      if (block != stored) std::memmove(block, stored, size);
      packedUsable_ = ConvertPackedBlock(block, size);
    }
  }
  if (file_.PackedPayload() == nullptr || !packedUsable_) EnsureBuilt();
  bindState_ = kBindStateBound;
  return true;
}

void AnimationResourceNode::EnsureBuilt() {
  if (container_ != nullptr) return;
  if (accepted_) container_ = BuildContainer(file_, &curveCount_, &groupCount_);
  if (container_ == nullptr) {
    // Not accepted or malformed: an empty container, no motions.
    accepted_ = false;
    container_ = new MotionCurveContainer(1.0f, 0, false);
    return;
  }
  if (!packedUsable_) container_->SetPacked(nullptr, 0);
}

MotionCurveContainer* AnimationResourceNode::TakeContainer() {
  EnsureBuilt();
  MotionCurveContainer* out = container_;
  container_ = nullptr;
  return out;
}

void AnimationResourceNode::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != handle_) return;
  if (!ReadFile()) return;
  if (container_ != nullptr) {
    RebindContainer(file_, container_);
    if (!packedUsable_) container_->SetPacked(nullptr, 0);
  }
}

void AnimationResourceNode::Released(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != handle_) return;
  handle_ = nullptr;
  cookie_ = nullptr;
  ownsData_ = false;
  SetDataHandle(nullptr);
}

bool AnimationResourceNodeFactory::Create(SceneGraph::Resource::ResourceNode** out, std::uint32_t type,
                                          const char* name, const void* data, std::uint32_t size,
                                          SceneGraph::Resource::ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  *out = MakeNode<AnimationResourceNode>(context, kCategory, name, type, data, size);
  return *out != nullptr;
}

SceneGraph::Resource::ResourceNode* AnimationResourceNodeFactory::CreateFromHandle(
    std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t size,
    SceneGraph::Resource::ResourceAllocationContext* context) {
  return MakeNode<AnimationResourceNode>(context, kCategory, name, type, handle, size);
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
