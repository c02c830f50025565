// The map loading against plain references, side by side in one run:
//   split read + resource list + folder set-up of a 64-block layout file
//     against reading the same file with read() into one buffer (goal 2x);
//   1,000 small resources requested, polled and flushed through the loader
//     against the file source serving them directly (goal 1.1x);
//   FindNearestBlock over 4,096 boxes for 100,000 points against a
//     Boost.Geometry R-tree on the same boxes (goal 1.0x);
//   UpdateBlocks of a loaded 64-block layout under a still camera against a
//     plain loop over the blocks doing nothing (goal 1.2x).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <random>

#include "Application/Scene/Actor/Map/ResourceList.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "tests/Application/Scene/Actor/Map/MapDoubles.h"
#include "tools/MapData/MapDataWriter.h"

namespace L = Application::Scene::Actor::Map::Layout;
namespace R = Application::Scene::Actor::Map::Resource;

namespace {

using namespace Application::Scene::Actor::Map::Test;
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

constexpr int kBlocks = 64;
constexpr int kEntries = 2000;
constexpr std::uint32_t kLayoutKey = 0x03C10000u;

std::vector<std::uint8_t> TestImage(const std::vector<Tools::MapData::DivideFolderRecord>& folders,
                                    bool divided) {
  const auto base = static_cast<std::uint32_t>(12 + 4 * folders.size());
  std::vector<std::uint32_t> offsets;
  const std::vector<std::uint8_t> region = Tools::MapData::WriteDivideFolders(folders, offsets, base);
  std::vector<std::uint8_t> image(base, 0);
  std::memcpy(image.data(), "FOLD", 4);
  image[4] = divided ? 1 : 0;
  const auto count = static_cast<std::uint32_t>(folders.size());
  std::memcpy(image.data() + 8, &count, 4);
  for (std::size_t i = 0; i < offsets.size(); ++i) std::memcpy(image.data() + 12 + 4 * i, &offsets[i], 4);
  image.insert(image.end(), region.begin(), region.end());
  return image;
}

std::vector<Tools::MapData::DivideFolderRecord> GridFolders(int side, float size) {
  std::vector<Tools::MapData::DivideFolderRecord> folders;
  for (int z = 0; z < side; ++z) {
    for (int x = 0; x < side; ++x) {
      Tools::MapData::DivideFolderRecord f;
      f.name = "b" + std::to_string(x) + "_" + std::to_string(z);
      f.x = static_cast<std::int16_t>(x);
      f.z = static_cast<std::int16_t>(z);
      f.boxMin = {x * size, 0, z * size};
      f.boxMax = {x * size + size, 50, z * size + size};
      folders.push_back(f);
    }
  }
  return folders;
}

std::vector<std::uint8_t> BigLayoutFile() {
  std::vector<Tools::MapData::ResourceEntry> entries;
  for (int i = 0; i < kEntries; ++i) {
    if (i % (kEntries / kBlocks) == 0) entries.push_back({"blk" + std::to_string(i), "", 0});
    entries.push_back({"res" + std::to_string(i), "bxt", static_cast<std::uint32_t>(i + 1)});
  }
  return Tools::MapData::WriteLayoutFile(entries, TestImage(GridFolders(8, 64), true));
}

class PosixReader : public R::IMapFileReader {
 public:
  explicit PosixReader(const char* path) : fd_(::open(path, O_RDONLY)) {}
  ~PosixReader() override { ::close(fd_); }
  std::uint64_t Size() const override { return static_cast<std::uint64_t>(::lseek(fd_, 0, SEEK_END)); }
  bool SeekToStart() override { return ::lseek(fd_, 0, SEEK_SET) == 0; }
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    const ssize_t n = ::read(fd_, buffer, count);
    return n < 0 ? 0 : static_cast<std::uint32_t>(n);
  }

 private:
  int fd_;
};

struct TempFile {
  std::string path = "/tmp/corvane_map_bench.dat";
  explicit TempFile(const std::vector<std::uint8_t>& bytes) { WriteFile(path, bytes); }
  ~TempFile() { std::remove(path.c_str()); }
};

