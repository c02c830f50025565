#include "src/Dw/Animation/AnimationResourceNode.h"

#include <cstring>

#include "src/Dw/Animation/PackedMotion.h"

namespace YORB::Ulka::Engine::Dw::Animation {

const SceneGraph::NodeType AnimationResourceNode::kType{&SceneGraph::Resource::ResourceNode::kType};

namespace {
constexpr std::uintptr_t kDataAlignment = 16;
}

AnimationResourceNode::AnimationResourceNode(const char* name, std::uint32_t type, const void* data,
                                             std::uint32_t size)
    : ResourceDataNode(name) {
  SetType(type);
  Start(CopyData(data, size, kDataCategory), true);
}

AnimationResourceNode::AnimationResourceNode(const char* name, std::uint32_t type,
                                             Memory::Alternative::IHandle* handle, std::uint32_t)
    : ResourceDataNode(name) {
  SetType(type);
  const void* address = handle != nullptr ? handle->Address() : nullptr;
  if (address != nullptr && reinterpret_cast<std::uintptr_t>(address) % kDataAlignment != 0) {
    Start(CopyData(address, handle->Size(), kDataCategory), true);
  } else {
    Start(handle, false);
  }
}

void AnimationResourceNode::Start(Memory::Alternative::IHandle* handle, bool owns) {
  SetData(handle, owns);
  if (handle != nullptr) dataSize_ = handle->Size();
  JoinBinding();
  Listen(kListenerName);
}

AnimationResourceNode::~AnimationResourceNode() {
  // The container goes before the bytes its in-place curves point into.
  delete container_;
}

bool AnimationResourceNode::ReadFile() {
  const Memory::Alternative::IHandle* handle = GetDataHandle();
  const auto* data = handle != nullptr ? static_cast<const std::uint8_t*>(handle->Address()) : nullptr;
  accepted_ = file_.Parse(data, data != nullptr ? handle->Size() : 0);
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

void AnimationResourceNode::OnDataMoved(std::ptrdiff_t) {
  if (!ReadFile()) return;
  if (container_ != nullptr) {
    RebindContainer(file_, container_);
    if (!packedUsable_) container_->SetPacked(nullptr, 0);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
