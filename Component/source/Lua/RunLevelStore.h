#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Component::Lua::GameEngine {

// One run-level declaration: the elements of the table a script assigns.
struct RunLevelEntry {
  std::string level;
  std::string mode;
  std::string authority;
  std::uint8_t isOverride = 0;
  std::uint8_t checkFlag = 0;
};

// The run levels scripts declare through _lge_runlevels, by name. Nothing
// else reads them; the store only keeps what scripts declare.
class RunLevelStore {
 public:
  // A new name is stored. A name declared before keeps its entry, unless
  // that entry's level holds a ':' (it names the key its successor goes
  // under): then the new entry goes under that level text and the name
  // itself is dropped.
  void Declare(const std::string& name, const RunLevelEntry& entry);
  const RunLevelEntry* Find(const std::string& name) const;
  std::size_t GetCount() const { return entries_.size(); }

 private:
  std::map<std::string, RunLevelEntry> entries_;
};

}  // namespace Component::Lua::GameEngine
