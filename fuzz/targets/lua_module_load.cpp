// Module files as the loader meets them: the bytes of a read that is in go
// through the loader's compile-and-run step on an engine state (the engine's
// pooled allocator), bounded in instructions. The libraries that reach
// files, processes or byte code are taken away first.

#include <cstdint>
#include <cstring>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceState.h"

namespace {

namespace GE = Component::Lua::GameEngine;

constexpr std::size_t kMaxInput = 1u << 16;
constexpr int kInstructionBudget = 200000;
constexpr int kHookStride = 1000;

int g_steps = 0;

void CountSteps(lua_State* L, lua_Debug*) {
  g_steps += kHookStride;
  if (g_steps <= kInstructionBudget) return;
  lua_pushstring(L, "instruction budget spent");
  lua_error(L);
}

void CloseUnsafeLibraries(lua_State* L) {
  for (const char* name : {"os", "io", "package", "debug", "dofile", "loadfile", "load", "loadstring",
                           "require", "module", "print", "getfenv", "setfenv", "_luaGameEngineRequire"}) {
    lua_pushstring(L, name);
    lua_pushnil(L);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  GE::LuaGameEngine engine;
  engine.Create(false);
  engine.Load(Yorb::Misc::Utf8String("fuzz"));
  GE::LuaGameEngineImpl* impl = engine.GetImpl();
  GE::LuaState state = impl->GetMainThread();
  CloseUnsafeLibraries(state.Get());
  std::uint8_t* buffer = Component::Resource::Resource::AllocateBuffer(static_cast<std::uint32_t>(size));
  if (buffer && size > 0) std::memcpy(buffer, data, size);
  auto* resource = new Component::Resource::Resource(-1, Yorb::Misc::Utf8String("/fuzz.lpb"),
                                                     static_cast<std::uint32_t>(size), 0, buffer, nullptr, 0);
  resource->AddRef();
  resource->SetState(Component::Resource::kReady);
  impl->GetLoader()->QueueReady(resource);
  g_steps = 0;
  lua_sethook(state.Get(), &CountSteps, LUA_MASKCOUNT, kHookStride);
  impl->GetLoader()->LoadAndRun(state, Yorb::Misc::Utf8String("/fuzz"), nullptr);
  lua_sethook(state.Get(), nullptr, 0, 0);
  engine.Destroy();
  delete resource;
  return 0;
}
