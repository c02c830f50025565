// The map layout actor against plain references, side by side in one run:
//   the actor's frame (Update and OnUpdateEnd) with a loaded region of four
//     layouts and 2,000 instances under a still camera, against a plain loop
//     calling the same instances' per-frame updates (goal 1.3x);
//   loading a written region from command 5 to the loading event with 0,
//     unlimited-load flag set, against reading the same files with read()
//     (goal 3x).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "src/Common/FrameTicks.h"
#include "tests/Application/Scene/Actor/Map/MapActorDoubles.h"
#include "tests/support/TempFolder.h"
#include "tools/MapData/MapDataWriter.h"

namespace L = Application::Scene::Actor::Map::Layout;
namespace M = Application::Scene::Actor::Map;
namespace R = Application::Scene::Actor::Map::Resource;

namespace {

using namespace Application::Scene::Actor::Map::Test;

constexpr std::uint32_t kRegion = 7;
constexpr int kLayouts = 4;
constexpr int kSide = 4;
constexpr int kInstancesPerBlock = 2000 / (kLayouts * kSide * kSide);
constexpr std::int32_t kKinds[kLayouts] = {8192, 8193, 8194, 8195};
constexpr const char* kNames[kLayouts] = {"m_fld", "m_twn", "m_dun", "m_ind"};

std::vector<std::uint8_t> GridImage(const std::string& prefix) {
  std::vector<Tools::MapData::DivideFolderRecord> folders;
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      Tools::MapData::DivideFolderRecord f;
      f.name = prefix + std::to_string(x) + "_" + std::to_string(z);
      f.x = static_cast<std::int16_t>(x);
      f.z = static_cast<std::int16_t>(z);
      f.boxMin = {x * 64.0f, 0, z * 64.0f};
      f.boxMax = {x * 64.0f + 64, 50, z * 64.0f + 64};
      folders.push_back(f);
    }
  }
  const auto base = static_cast<std::uint32_t>(12 + 4 * folders.size());
  std::vector<std::uint32_t> offsets;
  const std::vector<std::uint8_t> records = Tools::MapData::WriteDivideFolders(folders, offsets, base);
  std::vector<std::uint8_t> image(base, 0);
  std::memcpy(image.data(), "FOLD", 4);
  const auto count = static_cast<std::uint32_t>(folders.size());
  std::memcpy(image.data() + 8, &count, 4);
  for (std::size_t i = 0; i < offsets.size(); ++i) std::memcpy(image.data() + 12 + 4 * i, &offsets[i], 4);
  image.insert(image.end(), records.begin(), records.end());
  return image;
}

std::uint32_t KeyOf(int layout) {
  return 0x100u + static_cast<std::uint32_t>(layout);
}

std::string NameOfKey(std::uint32_t key, void*) {
  return key >= 0x100u && key < 0x100u + kLayouts ? kNames[key - 0x100u] : "other";
}

// A written region of four undivided layouts of 16 blocks with 2,000
// instances, served from files in a temporary folder.
struct WrittenRegion {
  TestSupport::TempFolder folder{"corvane_mapbench_"};
  FolderFileSource files{folder.Path()};
  FakeGraph graph;
  FakeContent content;
  FakeActor unused;
  Ticks ticks;
  Log log;
  FakeBaseObject model{2, "model", {}};
  L::LayoutServices services;
  HostDouble host;
  WeatherDouble weather;
  M::MapActorManagers managers;
  std::vector<L::IMapInstance*> instances;

  WrittenRegion() {
    Tools::MapData::RegionRecord region{kRegion, 1, 2, "region", {}};
    for (int i = 0; i < kLayouts; ++i) {
      region.layouts.push_back({static_cast<std::uint32_t>(11 + i), static_cast<std::uint32_t>(kKinds[i]),
                                KeyOf(i), 0, kNames[i]});
      const std::string prefix = std::string(kNames[i]) + "_";
      WriteFile(FileOfKey(folder.Path(), KeyOf(i)), Tools::MapData::WriteLayoutFile({}, GridImage(prefix)));
      for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
          for (int n = 0; n < kInstancesPerBlock; ++n) {
            auto& list = content.blockInstances[prefix + std::to_string(x) + "_" + std::to_string(z)];
            list.push_back(std::make_unique<FakeInstance>(&model, "i" + std::to_string(n)));
            instances.push_back(list.back().get());
          }
    }
    WriteFile(FileOfKey(folder.Path(), R::kRegionTableFileKey), Tools::MapData::WriteRegionTable({region}));
    services.content = &content;
    services.actor = &unused;
    services.ticks = &ticks;
    services.log = &log;
    services.nameOfKey = &NameOfKey;
    managers.weather = &weather;
  }
};

struct LoadedMap {
  WrittenRegion region;
  L::TalmereLayoutWorld world{region.services};
  std::unique_ptr<M::MapLayoutActor> map;

  LoadedMap() {
    world.Initialize(region.files, region.graph);
    map = std::make_unique<M::MapLayoutActor>(world, region.host, region.managers, &region.log);
    region.host.camera = {100, 5, 100};
    region.host.hasFocus = true;
    region.host.focus = region.host.camera;
  }
  ~LoadedMap() { map.reset(); }
  void Frame() {
    region.files.Pump();
    map->OnDraw3DEnd();
    map->Update(YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
    map->OnUpdateEnd();
    map->RunFirstQueuePass();
    map->RunSecondQueuePass();
  }
  // From command 5 to the loading event with 0; false when it did not end.
  bool Load() {
    const std::uint32_t value = kRegion;
    map->OnReceiveEvent(5, &value, sizeof(value));
    map->SetUnlimitedLoad(true);
    for (int i = 0; i < 400; ++i) {
      Frame();
      const auto flags = region.host.LoadingFlags();
      if (!flags.empty() && flags.back() == 0 && map->GetRegionManager() != nullptr) return true;
    }
    return false;
  }
};

void BM_MapActorFrameStillCamera(benchmark::State& state) {
  LoadedMap loaded;
  if (!loaded.Load()) {
    state.SkipWithError("the region did not load");
    return;
  }
  for (auto _ : state) {
    loaded.map->Update(
        YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
    loaded.map->OnUpdateEnd();
  }
  state.counters["instances"] = static_cast<double>(loaded.region.instances.size());
}
BENCHMARK(BM_MapActorFrameStillCamera);

void BM_PlainLoopOverInstances(benchmark::State& state) {
  WrittenRegion region;
  std::uint32_t frame = 0;
  for (auto _ : state) {
    for (L::IMapInstance* instance : region.instances) instance->Update(frame);
    ++frame;
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_PlainLoopOverInstances);

void BM_LoadRegionFromCommand(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto loaded = std::make_unique<LoadedMap>();
    // The region table is read before the command (the element waits for event 35).
    loaded->Frame();
    loaded->Frame();
    state.ResumeTiming();
    if (!loaded->Load()) state.SkipWithError("the region did not load");
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadRegionFromCommand)->Unit(benchmark::kMicrosecond);

void BM_ReadRegionFiles(benchmark::State& state) {
  WrittenRegion region;
  std::vector<std::uint8_t> buffer(1 << 20);
  for (auto _ : state) {
    for (int i = 0; i < kLayouts; ++i) {
      const int fd = ::open(FileOfKey(region.folder.Path(), KeyOf(i)).c_str(), O_RDONLY);
      if (fd < 0) continue;
      benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
      ::close(fd);
    }
  }
}
BENCHMARK(BM_ReadRegionFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
