#pragma once

#include <cstdint>
#include <vector>

#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Map {

// From a control module's class path to its descriptor, kept sorted by the
// path's hash. Entries with equal hashes are told apart by their text, so a
// second path that happens to hash like a registered one finds nothing (or
// its own entry) instead of the first path's module.
class ControlModuleMap {
 public:
  static constexpr std::uint32_t kHashPrime = 16777619u;
  static constexpr std::int32_t kShortHashMode = 1;
  static constexpr std::uint32_t kShortHashModulus = 1021;

  ControlModuleMap(std::uint32_t capacity, std::int32_t hashMode);

  // 0 when inserted or replaced (same text), 1 when full.
  std::int32_t InsertByName(const char* classPath, const VekControl::ControlModuleDescriptor* value);
  const VekControl::ControlModuleDescriptor* FindByName(const char* classPath) const;
  void Clear() { entries_.clear(); }
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(entries_.size()); }

  std::uint32_t Hash(const char* classPath) const;
  static std::uint32_t Hash(const char* classPath, std::int32_t hashMode);

 private:
  struct Entry {
    std::uint32_t key;
    const char* path;
    const VekControl::ControlModuleDescriptor* value;
  };

  std::uint32_t capacity_;
  std::int32_t hashMode_;
  std::vector<Entry> entries_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Map
