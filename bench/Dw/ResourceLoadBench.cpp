// Loading a 50 MB model file: parse the chunk tree, convert every stream in
// place and create its vertex and index buffers on the recording device, in
// bytes per second of the file, against the ceiling of a plain memcpy of
// the same bytes and against reading the file from disk.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/Direct3D9.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Display.h"
#include "src/Dw/RenderDevice.h"
#include "src/Dw/RenderInterfaceState.h"
#include "src/Dw/RenderScene.h"
#include "src/Dw/Renderer/ModelResourceNode.h"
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

void BM_LoadModel(benchmark::State& state) {
  static RenderInterface renderInterface;
  const Bytes& file = ModelFile();
  auto* factory = Dw::SceneGraph::Resource::ResourceManager::GetInstance()->GetFactory(R::kTypeModel);
  for (auto _ : state) {
    Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    factory->Create(&node, R::kTypeModel, "big", file.data(), static_cast<std::uint32_t>(file.size()),
                    nullptr);
    Dw::SceneGraph::Held<Dw::SceneGraph::Resource::ResourceNode> held(node);
    if (node == nullptr || node->GetBindState() != 1) state.SkipWithError("model not loaded");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
