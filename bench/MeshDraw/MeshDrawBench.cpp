// CPU cost of submitting 10,000 mesh draws a frame on the recording device:
// the mesh draw tags of 16 model instances (program choice, the register map,
// material and instance constants, streams, the indexed draw) against the
// immediate layer drawing the same mesh with the same programs and a world
// matrix, without any material logic (the floor). Ends with the ratio of the
// two; run with --benchmark_repetitions=N (medians are used).
//
// One iteration is one frame. The recording device keeps a record of every
// draw until it is told to forget them (the drawing device forgets them at
// each presentation); the records are cleared after every frame, outside the
// timed region, so that each frame starts from an empty list. Left to grow,
// the list reallocated at unpredictable frames of either benchmark and the
// ratio scattered from 0.3 to 6 between runs.
//
// History (one core of a shared machine, medians of 5): growing list: tags
// 14.0 to 16.8 ms, floor 6.8 to 7.6 ms, coefficients of variation 50 % and
// 90 to 100 %; cleared per frame: tags 3.8 to 5.5 ms, floor 1.7 to 2.4 ms,
// below 4 %, ratio 2.0 to 2.3 in seven runs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/Misc/RatioSummary.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderInterfaceState.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

namespace Dw = YORB::Ulka::Engine::Dw;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace GRC = YORB::Ulka::Engine::Dw::RenderInterface::GRC;
using Dw::SceneGraph::Held;

constexpr int kDraws = 10000;
constexpr int kInstances = 16;
const SG::ResourceUid kMaterialId = SG::ResourceUid::FromText("bench");
constexpr std::uint32_t kSdrb = SG::MakeTypeCode("sdrb");

