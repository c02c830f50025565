#pragma once

#include <cstdint>
#include <string>

#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

struct lua_State;

namespace Component::Lua::GameEngine::Work {

class WorkObject;
struct BlockAccessTarget;

// Index forms of a tag path besides a 1-based number.
inline constexpr std::int32_t kTagAllElements = -2;
inline constexpr std::int32_t kTagPartial = -3;

// Binds the tag table at tableIndex: each listed variable (or element) of
// the synchronised area gets a sync writer posted under its path hash; in
// the saved and temporary areas the memory is told which bytes belong to
// which tag. Names no searched area knows are skipped.
void BindWorkTags(WorkObject& object, lua_State* L, int tableIndex);

// A block a tag reached before its inner layout was declared binds every
// variable of the new layout (no-op unless a tag asked for it).
void BindPendingBlock(BlockAccessTarget& target);

// The tag table as Lua text; a control at position 3 of an entry is written
// as the word actor.
void WriteWorkTagText(lua_State* L, int tableIndex, std::string& out);

}  // namespace Component::Lua::GameEngine::Work
