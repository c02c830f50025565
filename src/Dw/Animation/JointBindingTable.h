#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Dw/SceneGraph/IAttributeAccessor.h"

namespace YORB::Ulka::Engine::Dw::Animation {

// Index of the first of `count` entries whose leading object's name (as
// nameOf gives it) equals the name exactly; 0xffff when none.
template <class Entry, class NameOf>
std::uint16_t FindEntryByName(const Entry* entries, std::uint16_t count, const char* name, NameOf nameOf) {
  if (entries == nullptr || name == nullptr) return 0xFFFFu;
  for (std::uint16_t i = 0; i < count; ++i) {
    const char* own = nameOf(entries[i]);
    if (own != nullptr && std::strcmp(own, name) == 0) return i;
  }
  return 0xFFFFu;
}

// A joint and the addresses of its pose, resolved once.
struct JointBinding {
  SceneGraph::IAttributeAccessor* joint = nullptr;
  float* translation = nullptr;
  float* rotation = nullptr;
  float* scale = nullptr;
};

// The joints of one skeleton with the searches that bind animation nodes
// to them, and the full-weight flags of a blended frame.
class JointBindingTable {
 public:
  static constexpr std::uint16_t kNone = 0xFFFFu;

  JointBindingTable() = default;
  JointBindingTable(const std::vector<SceneGraph::IAttributeAccessor*>& joints, std::uint16_t jointLimit);

  std::uint16_t Count() const { return static_cast<std::uint16_t>(bindings_.size()); }
  JointBinding* Bindings() { return bindings_.data(); }
  std::uint16_t JointLimit() const { return jointLimit_; }

  // Case-insensitive by joint name, resuming at the cursor, wrapping once.
  JointBinding* FindJointByName(const char* name);
  // Index `offset` places after the first joint whose group (parent) name
  // is `groupName`; kNone when none or past the end.
  std::uint16_t FindJointIndex(const char* groupName, int offset);
  JointBinding* FindJoint(const char* groupName, int offset);
  void ResetSearch();

  void CreateMask(int count);
  void ResetMask();
  void DestroyMask();
  std::uint8_t FlagCount() const { return flagCount_; }
  bool Flag(int i) const { return i < flagCount_ && flags_[static_cast<std::size_t>(i)] != 0; }
  void ClearFlag(int i) {
    if (i < flagCount_) flags_[static_cast<std::size_t>(i)] = 0;
  }

 private:
  std::vector<JointBinding> bindings_;
  std::vector<std::uint8_t> flags_;
  std::uint16_t cursor_ = 0;
  const char* lastParent_ = nullptr;
  int parentIndex_ = -1;
  std::uint16_t jointLimit_ = 0;
  std::uint8_t flagCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
