#pragma once

#include <memory>

struct lua_State;

namespace Component::Lua::GameEngine::Work {

struct WorkObjectLink;

// Pushes the "_debug" view of a work object: a userdata whose reads describe
// the declared areas ("_save", "_temp", "_sync" as declaration tables,
// "_name") and their sizes in bytes ("_saveAllocatedSize",
// "_tempAssignedSize", "_syncAvailableSize" ...). Writes are ignored; a view
// kept after its work object was deleted reads nil.
void PushWorkDebugView(lua_State* L, const std::shared_ptr<WorkObjectLink>& link);

}  // namespace Component::Lua::GameEngine::Work
