#include "src/Lay/Library/PropertyMap.h"

#include <new>

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

bool PropertyMap::Set(std::uint32_t key, TPropertyData_ value) {
  try {
    map_[key] = value;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

PropertyMap::TPropertyData_* PropertyMap::Find(std::uint32_t key) {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

const PropertyMap::TPropertyData_* PropertyMap::Find(std::uint32_t key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
