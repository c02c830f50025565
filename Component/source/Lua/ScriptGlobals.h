#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

namespace Component::Lua::GameEngine {

// The C functions the state set-up installs: the engine's panic function,
// the control tables' metamethods, the replaced and added globals and the
// text-only chunk loaders. The binding of controls replaces the simple
// forms some of them have here.
namespace ScriptGlobals {

int Panic(lua_State* L);
int IndexMember(lua_State* L);
int AssignMember(lua_State* L);
int CompareControls(lua_State* L);
int RawSet(lua_State* L);
int GetMetatable(lua_State* L);
int SetMetatable(lua_State* L);
int DebugGetMetatable(lua_State* L);
int DebugSetMetatable(lua_State* L);
int DebugGetRegistry(lua_State* L);
int CollectCell(lua_State* L);
int AssignGlobal(lua_State* L);
int Require(lua_State* L);
int LoadModule(lua_State* L);
int RequireEnd(lua_State* L);
int GetWork(lua_State* L);
int ProtectedCall(lua_State* L);
int Assert(lua_State* L);
int Error(lua_State* L);
int Type(lua_State* L);
int Clock(lua_State* L);
int SetLoopInterval(lua_State* L);
int GetIndividualIndex(lua_State* L);
int LoadString(lua_State* L);
int LoadFromReader(lua_State* L);
int LoadFile(lua_State* L);
int DoFile(lua_State* L);
int DeclareRunLevel(lua_State* L);
int CollectRunLevels(lua_State* L);

}  // namespace ScriptGlobals

// The text every new state runs first, and its length in bytes.
const char* BootstrapText();
std::size_t BootstrapTextBytes();

class RunLevelStore;

// The run-level store of the state (null once the state has collected it).
RunLevelStore* RunLevelsOf(lua_State* L);

}  // namespace Component::Lua::GameEngine
