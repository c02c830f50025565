// Module loading against the Lua library alone: a 200 KB module loaded
// through the engine's loader (resource read on the file queue, container,
// compile, run), against a plain read of the same file plus luaL_loadbuffer
// and lua_pcall of its text; and descrambling an "rle" container against a
// memcpy of its payload.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/ScriptContainer.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/ScriptPack/ScriptPackWriter.h"
#include "yorb/File/DataPath.h"

namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr std::size_t kModuleBytes = 200 * 1024;
constexpr const char* kModuleName = "/bench/big";

// A module of about 200 KB: a table filled line by line.
std::string ModuleText() {
  std::string text = "big = {}\n";
  for (int i = 0; text.size() < kModuleBytes; ++i) {
    text += "big[" + std::to_string(i) + "] = 'entry " + std::to_string(i) + "' .. " +
            std::to_string(i % 97) + "\n";
  }
  return text;
}

// A data root in a temporary folder holding the module, while it lives.
class BenchFiles {
 public:
  BenchFiles() {
    char pattern[] = "/tmp/corvane_modbench_XXXXXX";
    const char* made = mkdtemp(pattern);
    root_ = made ? made : "/tmp";
    previous_ = Yorb::File::GetDataRoot();
    Yorb::File::SetDataRoot(Utf8String(root_.c_str()));
    text_ = ModuleText();
    const std::vector<std::uint8_t> bytes = Tools::ScriptPack::WritePlain(text_, 1);
    std::filesystem::create_directories(root_ + "/mods/bench");
    path_ = root_ + "/mods" + kModuleName + ".lpb";
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~BenchFiles() {
    Yorb::File::SetDataRoot(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string root_;
  std::string path_;
  std::string text_;
  Utf8String previous_;
};

void BM_LoaderModule(benchmark::State& state) {
  BenchFiles files;
  Component::Resource::FileThread thread(100, 1000);
  Component::Resource::ResourceModule module(&thread, 1000);
  GE::LuaGameEngine engine;
  engine.Create(false);
  engine.Load(Utf8String("bench"), Utf8String("/mods"), Utf8String(".lpb"), false);
  engine.SetResourceModule(&module);
  GE::LpbLoader* loader = engine.GetImpl()->GetLoader();
  for (auto _ : state) {
    loader->ClearAll();
    engine.LoadScriptAsync(Utf8String(kModuleName), nullptr);
    while (thread.GetPriorityQueue().GetCount() + thread.GetNormalQueue().GetCount() > 0) thread.Execute();
    module.Update();
    engine.Update();
  }
  if (!loader->IsLoaded(Utf8String(kModuleName))) state.SkipWithError("the module did not load");
  engine.Destroy();
}

// engineCollector: the engine's collector settings (pause 110, step
// multiplier 1200) on the plain state, to tell their share apart.
void PlainReadCompileRun(benchmark::State& state, bool engineCollector) {
  BenchFiles files;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (engineCollector) {
    lua_gc(L, LUA_GCSETPAUSE, GE::LuaState::kCollectorPause);
    lua_gc(L, LUA_GCSETSTEPMUL, GE::LuaState::kCollectorStepMultiplier);
  }
  std::vector<char> bytes;
  for (auto _ : state) {
    std::FILE* file = std::fopen(files.Path().c_str(), "rb");
    if (!file) {
      state.SkipWithError("no module file");
      break;
    }
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // The same text the container holds (after its 8-byte header).
    const std::size_t header = GE::kContainerHeaderBytes;
    if (read <= header || luaL_loadbuffer(L, bytes.data() + header, read - header, "@big.lua") != 0 ||
        lua_pcall(L, 0, 0, 0) != 0) {
      state.SkipWithError("the text did not run");
      break;
    }
  }
  lua_close(L);
}

void BM_PlainReadCompileRun(benchmark::State& state) {
  PlainReadCompileRun(state, false);
}

void BM_PlainReadCompileRunEngineCollector(benchmark::State& state) {
  PlainReadCompileRun(state, true);
}

std::vector<std::uint8_t> ScrambledContainer() {
  return Tools::ScriptPack::WriteScrambled(ModuleText(), 1);
}

void BM_DescrambleContainer(benchmark::State& state) {
  const std::vector<std::uint8_t> container = ScrambledContainer();
  for (auto _ : state) {
    GE::ScriptChunk chunk;
    const GE::ContainerResult result = GE::UnwrapScriptContainer(container.data(), container.size(), chunk);
    benchmark::DoNotOptimize(chunk.bytes);
    if (result != GE::ContainerResult::Ok) state.SkipWithError("refused");
  }
}

void BM_CopyPayload(benchmark::State& state) {
  const std::vector<std::uint8_t> container = ScrambledContainer();
  const std::size_t payload = container.size() - GE::kScrambledHeaderBytes;
  for (auto _ : state) {
    // The descrambler fills a new buffer each time; so does the peer.
    std::vector<char> plain(payload);
    std::memcpy(plain.data(), container.data() + GE::kScrambledHeaderBytes, payload);
    benchmark::DoNotOptimize(plain.data());
  }
}

BENCHMARK(BM_LoaderModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadCompileRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadCompileRunEngineCollector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescrambleContainer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPayload)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Module loading against the Lua library");
  summary.PrintRatio("200 KB module: loader / read + luaL_loadbuffer + lua_pcall (goal 1.2)",
                     "BM_LoaderModule", "BM_PlainReadCompileRun");
  summary.PrintRatio("the same, plain state with the engine's collector settings", "BM_LoaderModule",
                     "BM_PlainReadCompileRunEngineCollector");
  summary.PrintRatio("rle container: descramble / memcpy of the payload (goal 2.0)", "BM_DescrambleContainer",
                     "BM_CopyPayload");
  benchmark::Shutdown();
  return 0;
}
