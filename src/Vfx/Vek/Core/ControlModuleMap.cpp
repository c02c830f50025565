#include "src/Vfx/Vek/Core/ControlModuleMap.h"

#include <algorithm>
#include <cstring>

namespace YORB::Ulka::Engine::Vfx::Vek::Map {

ControlModuleMap::ControlModuleMap(std::uint32_t capacity, std::int32_t hashMode)
    : capacity_(capacity), hashMode_(hashMode) {
  entries_.reserve(capacity);
}

std::uint32_t ControlModuleMap::Hash(const char* classPath, std::int32_t hashMode) {
  if (classPath == nullptr) return 0;
  if (hashMode == kShortHashMode) {
    std::uint32_t h = 0;
    for (const char* c = classPath; *c != '\0'; ++c)
      h = h * 71u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    return h % kShortHashModulus;
  }
  std::uint32_t h = kHashPrime;
  for (const char* c = classPath; *c != '\0'; ++c) {
    h *= kHashPrime;
    h ^= static_cast<std::uint8_t>(*c);
  }
  return h;
}

std::uint32_t ControlModuleMap::Hash(const char* classPath) const {
  return Hash(classPath, hashMode_);
}

std::int32_t ControlModuleMap::InsertByName(const char* classPath,
                                            const VekControl::ControlModuleDescriptor* value) {
  if (classPath == nullptr) return 1;
  const std::uint32_t key = Hash(classPath);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, std::uint32_t k) { return e.key < k; });
  for (auto same = it; same != entries_.end() && same->key == key; ++same) {
    if (std::strcmp(same->path, classPath) == 0) {
      same->value = value;
      same->path = classPath;
      return 0;
    }
  }
  if (entries_.size() >= capacity_) return 1;
  entries_.insert(it, Entry{key, classPath, value});
  return 0;
}

const VekControl::ControlModuleDescriptor* ControlModuleMap::FindByName(const char* classPath) const {
  if (classPath == nullptr) return nullptr;
  const std::uint32_t key = Hash(classPath);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, std::uint32_t k) { return e.key < k; });
  for (; it != entries_.end() && it->key == key; ++it)
    if (std::strcmp(it->path, classPath) == 0) return it->value;
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Map