void BM_SplitReadParseSetup(benchmark::State& state) {
  const TempFile file(BigLayoutFile());
  for (auto _ : state) {
    PosixReader reader(file.path.c_str());
    R::ResourceNodeManager manager(true, R::MapRoot::kBgCommon, nullptr);
    bool handled = false;
    manager.OnRead(reader, &handled);
    R::ResourceList list;
    R::ParseResourceData(list, 8192, manager.GetMainBuffer().data.get(), manager.GetMainBuffer().size);
    FakeContent content;
    L::LayoutSetup setup;
    content.Setup(manager.GetImageBuffer().data.get(), manager.GetImageBuffer().size, setup);
    benchmark::DoNotOptimize(setup.folders.size());
  }
}
BENCHMARK(BM_SplitReadParseSetup);

void BM_ReadWholeFile(benchmark::State& state) {
  const TempFile file(BigLayoutFile());
  for (auto _ : state) {
    const int fd = ::open(file.path.c_str(), O_RDONLY);
    const auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
    ::lseek(fd, 0, SEEK_SET);
    std::vector<std::uint8_t> buffer(size);
    benchmark::DoNotOptimize(::read(fd, buffer.data(), size));
    ::close(fd);
  }
}
BENCHMARK(BM_ReadWholeFile);

constexpr std::uint32_t kSmallFiles = 1000;

void FillSmallFiles(FolderFileSource& files) {
  for (std::uint32_t key = 1; key <= kSmallFiles; ++key)
    files.memoryFiles[key] = std::vector<std::uint8_t>(64, 1);
}

void BM_LoaderSmallResources(benchmark::State& state) {
  FolderFileSource files({});
  FillSmallFiles(files);
  FakeGraph graph;
  for (auto _ : state) {
    R::ResourceLoader loader(files, graph);
    const R::MapRoot root = R::MapRoot::kBgTexture;
    for (std::uint32_t key = 1; key <= kSmallFiles; ++key) loader.Request(key, &root, false);
    for (std::uint32_t key = 1; key <= kSmallFiles; ++key) loader.IsLoaded(key, nullptr, true);
    files.Pump();
    for (std::uint32_t key = 1; key <= kSmallFiles; ++key) loader.IsLoaded(key, nullptr, false);
    for (std::uint32_t key = 1; key <= kSmallFiles; ++key) loader.Release(key, false, false);
    loader.Flush(0);
  }
}
BENCHMARK(BM_LoaderSmallResources);

void BM_FileSourceDirect(benchmark::State& state) {
  FolderFileSource files({});
  FillSmallFiles(files);
  std::vector<R::IMapFileSource::Handle> handles(kSmallFiles);
  std::vector<std::unique_ptr<R::ResourceNodeManager>> events(kSmallFiles);
  for (auto _ : state) {
    for (std::uint32_t key = 1; key <= kSmallFiles; ++key) {
      events[key - 1] = std::make_unique<R::ResourceNodeManager>(false, R::MapRoot::kBgTexture, nullptr);
      handles[key - 1] = files.Start(key, events[key - 1].get());
    }
    files.Pump();
    for (auto handle : handles) {
      files.Register(handle);
      benchmark::DoNotOptimize(files.GetState(handle));
    }
    for (auto handle : handles) files.Release(handle, false);
    for (auto& event : events) event.reset();
  }
}
BENCHMARK(BM_FileSourceDirect);

std::vector<L::MapVector> RandomPoints(std::size_t count, float extent) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> d(0, extent);
  std::vector<L::MapVector> points(count);
  for (auto& p : points) p = {d(random), 25.0f, d(random)};
  return points;
}

constexpr int kBoxSide = 64;  // 4,096 boxes
constexpr float kBoxSize = 16.0f;

