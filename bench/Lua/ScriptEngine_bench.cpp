// The script engine's allocator and interned names against their peers:
// a churn script (tables, strings, closures) on the engine's pooled
// allocator, on the Lua library's own realloc allocator and on mimalloc,
// each state with the engine's collector settings; and interning and
// looking up names against std::unordered_map<std::string, int>; the name
// hash against the library's string hash.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/MemoryAllocator.h"
#include "Component/source/Lua/NameHash.h"
#include "Component/source/Lua/StringPool.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace GE = Component::Lua::GameEngine;

constexpr int kNameCount = 2000;

const char kChurnScript[] =
    "return function(rounds)\n"
    "  local keep = {}\n"
    "  local total = 0\n"
    "  for i = 1, rounds do\n"
    "    local t = { i, i * 2, name = 'n' .. i, inner = { x = i, y = -i } }\n"
    "    local s = string.format('%d:%s', i, t.name) .. string.rep('z', i % 40)\n"
    "    local f = function(k) return t[1] + k + #s end\n"
    "    keep[i % 64] = { t, s, f }\n"
    "    total = total + f(1)\n"
    "  end\n"
    "  return total\n"
    "end\n";

// mimalloc through its own entry points, loaded at run time: linking it
// would replace malloc in the whole program, the library's realloc peer too.
struct Mimalloc {
  void* (*reallocate)(void*, std::size_t) = nullptr;
  void (*release)(void*) = nullptr;
};

const Mimalloc& LoadMimalloc() {
  static const Mimalloc peer = [] {
    Mimalloc m;
    if (void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL)) {
      m.reallocate = reinterpret_cast<void* (*)(void*, std::size_t)>(dlsym(library, "mi_realloc"));
      m.release = reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"));
    }
    return m;
  }();
  return peer;
}

void* MimallocAllocate(void* ud, void* block, std::size_t, std::size_t newSize) {
  const auto* peer = static_cast<const Mimalloc*>(ud);
  if (newSize == 0) {
    peer->release(block);
    return nullptr;
  }
  return peer->reallocate(block, newSize);
}

// Loads the churn function into the state and tunes its collector as the
// engine does; the function stays on the stack.
void PrepareChurn(lua_State* L) {
  luaL_openlibs(L);
  lua_gc(L, LUA_GCSETPAUSE, GE::LuaState::kCollectorPause);
  lua_gc(L, LUA_GCSETSTEPMUL, GE::LuaState::kCollectorStepMultiplier);
  if (luaL_loadstring(L, kChurnScript) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    std::fprintf(stderr, "churn script: %s\n", lua_tostring(L, -1));
    std::abort();
  }
}

void RunChurn(benchmark::State& state, lua_State* L) {
  constexpr int kRounds = 2000;
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_pushnumber(L, kRounds);
    if (lua_pcall(L, 1, 1, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_settop(L, -2);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRounds);
}

void BM_ChurnEngineAllocator(benchmark::State& state) {
  GE::MemoryAllocator allocator;
  GE::LuaState lua(&allocator);
  PrepareChurn(lua.Get());
  RunChurn(state, lua.Get());
}

void BM_ChurnLibraryRealloc(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  PrepareChurn(L);
  RunChurn(state, L);
  lua_close(L);
}

void BM_ChurnMimalloc(benchmark::State& state) {
  const Mimalloc& peer = LoadMimalloc();
  if (!peer.reallocate || !peer.release) {
    state.SkipWithError("libmimalloc.so.2 not found");
    return;
  }
  lua_State* L = lua_newstate(MimallocAllocate, const_cast<Mimalloc*>(&peer));
  PrepareChurn(L);
  RunChurn(state, L);
  lua_close(L);
}

std::vector<std::string> MakeNames() {
  std::vector<std::string> names;
  const char* stems[] = {"Class:", "_onInit", "workSave_", "Npc", "director.area"};
  for (int i = 0; i < kNameCount; ++i) names.push_back(std::string(stems[i % 5]) + std::to_string(i * 7919));
  return names;
}

// Interning names the pool already holds, as the engine does for every
// class, method and work name it meets again.
void BM_InternPool(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames();
  std::vector<Yorb::Misc::Utf8String> texts(names.begin(), names.end());
  GE::StringPool pool;
  std::vector<GE::InternedString> held;
  for (const auto& t : texts) held.push_back(pool.Intern(t));
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const auto& t : texts) sum += pool.Intern(t).GetHash();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNameCount);
}

void BM_InternStringMap(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames();
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kNameCount; ++i) map.emplace(names[i], i);
  for (auto _ : state) {
    int sum = 0;
    for (const auto& n : names) sum += map.find(n)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNameCount);
}

// The name hash of each name (made once per new entry, and for every work
// path) against the library's string hash, over the same names.
void BM_NameHash(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const auto& n : names) sum += GE::NameHash(n.data(), static_cast<std::uint32_t>(n.size()), 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNameCount);
}

void BM_StdStringHash(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames();
  const std::hash<std::string> hash;
  for (auto _ : state) {
    std::size_t sum = 0;
    for (const auto& n : names) sum += hash(n);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNameCount);
}

// Looking a control up by an interned name it already holds.
void BM_LookupInterned(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames();
  GE::StringPool pool;
  std::vector<GE::InternedString> keys;
  std::unordered_map<GE::InternedString, int, GE::InternedStringHash> map;
  for (int i = 0; i < kNameCount; ++i) {
    keys.push_back(pool.Intern(Yorb::Misc::Utf8String(names[i])));
    map.emplace(keys.back(), i);
  }
  for (auto _ : state) {
    int sum = 0;
    for (const auto& k : keys) sum += map.find(k)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kNameCount);
}

BENCHMARK(BM_ChurnEngineAllocator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChurnLibraryRealloc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChurnMimalloc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InternPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InternStringMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupInterned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameHash)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdStringHash)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Script engine allocator and names against their peers");
  summary.PrintRatio("churn on the engine allocator / library realloc (goal 1.0)", "BM_ChurnEngineAllocator",
                     "BM_ChurnLibraryRealloc");
  summary.PrintRatio("churn on the engine allocator / mimalloc", "BM_ChurnEngineAllocator",
                     "BM_ChurnMimalloc");
  summary.PrintRatio("interning known names / std::unordered_map<std::string, int> (goal 1.0)",
                     "BM_InternPool", "BM_InternStringMap");
  summary.PrintRatio("lookup by interned name / std::unordered_map<std::string, int> (goal 1.0)",
                     "BM_LookupInterned", "BM_InternStringMap");
  summary.PrintRatio("name hash / std::hash<std::string>", "BM_NameHash", "BM_StdStringHash");
  benchmark::Shutdown();
  return 0;
}
