#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Vfx::Vek::Data {

class BaseLeaf;
class Leafins;

// A group of leaf instances of one leaf-instance table, made into one group
// effect. It holds its members (owned by the table) in a fixed number of
// places and carries a usable bit of its own. The table destroys a group
// before any of its members goes.
class LeafinsGroup {
 public:
  explicit LeafinsGroup(std::size_t capacity) : capacity_(capacity) {
    members_.reserve(capacity);
    leaves_.reserve(capacity);
  }
  LeafinsGroup(const LeafinsGroup&) = delete;
  LeafinsGroup& operator=(const LeafinsGroup&) = delete;

  // Appends while below the capacity; false when full or null.
  bool Add(Leafins* member);
  bool Contains(const Leafins* member) const;
  std::size_t GetCount() const { return members_.size(); }
  std::size_t GetCapacity() const { return capacity_; }
  // The members as leaves, in order (what a group effect is made of).
  const BaseLeaf* const* GetLeaves() const { return leaves_.data(); }
  Leafins* GetMember(std::size_t i) const { return members_[i]; }

  bool IsUsable() const { return usable_; }
  void SetUsable() { usable_ = true; }
  void ClearUsable() { usable_ = false; }

  // The first member's placement that answers (box, a, b); false when none.
  bool AnyPlacement(float (&box)[2][4], float& a, float& b) const;
  // The bytes the group's member places take.
  std::int32_t GetByteCount() const { return static_cast<std::int32_t>(capacity_ * sizeof(void*)); }

 private:
  std::size_t capacity_ = 0;
  bool usable_ = true;
  std::vector<Leafins*> members_;
  std::vector<const BaseLeaf*> leaves_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data
