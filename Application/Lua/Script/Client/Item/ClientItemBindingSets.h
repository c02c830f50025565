#pragma once

// The catalog ids that a client-made item's scripts bound spreadsheets to,
// per unique id: the item's creation waits until their sheets are loaded.

#include <cstdint>
#include <map>
#include <set>

namespace Application::Lua::Script::Client::Item {

class ClientItemBindingSets {
 public:
  using BindingSet = std::set<std::uint32_t>;
  // A new, empty set; an existing one is emptied.
  BindingSet& Create(std::int64_t uniqueId);
  // Null when the id has none.
  BindingSet* Get(std::int64_t uniqueId);
  void Release(std::int64_t uniqueId) { sets_.erase(uniqueId); }
  std::size_t GetCount() const { return sets_.size(); }

 private:
  std::map<std::int64_t, BindingSet> sets_;
};

}  // namespace Application::Lua::Script::Client::Item
