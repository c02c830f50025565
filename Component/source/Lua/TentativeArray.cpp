#include "Component/source/Lua/TentativeArray.h"

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/LuaThreadManager.h"

namespace Component::Lua::GameEngine {

namespace {
constexpr double kCursorIndexLimit = 2147483647.0;

TentativeArrayCursor* CursorAt(lua_State* L) {
  auto** slot = static_cast<TentativeArrayCursor**>(lua_touserdata(L, 1));
  return slot ? *slot : nullptr;
}

// Makes element i in a method context of its own; the element made before
// is handed to that context, which releases it when it closes.
void MoveCursor(lua_State* L, TentativeArrayCursor& cursor, int i) {
  LuaState state(L);
  LuaGameEngineImpl* engine = state.GetEngine();
  LuaThread* thread =
      engine && engine->GetThreadManager() ? engine->GetThreadManager()->FindThread(state) : nullptr;
  if (thread) {
    thread->PushCall(nullptr, engine->Intern(Yorb::Misc::Utf8String("DummyClass")),
                     engine->Intern(Yorb::Misc::Utf8String("dummyFunction")),
                     engine->Intern(Yorb::Misc::Utf8String("DummyClass:dummyFunction")), -1);
    if (cursor.element) thread->HoldForCaller(cursor.element, false);
  }
  cursor.element = nullptr;
  cursor.index = i;
  cursor.element = cursor.creator->CreateElement(i - 1);
  if (thread) thread->EndCall();
}

int IndexArray(lua_State* L) {
  TentativeArrayCursor* cursor = CursorAt(L);
  const double n = lua_tonumber(L, 2);
  const int i = n > -kCursorIndexLimit && n < kCursorIndexLimit ? static_cast<int>(n) : 0;
  if (!cursor) {
    lua_pushnil(L);
    return 1;
  }
  if (i != cursor->index) MoveCursor(L, *cursor, i);
  LuaState state(L);
  LuaGameEngineImpl* engine = state.GetEngine();
  if (!cursor->element || !engine || !engine->PushInstanceTable(state, cursor->element)) lua_pushnil(L);
  return 1;
}

int AssignArray(lua_State*) {
  return 0;
}

int LengthOfArray(lua_State* L) {
  TentativeArrayCursor* cursor = CursorAt(L);
  lua_pushnumber(L, cursor ? cursor->creator->GetCount() : 0);
  return 1;
}

int CollectArray(lua_State* L) {
  auto** slot = static_cast<TentativeArrayCursor**>(lua_touserdata(L, 1));
  if (slot && *slot) {
    delete (*slot)->creator;
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}
}  // namespace

void PushTentativeArray(LuaState& state, LuaManyTentativeControlCreator* creator) {
  lua_State* L = state.Get();
  if (creator->GetCount() == 0) {
    delete creator;
    lua_newtable(L);
    return;
  }
  // The slot is pointer-sized: the cursor lives on the native heap.
  auto** slot = static_cast<TentativeArrayCursor**>(lua_newuserdata(L, sizeof(TentativeArrayCursor*)));
  *slot = new TentativeArrayCursor{creator, 0, nullptr};
  lua_createtable(L, 0, 4);
  const struct {
    const char* name;
    lua_CFunction function;
  } entries[] = {{"__index", &IndexArray},
                 {"__newindex", &AssignArray},
                 {"__len", &LengthOfArray},
                 {"__gc", &CollectArray}};
  for (const auto& entry : entries) {
    lua_pushstring(L, entry.name);
    lua_pushcfunction(L, entry.function);
    lua_rawset(L, -3);
  }
  lua_setmetatable(L, -2);
}

}  // namespace Component::Lua::GameEngine
