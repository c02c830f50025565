#include "Component/source/Lua/FunctionNameCache.h"

#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/SameBytes.h"

namespace Component::Lua::GameEngine {

std::size_t FunctionNameCache::SlotOf(const char* text, std::uint32_t bytes) {
  // The engine's names share their first three bytes ("_on"): the length,
  // the fourth, middle and last bytes tell them apart.
  const auto byte = [text](std::uint32_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at]));
  };
  std::uint32_t mix = bytes * 28u;
  if (bytes > 0) mix += byte(bytes - 1) * 31u + byte(bytes / 2) * 7u;
  if (bytes > 3) mix += byte(3) * 31u;
  return (mix ^ (mix >> 5)) % kSlots;
}

void FunctionNameCache::Push(lua_State* L, const Yorb::Misc::Utf8String& name) {
  // The held short name is pushed without a call besides the registry
  // read: every other case leaves through one tail call, so this path
  // keeps no registers of its caller.
  const char* text = name.GetBuffer();
  const std::uint32_t bytes = name.GetByteLength();
  const Slot& slot = slots_[SlotOf(text, bytes)];
  const int ref = slot.ref;
  if (ref > 0 && slot.text.size() == bytes && bytes <= kSameWordBytesMax &&
      SameBytes(slot.text.data(), text, bytes)) [[likely]] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    return;
  }
  PushOther(L, name);
}

void FunctionNameCache::PushOther(lua_State* L, const Yorb::Misc::Utf8String& name) {
  const char* text = name.GetBuffer();
  const std::uint32_t bytes = name.GetByteLength();
  Slot& slot = slots_[SlotOf(text, bytes)];
  if (slot.ref > 0 && slot.text.size() == bytes && SameBytes(slot.text.data(), text, bytes)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot.ref);
    return;
  }
  Hold(L, slot, text, bytes);
}

void FunctionNameCache::Hold(lua_State* L, Slot& slot, const char* text, std::uint32_t bytes) {
  // The slot compares the whole text; the string held may be shorter.
  lua_pushlstring(L, text, upToNul_ ? std::strlen(text) : bytes);
  lua_pushvalue(L, -1);
  if (slot.ref > 0) luaL_unref(L, LUA_REGISTRYINDEX, slot.ref);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  slot.ref = ref > 0 ? ref : 0;
  slot.text.assign(text, bytes);
}

void FunctionNameCache::Forget() {
  for (Slot& slot : slots_) slot = Slot{};
}

std::size_t FunctionNameCache::CountHeld() const {
  std::size_t held = 0;
  for (const Slot& slot : slots_)
    if (slot.ref > 0) ++held;
  return held;
}

}  // namespace Component::Lua::GameEngine
