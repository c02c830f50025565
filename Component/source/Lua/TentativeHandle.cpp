#include "Component/source/Lua/TentativeHandle.h"

#include <cstring>

extern "C" {
#include <lua.h>
}

namespace Component::Lua::GameEngine {

namespace {
constexpr const char* kNilResultEvents[] = {"__add", "__sub", "__mul",    "__div", "__mod",
                                            "__pow", "__unm", "__concat", "__len"};
constexpr const char kAliveKey[] = "_isAlive";

TentativeHandlePool* PoolOf(lua_State* L) {
  return static_cast<TentativeHandlePool*>(lua_touserdata(L, lua_upvalueindex(1)));
}
}  // namespace

TentativeHandlePool::TentativeHandlePool() {
  freeBlocks_.reserve(kKeptBlocks);
}

TentativeHandlePool::~TentativeHandlePool() {
  for (TentativeId* block : freeBlocks_) delete block;
}

void TentativeHandlePool::PushHandle(lua_State* L, TentativeHandleOwner* owner, const TentativeId& id) {
  TentativeId* block;
  if (!freeBlocks_.empty()) {
    block = freeBlocks_.back();
    freeBlocks_.pop_back();
  } else {
    block = new TentativeId{};
  }
  *block = id;
  liveBlocks_.insert(block);
  auto* handle = static_cast<TentativeHandle*>(lua_newuserdata(L, sizeof(TentativeHandle)));
  handle->id = block;
  handle->owner = owner;
  PushMetatable(L);
  lua_setmetatable(L, -2);
}

void TentativeHandlePool::PushMetatable(lua_State* L) {
  lua_pushlightuserdata(L, reinterpret_cast<void*>(kMetatableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_isnil(L, -1)) return;
  lua_settop(L, -2);
  lua_createtable(L, 0, 12);
  auto set = [&](const char* key, lua_CFunction f) {
    lua_pushstring(L, key);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, f, 1);
    lua_rawset(L, -3);
  };
  set("__gc", &CollectHandle);
  for (const char* key : kNilResultEvents) set(key, &NilResult);
  set("__eq", &HandlesEqual);
  set("__index", &HandleIndex);
  set("__newindex", &NilResult);
  lua_pushlightuserdata(L, reinterpret_cast<void*>(kMetatableKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

bool TentativeHandlePool::IsHandle(lua_State* L, int index) const {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(TentativeHandle)) return false;
  const auto* handle = static_cast<const TentativeHandle*>(lua_touserdata(L, index));
  return IsHandleBlock(handle->id);
}

void TentativeHandlePool::Collect(TentativeHandle* handle) {
  TentativeId* block = handle->id;
  if (block && liveBlocks_.erase(block) != 0) {
    if (freeBlocks_.size() >= kKeptBlocks) {
      delete block;
    } else {
      *block = TentativeId{};
      freeBlocks_.push_back(block);
    }
  }
  handle->id = nullptr;
  handle->owner = nullptr;
}

int TentativeHandlePool::CollectHandle(lua_State* L) {
  TentativeHandlePool* pool = PoolOf(L);
  if (pool->IsHandle(L, 1)) pool->Collect(static_cast<TentativeHandle*>(lua_touserdata(L, 1)));
  return 0;
}

int TentativeHandlePool::NilResult(lua_State* L) {
  lua_pushnil(L);
  return 1;
}

int TentativeHandlePool::HandlesEqual(lua_State* L) {
  TentativeHandlePool* pool = PoolOf(L);
  bool equal = false;
  if (pool->IsHandle(L, 1) && pool->IsHandle(L, 2)) {
    const auto* a = static_cast<const TentativeHandle*>(lua_touserdata(L, 1));
    const auto* b = static_cast<const TentativeHandle*>(lua_touserdata(L, 2));
    equal = a->id->low == b->id->low && a->id->high == b->id->high;
  }
  lua_pushboolean(L, equal ? 1 : 0);
  return 1;
}

int TentativeHandlePool::HandleIndex(lua_State* L) {
  if (lua_type(L, 2) == LUA_TSTRING && std::strcmp(lua_tostring(L, 2), kAliveKey) == 0) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, &HandleIsAlive, 1);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int TentativeHandlePool::HandleIsAlive(lua_State* L) {
  TentativeHandlePool* pool = PoolOf(L);
  bool alive = false;
  if (pool->IsHandle(L, 1)) {
    const auto* handle = static_cast<const TentativeHandle*>(lua_touserdata(L, 1));
    // The owner's answer is native code: nothing it throws may unwind Lua's frames.
    try {
      alive = handle->owner && handle->owner->IsHandleAlive(*handle->id);
    } catch (...) {
      alive = false;
    }
  }
  lua_pushboolean(L, alive ? 1 : 0);
  return 1;
}

}  // namespace Component::Lua::GameEngine
