#include "Application/Lua/Script/Client/Item/ClientItemBindingSets.h"

namespace Application::Lua::Script::Client::Item {

ClientItemBindingSets::BindingSet& ClientItemBindingSets::Create(std::int64_t uniqueId) {
  BindingSet& set = sets_[uniqueId];
  set.clear();
  return set;
}

ClientItemBindingSets::BindingSet* ClientItemBindingSets::Get(std::int64_t uniqueId) {
  const auto found = sets_.find(uniqueId);
  return found != sets_.end() ? &found->second : nullptr;
}

}  // namespace Application::Lua::Script::Client::Item
