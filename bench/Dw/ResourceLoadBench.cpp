// Loading a 50 MB model file: parse the chunk tree, convert every stream in
// place and create its vertex and index buffers on the recording device, in
// bytes per second of the file, against the ceiling of a plain memcpy of
// the same bytes and against reading the file from disk.
//
// A load writes the file's bytes four times by its documented design: the
// node's own copy of the image, the in-place byte-order conversion, each
// buffer's system-memory shadow copy and the recording device's buffer
// memory (which starts zeroed, as a new device buffer reads back zero), plus
// the upload from shadow to device. About 150 MB of that is memory the
// process has never touched on its first load, and on this virtual machine
// the kernel's first-touch page faults cost ~7 ms per MB, so the first load
// of a process is dominated by them and is compared with BM_MemcpyFreshTarget
// (a memcpy into new memory); BM_LoadModel reports it as the counter
// first_load_ms and times the loads after it, whose memory the allocator
// reuses, against BM_MemcpyCeiling.
//
// History (taskset -c 5, medians of 5 repetitions, same build, run side by
// side; the machine is shared, so +-15%):
//   before: BM_LoadModel reported its cold first iteration, 958-1155 ms
//           (44-53 MB/s, ~200x the 5.5 ms memcpy); warm loads 36-51 ms
//           (7-9x). Profile of a warm load: memcpy 35% (image copy, shadow
//           fill, upload), byte-order conversion 22% (byte-wise swaps
//           strided per declaration), memset 21% (shadow and device buffer
//           zeroed before being overwritten), page faults 13%.
//   after:  buffers created with contents take them as their shadow copy
//           instead of zeroing it first; streams whose swapped components
//           tile the stride in one width are swapped as one run of words.
//           Warm loads 23.5-25.5 ms against 39-42 ms before in the same
//           runs (memcpy 4.4-5.3 ms: 4.8-5x, was 8-9x). First load
//           0.6-1.3 s, BM_MemcpyFreshTarget 0.24-0.45 s: the first load is
//           ~2.7x a memcpy into fresh memory, as it faults in three times
//           the file. Left in a warm load: memcpy 43% (image copy, shadow
//           copy, upload), conversion 24% (store-bound, at a memcpy's
//           pace), memset 15% (the device buffer's zeroed memory), page
//           faults 10% (the 50 MB image block is mapped afresh each load)
//           -- all documented work of the load.
//   2026-12-14, nothing changed (one core, load 20-26 on 8 cores): warm
//           load 21.9 ms against memcpy 4.9 ms (4.4x); first load 1.10-1.45
//           s against 0.33-0.62 s for BM_MemcpyFreshTarget (2.3-3.3x, ~250x
//           the warm memcpy). Profile of a run dominated by the first load
//           (perf, task-clock): memmove 59% self / 80% with children, page
//           faults 26% with children (asm_exc_page_fault), memset 10% self,
//           the hypervisor's pvm_irq_enable 20% (taken on the faults' way
//           out): the documented copies touching fresh memory. An experiment
//           with GLIBC_TUNABLES=glibc.malloc.hugetlb=1 (transparent huge
//           pages are "madvise" here) took BM_MemcpyFreshTarget from 331 to
//           41 ms and the first load from 1103 to 381 ms: asking for huge
//           pages on the large blocks the load takes (the memory spaces'
//           system-heap blocks, the device buffers) would cut the faults
//           512-fold; that belongs to the allocator, not the load.
//   2026-12-14 late: the system-heap space (where a node's image copy
//           lives) places data blocks of 4 MiB and more on 2 MiB
//           boundaries and asks for huge pages (madvise MADV_HUGEPAGE);
//           /proc/vmstat's thp_fault_alloc rises by 25 a load. First load,
//           old and new binaries alternately, one process each (CPU load ~9
//           on 8 cores, noisy): before 1140, 893, 1050, 702 ms; after 1011,
//           650, 690, 597 ms (median ~970 -> ~670 ms). Profile of a run with
//           one first load after the change (perf, task-clock, dwarf call
//           graphs, shares of the whole run of which the load is 27%): the
//           image copy fell to 3.7% (from about a third of the load's
//           faults); BuildMesh 22.9%: VertexBuffer::Create 18% and
//           IndexBuffer::Create 4.5%, each half the recording device's new
//           buffer zeroed by memset (RecordingVertexBuffer, 8.7%: the device
//           folder's own allocation) and half the buffers' system-memory
//           shadow copies (std::vector of 0.7 MB each, below the huge-page
//           size, first touched here). The goal, 10x a warm memcpy (~40 ms),
//           is under the cost of touching the ~150 MB a first load writes by
//           design (BM_MemcpyFreshTarget alone, 50 MB, takes 310-520 ms
//           here): a first load stays fault-bound until the device's buffer
//           memory and the shadow copies also come from huge pages or from
//           reused memory.
//   2026-12-16 (one core, shared machine, medians of 3, run side by side):
//           warm loads had grown to 220 ms (233 MB/s, 52x the 4.2 ms
//           memcpy), first load 0.8 s. Profile of the warm loads (perf,
//           dwarf call graphs): page faults 30% with children, the device
//           buffers' zeroing 24% and the copies 39% on freshly faulted
//           memory; 13,800 faults a load (54 MB). The process heap kept
//           only 64 MiB of freed heap top, below a load's ~110 MB of buffer
//           copies, so every load gave half of them back and faulted them
//           in again. Kept at 256 MiB: warm loads 20.9 ms (2.4 GB/s, 4.3x
//           the 4.8 ms memcpy of the same run; goal 10x met), first load
//           unchanged (0.8-1.0 s, fault-bound as above).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/Direct3D9.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/RenderInterfaceState.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace {

