#include "src/Dw/Animation/JointBindingTable.h"

#include <strings.h>
#include <cstring>

namespace YORB::Ulka::Engine::Dw::Animation {

JointBindingTable::JointBindingTable(const std::vector<SceneGraph::IAttributeAccessor*>& joints,
                                     std::uint16_t jointLimit)
    : jointLimit_(jointLimit) {
  // Indices are 16-bit; further joints cannot be addressed.
  const std::size_t n = joints.size() < kNone ? joints.size() : kNone - 1;
  bindings_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    JointBinding& b = bindings_[i];
    b.joint = joints[i];
    if (b.joint == nullptr) continue;
    if (!b.joint->GetVectorAddress("trans", &b.translation)) b.translation = nullptr;
    if (!b.joint->GetQuaternionAddress("quat", &b.rotation)) b.rotation = nullptr;
    if (!b.joint->GetVectorAddress("scale", &b.scale)) b.scale = nullptr;
  }
}

JointBinding* JointBindingTable::FindJointByName(const char* name) {
  if (name == nullptr || bindings_.empty()) return nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = cursor_; i < bindings_.size(); ++i) {
      const SceneGraph::IAttributeAccessor* joint = bindings_[i].joint;
      const char* own = joint != nullptr ? joint->GetName() : nullptr;
      if (own != nullptr && strcasecmp(own, name) == 0) {
        cursor_ = static_cast<std::uint16_t>(i);
        return &bindings_[i];
      }
    }
    if (pass == 0) ResetSearch();
  }
  return nullptr;
}

std::uint16_t JointBindingTable::FindJointIndex(const char* groupName, int offset) {
  if (groupName == nullptr) return kNone;
  if (lastParent_ == nullptr || std::strcmp(lastParent_, groupName) != 0) {
    lastParent_ = groupName;
    parentIndex_ = -1;
  }
  if (parentIndex_ < 0) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
      const SceneGraph::IAttributeAccessor* joint = bindings_[i].joint;
      const char* parent = joint != nullptr ? joint->GetParentName() : nullptr;
      if (parent != nullptr && std::strcmp(parent, groupName) == 0) {
        parentIndex_ = static_cast<int>(i);
        break;
      }
    }
    if (parentIndex_ < 0) return kNone;
  }
  const long index = static_cast<long>(parentIndex_) + offset;
  return index >= 0 && index < static_cast<long>(bindings_.size()) ? static_cast<std::uint16_t>(index)
                                                                   : kNone;
}

JointBinding* JointBindingTable::FindJoint(const char* groupName, int offset) {
  const std::uint16_t index = FindJointIndex(groupName, offset);
  if (index == kNone) return nullptr;
  JointBinding& b = bindings_[index];
  const char* parent = b.joint != nullptr ? b.joint->GetParentName() : nullptr;
  return parent != nullptr && lastParent_ != nullptr && std::strcmp(parent, lastParent_) == 0 ? &b : nullptr;
}

void JointBindingTable::ResetSearch() {
  cursor_ = 0;
  lastParent_ = nullptr;
  parentIndex_ = -1;
}

void JointBindingTable::CreateMask(int count) {
  if (!flags_.empty() || count <= 0) return;
  flagCount_ = static_cast<std::uint8_t>(count & 0xFF);
  flags_.assign(static_cast<std::size_t>(count), 1);
}

void JointBindingTable::ResetMask() {
  for (std::size_t i = 0; i < flagCount_ && i < flags_.size(); ++i) flags_[i] = 1;
}

void JointBindingTable::DestroyMask() {
  flags_.clear();
  flagCount_ = 0;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
