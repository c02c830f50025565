#include "src/Lay/Library/UnitTreeInstanceObjectTable.h"

#include <new>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

bool UnitTreeInstanceObjectTable::Insert(std::uint32_t id, ILayoutInstanceObject* object) {
  try {
    map_.emplace(id, object);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

ILayoutInstanceObject* UnitTreeInstanceObjectTable::Find(std::uint32_t id) {
  auto it = map_.find(id);
  return it == map_.end() ? nullptr : it->second;
}

const ILayoutInstanceObject* UnitTreeInstanceObjectTable::Find(std::uint32_t id) const {
  auto it = map_.find(id);
  return it == map_.end() ? nullptr : it->second;
}

std::uint32_t UnitTreeInstanceObjectTable::FindIdOf(const ILayoutInstanceObject* object) const {
  for (const auto& [id, held] : map_)
    if (held == object) return id;
  return 0;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
