// Script files as the loader meets them: container bytes through the
// state's chunk loading and, when they compile, a protected run on the
// engine's pooled allocator, bounded in instructions and memory. The
// libraries that reach files, processes or byte code are taken away.

#include <cstdint>
#include <new>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/MemoryAllocator.h"

namespace {

namespace GE = Component::Lua::GameEngine;

constexpr std::size_t kMaxInput = 1u << 16;
constexpr std::size_t kMemoryBudget = 32u << 20;
constexpr int kInstructionBudget = 200000;
constexpr int kHookStride = 1000;

// The engine's allocator under a budget, so that a script's growth ends in
// a memory error instead of exhausting the machine.
class BudgetAllocator : public GE::MemoryAllocatorInterface {
 public:
  void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize) override {
    if (newSize > oldSize && used_ + (newSize - oldSize) > kMemoryBudget) throw std::bad_alloc();
    void* result = inner_.Reallocate(block, oldSize, newSize);
    used_ = used_ - oldSize + newSize;
    return result;
  }
  void OnUpdate(GE::LuaState& state) override { inner_.OnUpdate(state); }

 private:
  GE::MemoryAllocator inner_;
  std::size_t used_ = 0;
};

int g_steps = 0;

void CountSteps(lua_State* L, lua_Debug*) {
  g_steps += kHookStride;
  if (g_steps <= kInstructionBudget) return;
  GE::LuaState(L).PushCString("instruction budget spent");
  GE::LuaState::RaiseErrorOn(L);
}

void CloseUnsafeLibraries(GE::LuaState& state) {
  for (const char* name : {"os", "io", "package", "debug", "dofile", "loadfile", "load", "loadstring",
                           "require", "module", "print", "getfenv", "setfenv"}) {
    state.PushCString(name);
    state.PushNil();
    state.RawSetGlobal();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  BudgetAllocator allocator;
  try {
    GE::LuaState state(&allocator);
    state.OpenLibs();
    CloseUnsafeLibraries(state);
    try {
      state.LoadBuffer(data, size, "fuzz");
    } catch (const GE::Exception&) {
      return 0;
    }
    g_steps = 0;
    state.SetHook(&CountSteps, GE::LuaState::kHookCount, kHookStride);
    try {
      state.PCall(0, 0);
    } catch (const GE::Exception&) {
    }
  } catch (const GE::MemoryErrorException&) {
  }
  return 0;
}
