#pragma once

// Skins by name for look-ups: an open-addressing table of name views and
// skin pointers in one block, so entering a skin allocates nothing once the
// table is sized and a look-up reads one slot run instead of following a
// node chain.

#include <cstddef>
#include <string_view>
#include <vector>

namespace Tovi::Utility {

class Skin;

class SkinNameIndex {
 public:
  // Room for `count` names without growing.
  void Reserve(std::size_t count);
  // Enters the name (a view that must outlive the index) unless it is
  // there; answers whether it was entered. `skin` is not null.
  bool Insert(std::string_view name, const Skin* skin);
  // The skin entered under exactly that name; null when absent.
  const Skin* Find(std::string_view name) const;
  std::size_t GetSize() const { return size_; }

 private:
  struct Slot {
    std::string_view name;
    const Skin* skin = nullptr;  // null: a free slot
    std::size_t hash = 0;
  };

  static std::size_t Hash(std::string_view name);
  void Rebuild(std::size_t slotCount);
  void Place(const Slot& slot);

  std::vector<Slot> slots_;  // empty, or a power of two in size
  std::size_t size_ = 0;
};

}  // namespace Tovi::Utility