namespace Dw = YORB::Ulka::Engine::Dw;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMeshes = 64;
constexpr int kVertices = 28000;

const Bytes& ModelFile() {
  static const Bytes file = [] {
    RendererData::Model model;
    model.name = "big";
    for (int m = 0; m < kMeshes; ++m) {
      RendererData::Mesh mesh;
      mesh.name = "mesh" + std::to_string(m);
      std::vector<float> xyz(3 * kVertices), normals(3 * kVertices, 0.5f);
      for (int i = 0; i < 3 * kVertices; ++i) xyz[i] = static_cast<float>((i * 7 + m) % 1000) * 0.01f;
      mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(xyz, normals));
      for (int i = 0; i < 3 * kVertices; ++i)
        mesh.indices.push_back(static_cast<std::uint16_t>((i * 31) % kVertices));
      mesh.vertexCount = static_cast<std::uint16_t>(kVertices);
      model.meshes.push_back(std::move(mesh));
    }
    RendererData::ModelFile f;
    f.models.push_back(std::move(model));
    return RendererData::WriteModel(f);
  }();
  return file;
}

// The render interface over the recording device, for the whole program.
struct RenderInterface {
  RenderInterface() {
    Platform::ResetWindowSystem();
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Platform::DefWindowProcA;
    windowClass.lpszClassName = "ResourceLoadBench";
    Platform::RegisterClassExA(&windowClass);
    window = Platform::CreateWindowExA(0, "ResourceLoadBench", "bench", Platform::WS_POPUP, 0, 0, 64, 64,
                                       nullptr, nullptr, nullptr, nullptr);
    Dw::RenderInterface::InitializeRenderInterface(nullptr);
    display = Dw::RenderInterface::CreateDisplayForWindow(window, 3, 0, 0, 0, false, 1, false);
    Dw::SceneGraph::Resource::ResourceManager::GetInstance()->GetRegistry().Register(
        R::kTypeModel, new (R::kCategoryRenderer) R::ModelResourceNodeFactory);
  }
  ~RenderInterface() {
    Dw::SceneGraph::Resource::ResourceManager::DestroyInstance();
    Dw::RenderInterface::FinalizeRenderInterface();
  }
  Platform::HWND window = nullptr;
  Dw::RenderInterface::Display* display = nullptr;
};

void BM_MemcpyCeiling(benchmark::State& state) {
  const Bytes& file = ModelFile();
  Bytes target(file.size());
  for (auto _ : state) {
    std::memcpy(target.data(), file.data(), file.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_MemcpyCeiling)->Unit(benchmark::kMillisecond);

// The first-touch ceiling: a memcpy of the file into memory just allocated
// (a 50 MB block is always mapped fresh by the allocator, so every
// iteration pays the page faults of the first load).
void BM_MemcpyFreshTarget(benchmark::State& state) {
  const Bytes& file = ModelFile();
  for (auto _ : state) {
    const std::unique_ptr<std::uint8_t[]> target(new std::uint8_t[file.size()]);
    std::memcpy(target.get(), file.data(), file.size());
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_MemcpyFreshTarget)->Unit(benchmark::kMillisecond);

void BM_ReadFile(benchmark::State& state) {
  const Bytes& file = ModelFile();
  char path[] = "/tmp/resource_load_benchXXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
    state.SkipWithError("cannot write the model file");
    return;
  }
  close(fd);
  Bytes target(file.size());
  for (auto _ : state) {
    std::FILE* in = std::fopen(path, "rb");
    const std::size_t n = in != nullptr ? std::fread(target.data(), 1, target.size(), in) : 0;
    if (in != nullptr) std::fclose(in);
    if (n != target.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(target.data());
  }
  std::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

// One load of the model file; false when the node did not bind.
bool LoadModel(const Bytes& file) {
  auto* factory = Dw::SceneGraph::Resource::ResourceManager::GetInstance()->GetFactory(R::kTypeModel);
  Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
  factory->Create(&node, R::kTypeModel, "big", file.data(), static_cast<std::uint32_t>(file.size()), nullptr);
  Dw::SceneGraph::Held<Dw::SceneGraph::Resource::ResourceNode> held(node);
  return node != nullptr && node->GetBindState() == 1;
}

// The first load of the process, in milliseconds (see the top comment).
double FirstLoadMilliseconds(const Bytes& file) {
  static const double milliseconds = [&file] {
    const auto start = std::chrono::steady_clock::now();
    LoadModel(file);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }();
  return milliseconds;
}

void BM_LoadModel(benchmark::State& state) {
  static RenderInterface renderInterface;
  const Bytes& file = ModelFile();
  const double firstLoad = FirstLoadMilliseconds(file);
  for (auto _ : state) {
    if (!LoadModel(file)) state.SkipWithError("model not loaded");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["first_load_ms"] = firstLoad;
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
