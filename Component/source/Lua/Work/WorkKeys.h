#pragma once

#include <cstddef>
#include <string>

#include "yorb/Misc/Utf8String.h"

struct lua_State;

namespace Component::Lua::GameEngine::Work {

// The number of work error messages; every text is empty (work errors carry
// their kind, not their wording).
inline constexpr int kWorkMessageCount = 72;
Yorb::Misc::Utf8String WorkMessage(int number);

// The class a work key names: for "work" the control's own class (empty
// answer), for "fooWork" "FooBaseClass" (the text before the last "Work",
// first letter upper-cased, then "BaseClass").
std::string WorkKeyClassName(const std::string& key);

// Whether key reaches a control's work: only for actor kinds; "work"
// exactly, or a longer key containing "Work" while the global of its class
// name exists.
bool IsWorkKey(lua_State* L, bool actorKind, const std::string& key);

}  // namespace Component::Lua::GameEngine::Work
