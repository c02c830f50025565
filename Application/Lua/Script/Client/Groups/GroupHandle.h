#pragma once

#include <cstdint>

namespace Application::Lua::Script::Client::Groups {

// What a group control keeps of its group: the id and the generation under
// which the registry stored the entry. The registry resolves it; an entry
// that was replaced or deleted since resolves to nothing, so a control a
// script kept across a new group set or the client's stop answers nil
// instead of reaching freed data.
struct GroupHandle {
  std::uint64_t groupId = 0;
  std::uint64_t generation = 0;

  bool IsEmpty() const { return generation == 0; }
  bool operator==(const GroupHandle&) const = default;
};

}  // namespace Application::Lua::Script::Client::Groups
