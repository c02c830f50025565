// The peer of each map's loading time: reading the files the map's load read
// from the page cache and decoding the textures and models among them with
// the program's own readers, nothing else.
//
// Input: the state report of a run of the program (CORVANE_MAP_LOAD_REPORT),
// whose "benchmark_map_read=<map> <bytes> <path>" lines name every file each
// map's load read, and the folder the run read from (CORVANE_MAP_LOAD_DATA,
// its working folder; relative paths of the report are taken from there).
// Per map:
//   BM_ReadFiles/<map>      each file opened and read whole into memory (the
//                           files are read once before timing, so they come
//                           from the page cache);
//   BM_ReadAndDecode/<map>  the same, and every resource file among them
//                           built by the resource scene graph with the
//                           renderer's factories (textures created and
//                           filled on the recording device, models' chunk
//                           trees converted and their buffers made, with the
//                           materials and motions the packages hold beside
//                           them); files of other kinds (layouts, cut data,
//                           sound banks) find no factory and are only read.
// At the end the program prints, per map, the run's loading time (frame
// ticks and the monotonic clock, from the report) over BM_ReadAndDecode's
// time. Goal: within 2x. Figures: Application/Scene/Actor/Map/Cut/NOTES.md.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Misc/RatioSummary.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"

namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using Bytes = std::vector<std::uint8_t>;

constexpr char kWindowClass[] = "MapLoadPeer";
constexpr int kWindowSize = 64;
constexpr int kBackBufferFormat = 3;
constexpr double kGoalRatio = 2.0;
constexpr double kNsPerMs = 1e6;

struct MapLoad {
  std::vector<std::string> paths;
  std::uint64_t bytes = 0;
  double tickMs = 0;
  double wallMs = 0;
};

std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

std::vector<double> SplitNumbers(const std::string& text) {
  std::vector<double> values;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) values.push_back(std::atof(item.c_str()));
  return values;
}

// The last round of the report: each round's lines replace the one before.
std::map<std::string, MapLoad> ReadReport(const std::string& reportPath, const std::string& dataRoot) {
  std::map<std::string, MapLoad> maps;
  std::ifstream in(reportPath);
  std::vector<std::string> order;
  std::vector<double> tickMs;
  std::vector<double> wallMs;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "benchmark_map_load_ms") tickMs = SplitNumbers(value);
    if (key == "benchmark_map_load_wall_ms") wallMs = SplitNumbers(value);
    if (key != "benchmark_map_read") continue;
    std::istringstream fields(value);
    std::string map;
    std::uint64_t bytes = 0;
    fields >> map >> bytes;
    std::string path;
    std::getline(fields >> std::ws, path);
    if (map.empty() || path.empty()) continue;
    if (path[0] != '/') path = dataRoot + "/" + path;
    MapLoad& load = maps[map];
    if (load.paths.empty()) order.push_back(map);
    load.paths.push_back(path);
    load.bytes += bytes;
  }
  // The maps' figures are listed in the benchmark's map order, which is the
  // order their reads first appear.
  static constexpr const char* kMaps[] = {"man0l000", "man0l010", "man0l020", "man0l030"};
  for (std::size_t i = 0; i < std::size(kMaps); ++i) {
    auto found = maps.find(kMaps[i]);
    if (found == maps.end()) continue;
    if (i < tickMs.size()) found->second.tickMs = tickMs[i];
    if (i < wallMs.size()) found->second.wallMs = wallMs[i];
  }
  return maps;
}

// A whole file by plain system reads, as a loader reads it.
bool ReadWhole(const std::string& path, Bytes* bytes) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat info;
  bool ok = ::fstat(descriptor, &info) == 0;
  if (ok) {
    bytes->resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t got = ::read(descriptor, bytes->data() + done, bytes->size() - done);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    ok = done == bytes->size();
  }
  ::close(descriptor);
  return ok;
}

