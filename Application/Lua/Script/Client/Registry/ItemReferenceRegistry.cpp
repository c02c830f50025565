#include "Application/Lua/Script/Client/Registry/ItemReferenceRegistry.h"

#include "Application/Lua/Script/Client/Registry/RegisteredItem.h"

namespace Application::Lua::Script::Client {

void ItemReferenceRegistry::AddReference(std::int64_t id, std::uint32_t key) {
  const Key pair = KeyOf(id, key);
  if (!spare_.empty()) {
    if (const auto found = counts_.find(pair); found != counts_.end()) {
      ++found->second;
      return;
    }
    CountMap::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = pair;
    node.mapped() = 1;
    counts_.insert(std::move(node));
    return;
  }
  ++counts_[pair];
}

void ItemReferenceRegistry::Release(RegisteredItem& item, std::int64_t id, std::uint32_t key) {
  const auto found = counts_.find(KeyOf(id, key));
  if (found == counts_.end()) return;
  if (found->second > 1) {
    --found->second;
    return;
  }
  CountMap::node_type node = counts_.extract(found);
  if (spare_.size() < kSpareCounts) spare_.push_back(std::move(node));
  item.ReleaseItem(engine_);
}

bool ItemReferenceRegistry::IsSingle(std::int64_t id, std::uint32_t key) const {
  return GetCount(id, key) == 1;
}

std::uint32_t ItemReferenceRegistry::GetCount(std::int64_t id, std::uint32_t key) const {
  const auto found = counts_.find(KeyOf(id, key));
  return found != counts_.end() ? found->second : 0;
}

}  // namespace Application::Lua::Script::Client
