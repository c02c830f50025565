#include "Application/Lua/Script/Client/Registry/ClientItemRecordMap.h"

namespace Application::Lua::Script::Client {

ClientItemRecord* ClientItemRecordMap::Find(std::int64_t id) const {
  const auto found = records_.find(id);
  return found != records_.end() ? found->second.get() : nullptr;
}

ClientItemRecord& ClientItemRecordMap::Insert(std::int64_t id) {
  auto& slot = records_[id];
  if (slot == nullptr) slot = std::make_unique<ClientItemRecord>(id);
  return *slot;
}

void ClientItemRecordMap::Erase(std::int64_t id) {
  records_.erase(id);
}

}  // namespace Application::Lua::Script::Client
