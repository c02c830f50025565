// Effects debug aids: parsing a 400 KB effect package against only reading
// its bytes, and 1,000 wire boxes drawn through the debug drawing kit against
// a plain loop making the same render-core calls. Goal: within 1.5x each.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Misc/RatioSummary.h"
#include "src/Vfx/Vek/Debug/CatalogueFileSystem.h"
#include "src/Vfx/Vek/Debug/DebugDraw.h"
#include "src/Vfx/Vek/Debug/PackageCatalogue.h"

namespace {

using namespace YORB::Ulka::Engine::Vfx::Vek::Debug;

constexpr std::size_t kPackageBytes = 400 * 1024;
constexpr int kBoxes = 1000;

std::string PackagePath() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("vfx_debug_bench_" + std::to_string(::getpid()) + ".veff.pkl"))
                                 .string();
    std::string text;
    for (int i = 0; text.size() < kPackageBytes; ++i) {
      char line[160];
      std::snprintf(line, sizeof line,
                    "#file,\"eff_%012d\",\"%s\",\"D:\\\\work\\\\data\\\\vfx\\\\eff\\\\e%06d.*.veff\"\n", i,
                    i % 3 == 0 ? "vtex" : "veff", i);
      text += line;
    }
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }();
  return path;
}

void BM_PackageReadOnly(benchmark::State& state) {
  HostFileSystem files;
  const std::string path = PackagePath();
  std::vector<char> bytes;
  for (auto _ : state) {
    files.ReadFile(path, kMaxPackageBytes, bytes, nullptr);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PackageReadOnly);

void BM_PackageParse(benchmark::State& state) {
  HostFileSystem files;
  const std::string path = PackagePath();
  std::vector<char> bytes;
  std::vector<PackageLine> lines;
  for (auto _ : state) {
    files.ReadFile(path, kMaxPackageBytes, bytes, nullptr);
    ParsePackageText(bytes.data(), bytes.size(), "root", "data", "/vfx/", lines, nullptr);
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PackageParse);

// A core that only sums what it is handed, as cheaply as a device stand-in.
class SinkCore final : public IDebugRenderCore {
 public:
  void GetViewport(std::int32_t& w, std::int32_t& h) const override {
    w = 1280;
    h = 720;
  }
  bool GetDepthTest() const override { return true; }
  void SetDepthTest(bool) override {}
  YORB::Ulka::Engine::Math::Matrix GetTransform(int) const override { return world; }
  void SetTransform(int, const YORB::Ulka::Engine::Math::Matrix& m) override { world = m; }
  void SetLighting(bool enabled) override { sum += enabled ? 1 : 0; }
  void SetLight(const YORB::Ulka::Engine::Math::Vector&, const YORB::Ulka::Engine::Math::Vector&,
                const YORB::Ulka::Engine::Math::Vector&) override {}
  void SetLineWidth(float) override {}
  void SetStripRestart(bool enabled) override { sum += enabled ? 1 : 0; }
  void DrawUserPrimitive(int, int, int, const void* vertices, int count) override {
    sum += static_cast<const DebugVertex*>(vertices)[count - 1].colour;
  }
  void DrawUserIndexed(int, int, int, const void* vertices, int, const std::uint16_t* indices,
                       int indexCount) override {
    sum +=
        static_cast<const DebugVertex*>(vertices)[indices[0]].colour + static_cast<std::uint64_t>(indexCount);
  }
  YORB::Ulka::Engine::Math::Matrix world{};
  std::uint64_t sum = 0;
};

void BM_DebugBoxes(benchmark::State& state) {
  SinkCore core;
  YORB::Ulka::Engine::Math::Matrix world{};
  world.SetIdentity();
  for (auto _ : state) {
    for (int i = 0; i < kBoxes; ++i) {
      const float f = static_cast<float>(i);
      DebugDraw::DrawBox(core, {f, 0, 0, 1}, {f + 1, 1, 1, 1}, world, {1, 0.5f, 0, 1}, false);
    }
    benchmark::DoNotOptimize(core.sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBoxes);
}
BENCHMARK(BM_DebugBoxes);

// The same calls made directly through the same device face (the kit's
// calls are virtual too): corners filled in place, the fixed strip.
void BM_PlainBoxCalls(benchmark::State& state) {
  SinkCore sink;
  IDebugRenderCore* device = &sink;
  benchmark::DoNotOptimize(device);
  IDebugRenderCore& core = *device;
  YORB::Ulka::Engine::Math::Matrix world{};
  world.SetIdentity();
  static constexpr std::uint16_t kEdges[19] = {0, 1,      3, 2, 0, 4, 6,      2, 0xFFFF, 5,
                                               1, 0xFFFF, 3, 7, 5, 4, 0xFFFF, 6, 7};
  for (auto _ : state) {
    for (int i = 0; i < kBoxes; ++i) {
      // The same inputs as the kit's: two corners and a colour per box.
      const float f = static_cast<float>(i);
      const YORB::Ulka::Engine::Math::Vector min{f, 0, 0, 1}, max{f + 1, 1, 1, 1};
      const std::uint32_t colour = DebugDraw::PackColor(1, 0.5f, 0, 1);
      DebugVertex corners[8];
      for (int c = 0; c < 8; ++c) {
        corners[c] = DebugVertex{
            {(c & 4) != 0 ? max.x : min.x, (c & 2) != 0 ? max.y : min.y, (c & 1) != 0 ? max.z : min.z},
            {0, 0, -1},
            colour,
            {0, 0}};
      }
      core.SetTransform(0, world);
      core.SetLighting(false);
      core.SetStripRestart(true);
      core.DrawUserIndexed(DebugDraw::kLineStrip, DebugDraw::kVertexFormat, DebugDraw::kStride, corners, 8,
                           kEdges, 19);
      core.SetStripRestart(false);
    }
    benchmark::DoNotOptimize(sink.sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBoxes);
}
BENCHMARK(BM_PlainBoxCalls);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  std::printf("\nEffects debug aids (goal in brackets):\n");
  summary.PrintRatio("package parse / read only, 400 KB [1.5]", "BM_PackageParse", "BM_PackageReadOnly");
  summary.PrintRatio("1,000 debug boxes / plain calls [1.5]", "BM_DebugBoxes", "BM_PlainBoxCalls");
  std::filesystem::remove(PackagePath());
  benchmark::Shutdown();
  return 0;
}
