#pragma once

// An ordered map from a 32-bit key to a 4-byte value that blocks and base
// objects keep for their callers. Owners limit the keys they accept.

#include <cstdint>

#include "src/Lay/Library/LaySTLAllocator.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

class PropertyMap : public LayoutMemoryObject {
 public:
  using TPropertyData_ = std::uint32_t;

  // Inserts or overwrites; false only without memory.
  bool Set(std::uint32_t key, TPropertyData_ value);
  TPropertyData_* Find(std::uint32_t key);
  const TPropertyData_* Find(std::uint32_t key) const;
  void Remove(std::uint32_t key) { map_.erase(key); }
  void Clear() { map_.clear(); }
  std::size_t GetCount() const { return map_.size(); }

 private:
  LayMap<std::uint32_t, TPropertyData_> map_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