std::vector<L::DivideFolder> BoxFolders() {
  std::vector<L::DivideFolder> folders;
  for (const auto& record : GridFolders(kBoxSide, kBoxSize)) {
    L::DivideFolder f;
    f.boxMin = {record.boxMin.x, record.boxMin.y, record.boxMin.z};
    f.boxMax = {record.boxMax.x, record.boxMax.y, record.boxMax.z};
    folders.push_back(f);
  }
  return folders;
}

void BM_FindNearestBlock(benchmark::State& state) {
  const auto folders = BoxFolders();
  L::LayoutBlockAABBQuadTree tree;
  for (const auto& f : folders) tree.AddBlock(f);
  tree.Build(64.0f);
  const auto points = RandomPoints(100000, kBoxSide * kBoxSize);
  for (auto _ : state) {
    for (const L::MapVector& p : points) {
      L::BestBlockRecord best;
      tree.FindNearestBlock(p, best, &tree, 8192, false);
      benchmark::DoNotOptimize(best.box);
    }
  }
}
BENCHMARK(BM_FindNearestBlock)->Unit(benchmark::kMillisecond);

void BM_BoostRtreeNearest(benchmark::State& state) {
  using Point = bg::model::point<float, 3, bg::cs::cartesian>;
  using Box = bg::model::box<Point>;
  using Value = std::pair<Box, std::size_t>;
  const auto folders = BoxFolders();
  std::vector<Value> values;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const auto& f = folders[i];
    values.emplace_back(
        Box(Point(f.boxMin.x, f.boxMin.y, f.boxMin.z), Point(f.boxMax.x, f.boxMax.y, f.boxMax.z)), i);
  }
  const bgi::rtree<Value, bgi::quadratic<16>> rtree(values);
  const auto points = RandomPoints(100000, kBoxSide * kBoxSize);
  for (auto _ : state) {
    for (const L::MapVector& p : points) {
      std::vector<Value> hit;
      rtree.query(bgi::nearest(Point(p.x, p.y, p.z), 1), std::back_inserter(hit));
      benchmark::DoNotOptimize(hit.data());
    }
  }
}
BENCHMARK(BM_BoostRtreeNearest)->Unit(benchmark::kMillisecond);

struct LoadedGrid {
  FolderFileSource files{{}};
  FakeGraph graph;
  R::ResourceLoader loader{files, graph};
  FakeContent content;
  FakeActor actor;
  Ticks ticks;
  std::unique_ptr<L::TalmereLayoutManager> layout;
  LoadedGrid() {
    files.memoryFiles[kLayoutKey] = Tools::MapData::WriteLayoutFile({}, TestImage(GridFolders(8, 64), true));
    actor.autoBlocks = true;
    actor.baseLayoutName = "0x03C10000";
    L::LayoutServices services;
    services.loader = &loader;
    services.content = &content;
    services.actor = &actor;
    services.ticks = &ticks;
    layout = std::make_unique<L::TalmereLayoutManager>(services, 1);
    layout->StartLoad(kLayoutKey, 8192);
    layout->SetFarDistance(1000.0f);
    actor.camera = {256, 5, 256};
    for (int i = 0; i < 40; ++i) {
      files.Pump();
      layout->StepLoadState();
      layout->UpdateBlocks(nullptr, 0);
    }
  }
};

void BM_UpdateBlocksStillCamera(benchmark::State& state) {
  LoadedGrid grid;
  for (auto _ : state) {
    grid.layout->StepLoadState();
    benchmark::DoNotOptimize(grid.layout->UpdateBlocks(nullptr, 0));
  }
  state.counters["blocks"] = static_cast<double>(grid.layout->Blocks().List().size());
}
BENCHMARK(BM_UpdateBlocksStillCamera);

void BM_PlainLoopOverBlocks(benchmark::State& state) {
  LoadedGrid grid;
  for (auto _ : state) {
    int idle = 0;
    for (const auto& block : grid.layout->Blocks().List()) idle += block->GetState() == 0;
    benchmark::DoNotOptimize(idle);
  }
}
BENCHMARK(BM_PlainLoopOverBlocks);

}  // namespace

BENCHMARK_MAIN();