// The render interface on the recording device and the renderer's resource
// factories, for the program's life.
class Renderer {
 public:
  Renderer() {
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Platform::DefWindowProcA;
    windowClass.lpszClassName = kWindowClass;
    Platform::RegisterClassExA(&windowClass);
    Platform::HWND window =
        Platform::CreateWindowExA(0, kWindowClass, "map load peer", Platform::WS_POPUP, 0, 0, kWindowSize,
                                  kWindowSize, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr || !RI::InitializeRenderInterface(nullptr)) return;
    ready_ = RI::CreateDisplayForWindow(window, kBackBufferFormat, 0, 0, 0, false, 1, false) != nullptr &&
             RI::GRC::GetDevice() != nullptr;
    if (!ready_) return;
    resources_.reset(R::RegisterRendererResources());
    // Character packages hold their motions beside their models.
    YORB::Ulka::Engine::Dw::Animation::InitializeAnimation();
  }
  ~Renderer() {
    if (resources_ != nullptr) {
      resources_.reset();
      SG::ResourceManager::DestroyInstance();
    }
    Platform::D3D9::IDirect3DDevice9* device = RI::GRC::GetDevice();
    if (device != nullptr) device->AddRef();
    RI::FinalizeRenderInterface();
    if (device != nullptr) device->Release();
  }
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  bool IsReady() const { return ready_; }

 private:
  bool ready_ = false;
  std::unique_ptr<R::RendererDefaultResources> resources_;
};

Renderer& TheRenderer() {
  static Renderer renderer;
  return renderer;
}

void ReadFiles(benchmark::State& state, const MapLoad& load, bool decode) {
  if (decode && !TheRenderer().IsReady()) {
    state.SkipWithError("no render interface on the recording device");
    return;
  }
  // Once before timing: every file comes from the page cache.
  Bytes bytes;
  for (const std::string& path : load.paths) {
    if (!ReadWhole(path, &bytes)) {
      state.SkipWithError(("cannot read " + path).c_str());
      return;
    }
  }
  std::int64_t built = 0;
  for (auto _ : state) {
    auto graph = std::make_unique<SO::ResourceSceneGraph>();
    built = 0;
    for (const std::string& path : load.paths) {
      Bytes file;
      ReadWhole(path, &file);
      benchmark::DoNotOptimize(file.data());
      if (!decode || file.empty()) continue;
      const SO::ResourceNode* tree =
          graph->CreateResourceNodeCopy(SG::ResourceUid::FromText(path.c_str()), path.c_str(), file.data(),
                                        static_cast<std::uint32_t>(file.size()), nullptr, nullptr);
      if (tree != nullptr) ++built;
    }
    // The load keeps what it built; letting it go is not the peer's work.
    state.PauseTiming();
    graph.reset();
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(load.paths.size());
  state.counters["bytes"] = static_cast<double>(load.bytes);
  if (decode) state.counters["built"] = static_cast<double>(built);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dataRoot = EnvOr("CORVANE_MAP_LOAD_DATA", ".");
  const std::string reportPath = EnvOr("CORVANE_MAP_LOAD_REPORT", "state.txt");
  const std::map<std::string, MapLoad> maps = ReadReport(reportPath, dataRoot);
  if (maps.empty()) {
    std::fprintf(stderr,
                 "No map reads in %s: run the program with CORVANE_STATE_REPORT set and give the report as "
                 "CORVANE_MAP_LOAD_REPORT and its data folder as CORVANE_MAP_LOAD_DATA.\n",
                 reportPath.c_str());
    return 1;
  }
  for (const auto& entry : maps) {
    const std::string& name = entry.first;
    const MapLoad& load = entry.second;
    benchmark::RegisterBenchmark(("BM_ReadFiles/" + name).c_str(),
                                 [&load](benchmark::State& state) { ReadFiles(state, load, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_ReadAndDecode/" + name).c_str(),
                                 [&load](benchmark::State& state) { ReadFiles(state, load, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nLoading time against reading and decoding (goal: within %.0fx):\n", kGoalRatio);
  for (const auto& [name, load] : maps) {
    const double peerMs = reporter.TimeOf("BM_ReadAndDecode/" + name) / kNsPerMs;
    const double readMs = reporter.TimeOf("BM_ReadFiles/" + name) / kNsPerMs;
    if (!(peerMs > 0)) {
      std::printf("  %s: the peer did not run\n", name.c_str());
      continue;
    }
    std::printf(
        "  %s: %zu files, %llu bytes; load %.0f ms (clock %.0f ms), read %.2f ms, read and decode %.2f ms"
        ": %.1fx (clock %.1fx) %s\n",
        name.c_str(), load.paths.size(), static_cast<unsigned long long>(load.bytes), load.tickMs,
        load.wallMs, readMs, peerMs, load.tickMs / peerMs, load.wallMs / peerMs,
        load.wallMs / peerMs <= kGoalRatio ? "met" : "missed");
  }
  benchmark::Shutdown();
  return 0;
}
