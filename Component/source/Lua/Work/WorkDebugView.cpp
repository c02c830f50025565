#include "Component/source/Lua/Work/WorkDebugView.h"

#include <lauxlib.h>
#include <lua.h>

#include <new>
#include <string>

#include "Component/source/Lua/Work/WorkObject.h"

namespace Component::Lua::GameEngine::Work {
namespace {

constexpr const char* kDebugViewMetatable = "Corvane.WorkDebugView";
constexpr const char* kDebugAreaNames[kAreaCount] = {"save", "temp", "sync"};

struct DebugViewCell {
  std::weak_ptr<WorkObjectLink> link;
};

void PushSize(lua_State* L, std::uint32_t bytes) {
  lua_pushnumber(L, static_cast<lua_Number>(bytes));
}

// Pushes one value for the key (nil for anything unknown).
void DescribeKey(lua_State* L, const WorkObject& object, const std::string& key) {
  for (WorkArea area = 0; area < kAreaCount; ++area) {
    const InformationContainer* container = object.GetContainer(area);
    const std::string base = std::string("_") + kDebugAreaNames[area];
    if (key == base) {
      if (container == nullptr) {
        lua_pushnil(L);
      } else {
        lua_newtable(L);
        container->DescribeAll(L);
      }
      return;
    }
    if (key == base + "AllocatedSize") return PushSize(L, container ? container->AllocatedBytes() : 0);
    if (key == base + "AssignedSize") return PushSize(L, container ? container->AssignedBytes() : 0);
    if (key == base + "AvailableSize") {
      const std::uint32_t room = object.RoomBits(area);
      return PushSize(L, container ? container->AvailableBytes(room) : BytesOfBits(room));
    }
  }
  const InformationContainer* save = object.GetContainer(kSaveArea);
  const InformationContainer* temp = object.GetContainer(kTempArea);
  const InformationContainer* sync = object.GetContainer(kSyncArea);
  // The synchronised area's reserves are not listed; its nestings are.
  if (key == "_reserve") {
    if (save == nullptr && temp == nullptr) return lua_pushnil(L);
    lua_newtable(L);
    for (const InformationContainer* container : {save, temp})
      if (container != nullptr) container->ListReserves(L);
    return;
  }
  if (key == "_nesting") {
    if (save == nullptr && temp == nullptr && sync == nullptr) return lua_pushnil(L);
    lua_newtable(L);
    for (const InformationContainer* container : {save, temp, sync})
      if (container != nullptr) container->ListNestings(L);
    return;
  }
  if (key == "_name") {
    const auto& name = object.GetWorkName().GetString();
    lua_pushlstring(L, name.GetBuffer(), name.GetByteLength());
    return;
  }
  lua_pushnil(L);
}

void DebugIndexInner(lua_State* L) {
  auto* cell = static_cast<DebugViewCell*>(luaL_checkudata(L, 1, kDebugViewMetatable));
  std::shared_ptr<WorkObjectLink> link = cell->link.lock();
  if (!link || link->object == nullptr || lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return;
  }
  DescribeKey(L, *link->object, lua_tostring(L, 2));
}

int DebugIndex(lua_State* L) {
  DebugIndexInner(L);
  return 1;
}

int DebugNewIndex(lua_State*) {
  return 0;
}

int DebugCollect(lua_State* L) {
  static_cast<DebugViewCell*>(luaL_checkudata(L, 1, kDebugViewMetatable))->~DebugViewCell();
  return 0;
}

}  // namespace

void PushWorkDebugView(lua_State* L, const std::shared_ptr<WorkObjectLink>& link) {
  void* memory = lua_newuserdata(L, sizeof(DebugViewCell));
  new (memory) DebugViewCell{link};
  if (luaL_newmetatable(L, kDebugViewMetatable) != 0) {
    lua_pushcfunction(L, DebugIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, DebugNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, DebugCollect);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
}

}  // namespace Component::Lua::GameEngine::Work