RendererData::ModelFile Model() {
  RendererData::Mesh mesh;
  mesh.name = "box";
  mesh.indices = {0, 1, 2, 2, 1, 3};
  mesh.vertexCount = 4;
  mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(
      {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
  mesh.materialId = kMaterialId;
  mesh.materialType = kSdrb;
  mesh.maximum[0] = mesh.maximum[1] = 1;
  RendererData::Model model;
  model.name = "box";
  model.meshes = {mesh};
  RendererData::ModelFile file;
  file.models = {model};
  for (int i = 0; i < kInstances; ++i) {
    RendererData::ModelInstance instance;
    instance.name = "box" + std::to_string(i);
    file.instances.push_back(instance);
  }
  return file;
}

RendererData::MaterialFile Material() {
  RendererData::MaterialFile file;
  RendererData::Program vertex;
  vertex.name = "bench.vpo";
  vertex.identity.bytes[0] = 11;
  vertex.byteCode = RendererData::AssembleProgram(true, {"World"});
  vertex.caps = {0, 0, 0, 1};
  RendererData::Program pixel;
  pixel.name = "bench.fpo";
  pixel.identity.bytes[0] = 12;
  pixel.byteCode = RendererData::AssembleProgram(false, {"Colour"});
  pixel.caps = {0, 0, 0, 1};
  file.programs = {vertex, pixel};
  return file;
}

struct Scene {
  Scene() {
    Platform::ResetWindowSystem();
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Platform::DefWindowProcA;
    windowClass.lpszClassName = "MeshDrawBench";
    Platform::RegisterClassExA(&windowClass);
    window = Platform::CreateWindowExA(0, "MeshDrawBench", "bench", Platform::WS_POPUP, 0, 0, 64, 64, nullptr,
                                       nullptr, nullptr, nullptr);
    Dw::RenderInterface::InitializeRenderInterface(nullptr);
    display = Dw::RenderInterface::CreateDisplayForWindow(window, 3, 0, 0, 0, false, 1, false);
    defaults = R::RegisterRendererResources();
    model = Make<R::ModelResourceNode>(R::kTypeModel, "box.wrb", RendererData::WriteModel(Model()));
    material = Make<R::MaterialResourceNode>(kSdrb, "bench.shd", RendererData::WriteMaterial(Material()));
    if (material) material->SetResourceId(kMaterialId);
    root = new SG::ResourceNode("root");
    root->AddChild(Held<Dw::SceneGraph::DagNode>(model.Get()));
    root->AddChild(Held<Dw::SceneGraph::DagNode>(material.Get()));
    // A model without a skeleton builds no instances: give it a one-joint skeleton.
    SceneGraphFiles::SkeletonFileWriter writer;
    SceneGraphFiles::SkeletonRecord joint;
    joint.name = "Root";
    writer.Add(joint);
    skeletonBytes = writer.Build();
    skeleton = new SG::SkeletonResourceNode("box", SG::MakeTypeCode("skl"), skeletonBytes.data(),
                                            static_cast<std::uint32_t>(skeletonBytes.size()));
    root->AddChild(Held<Dw::SceneGraph::DagNode>(skeleton.Get()));
    drawable.reset(R::InstanceCreator::CreateFromRoot(root.Get(), "bench", nullptr));
    context = std::make_unique<R::DrawContext>();
    context->BeginView();
    context->drawEnabled = 1;
  }
  ~Scene() {
    drawable.reset();
    root.Reset();
    skeleton.Reset();
    material.Reset();
    model.Reset();
    delete defaults;
    SG::ResourceManager::DestroyInstance();
    Dw::RenderInterface::FinalizeRenderInterface();
  }
  template <class T>
  static T* Make(std::uint32_t type, const char* name, const std::vector<std::uint8_t>& bytes) {
    SG::ResourceNode* node = nullptr;
    SG::IResourceNodeFactory* factory = SG::ResourceManager::GetInstance()->GetFactory(type);
    if (factory == nullptr ||
        !factory->Create(&node, type, name, bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr))
      return nullptr;
    return dynamic_cast<T*>(node);
  }
  std::vector<R::MeshDrawTag*> Tags() const {
    std::vector<R::MeshDrawTag*> tags;
    if (drawable != nullptr) {
      for (R::MeshDrawTag* t : drawable->GetDrawTags()) tags.push_back(t);
    }
    return tags;
  }

  Platform::HWND window = nullptr;
  Dw::RenderInterface::Display* display = nullptr;
  R::RendererDefaultResources* defaults = nullptr;
  Held<R::ModelResourceNode> model;
  Held<R::MaterialResourceNode> material;
  Held<SG::ResourceNode> root;
  Held<SG::SkeletonResourceNode> skeleton;
  std::vector<std::uint8_t> skeletonBytes;
  std::unique_ptr<R::DrawableObject> drawable;
  std::unique_ptr<R::DrawContext> context;
};

Scene& GetScene() {
  static Scene scene;
  return scene;
}

// Forgets the frame's draw records, untimed.
void EndFrame(benchmark::State& state) {
  state.PauseTiming();
  if (Platform::D3D9::RecordingDevice* device = Platform::D3D9::AsRecording(GRC::GetDevice()))
    device->ClearRecords();
  state.ResumeTiming();
}

void BM_MeshDrawTags(benchmark::State& state) {
  Scene& s = GetScene();
  const std::vector<R::MeshDrawTag*> tags = s.Tags();
  if (tags.empty() || tags[0]->materialInstance == nullptr) {
    state.SkipWithError("the model built no bound draw tags");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      R::MeshDrawTag* tag = tags[static_cast<std::size_t>(i) % tags.size()];
      tag->Draw(*s.context);
      s.context->lastStateGroup = tag->stateGroup;
    }
    EndFrame(state);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kDraws, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeshDrawTags)->Unit(benchmark::kMillisecond);

void BM_ImmediateFloor(benchmark::State& state) {
  Scene& s = GetScene();
  const std::vector<R::MeshDrawTag*> tags = s.Tags();
  if (tags.empty() || s.material.Get() == nullptr || s.material->GetMaterial() == nullptr) {
    state.SkipWithError("no mesh to draw");
    return;
  }
  const R::Mesh* mesh = tags[0]->mesh;
  const R::ShaderProgramList* programs = s.material->GetMaterial()->GetShaderSet();
  Dw::RenderInterface::VertexShader* vertex = programs->vertex[0].program->GetShader();
  Dw::RenderInterface::PixelShader* pixel = programs->pixel[0].program->GetShader();
  Dw::RenderInterface::RenderStateCache* cache = Dw::RenderInterface::RenderStateCache::GetInstance();
  float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const R::StreamInfo& e = mesh->streams.streamInfos[0]->elements[0];
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      world[12] = static_cast<float>(i % kInstances);
      GRC::SetVertexShader(vertex);
      GRC::SetPixelShader(pixel);
      cache->SetVertexShaderConstantF(0, world, 4);
      GRC::SetStreamSource(0, mesh->streams.buffers[0], 0, e.stride);
      GRC::ApplyVertexStreams(mesh->streams.declaration);
      GRC::SetIndexBuffer(mesh->indexBuffer);
      GRC::DrawIndexed(GRC::kTriangles, 0, 3, 0, 6);
    }
    EndFrame(state);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kDraws, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImmediateFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Mesh draw tags against the immediate floor");
  summary.PrintRatio("draw tags / immediate floor, 10,000 draws a frame", "BM_MeshDrawTags",
                     "BM_ImmediateFloor");
  benchmark::Shutdown();
  return 0;
}
