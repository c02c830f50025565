#pragma once

// Texts interned by the layout world: equal texts answer one stored copy, so
// clips compare names by address. Copies stay where they are until the
// table goes (the set's nodes never move).

#include <string>
#include <unordered_set>

namespace Application::Scene::Actor::Map::LayoutSystem {

class LayoutWorldNameTable {
 public:
  // The stored copy of `text`, added on first use; null for null.
  const char* Intern(const char* text);
  std::size_t GetCount() const { return names_.size(); }

 private:
  std::unordered_set<std::string> names_;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
