// The layout core's costs, each beside the plain work it should stay close to:
// - the image check (RelocateImage) of a 2,000-instance, 64-block layout against
//   memcpy of the file (goal: within 2x), and its whole set-up (node copy, check,
//   set-up, 64 blocks rebuilt, teardown) beside them;
// - Update and PostUpdate of a layout with 1,000 updating instances against a
//   plain loop of the same virtual calls (goal: within 1.3x).
// Run pinned to one core with repetitions; numbers are in NOTES.md.

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayResourceNode.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "yorb/Misc/RelocateImage.h"

namespace {

namespace Api = YORB::Ulka::Engine::Lay::Parvel::API;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace R = YORB::Ulka::Engine::Lay::Parvel::Resource;
namespace M = YORB::Ulka::Engine::Memory;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

constexpr int kGrid = 8;          // 64 blocks
constexpr int kInstances = 2000;  // block-only instances spread over them
constexpr int kUpdating = 1000;   // whole-life instances stepped per frame

struct LayoutSystem {
  LayoutSystem() {
    YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryManager::Instance().SetSpace(
        M::MemorySpace::Create(M::SpaceKind::kSystemHeap, 0, nullptr, nullptr), true);
    Api::CreateLayoutSystem(nullptr, nullptr);
  }
  ~LayoutSystem() {
    Api::DestroyLayoutSystem(nullptr);
    YORB::Ulka::Engine::Lay::Parvel::BindLayoutMemoryManager(nullptr, false);
  }
};

LayoutFiles::Bytes BigLayout(int blockInstances, int wholeLife) {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.blockCount = {kGrid, 1, kGrid};
  writer.AddSettings(settings);
  std::vector<LayoutFiles::RecordRef> kinds;
  for (int k = 0; k < 16; ++k) kinds.push_back(writer.AddBaseObject(16, "base" + std::to_string(k)));
  std::vector<std::vector<LayoutFiles::RecordRef>> blocks(kGrid * kGrid);
  for (int i = 0; i < blockInstances; ++i) {
    LayoutFiles::Instance instance;
    instance.name = "i" + std::to_string(i);
    instance.base = kinds[std::size_t(i) % kinds.size()];
    blocks[std::size_t(i) % blocks.size()].push_back(writer.AddInstance(instance));
  }
  for (int i = 0; i < wholeLife; ++i) {
    LayoutFiles::Instance instance;
    instance.name = "w" + std::to_string(i);
    instance.base = kinds[std::size_t(i) % kinds.size()];
    instance.wholeLife = true;
    writer.AddInstance(instance);
  }
  for (int b = 0; b < kGrid * kGrid; ++b)
    writer.AddDivideMap("b" + std::to_string(b), b / kGrid, 0, b % kGrid, blocks[std::size_t(b)]);
  return writer.Write();
}

const LayoutFiles::Bytes& File() {
  static const LayoutFiles::Bytes file = BigLayout(kInstances, 0);
  return file;
}

void BM_CopyFile(benchmark::State& state) {
  const LayoutFiles::Bytes& file = File();
  std::vector<std::uint8_t> copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_RelocateImage(benchmark::State& state) {
  const LayoutFiles::Bytes& file = File();
  const Yorb::Misc::InPlace region(file.data() + LayoutFiles::kFileHeaderSize,
                                   file.size() - LayoutFiles::kFileHeaderSize);
  std::uint32_t size = 0;
  region.Read(4, size);
  std::uint32_t slots = 0;
  if (!Yorb::Misc::RelocateImage(region, size, nullptr, &slots)) state.SkipWithError("image refused");
  for (auto _ : state) benchmark::DoNotOptimize(Yorb::Misc::RelocateImage(region, size));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
  state.counters["slots"] = slots;
}

void BM_SetUpAndTearDown(benchmark::State& state) {
  LayoutSystem system;
  const LayoutFiles::Bytes& file = File();
  R::LayoutResourceNodeFactory factory;
  for (auto _ : state) {
    ResourceNode* made = nullptr;
    factory.Create(&made, R::GetLayoutTypeCode(), "bench", file.data(), std::uint32_t(file.size()), nullptr);
    YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode> node(made);
    L::ILayoutManager* manager = Api::GetLayoutSystem()->CreateLayoutFromResource(node.Get(), nullptr);
    std::vector<YORB::Ulka::Engine::Lay::Parvel::LayoutBlockCoordinate> coordinates;
    manager->GetBlockRebuildCoordinates(coordinates);
    for (const auto& coordinate : coordinates) manager->RebuildBlock(coordinate);
    benchmark::DoNotOptimize(manager->GetInstanceObjectCount());
    Api::GetLayoutSystem()->DestroyLayoutManager(manager);
  }
}

struct UpdatingLayout {
  LayoutSystem system;
  LayoutFiles::Bytes file = BigLayout(0, kUpdating);
  YORB::Ulka::Engine::Dw::SceneGraph::Held<ResourceNode> node;
  L::ILayoutManager* manager = nullptr;
  std::vector<L::ILayoutInstanceObject*> instances;
  // Each placed instance asks for the global time through a property of its own.
  class StepProperty : public L::LayoutInstanceObjectPropertyBase {
   public:
    std::uint32_t GetType() const override { return 12; }  // no creator: the bench owns it
    bool NeedsGlobalTimeUpdate() const override { return true; }
    void UpdateGlobalTime(std::uint64_t time) override { last = time; }
    std::uint64_t last = 0;
  };
  std::deque<StepProperty> properties;
  UpdatingLayout() {
    R::LayoutResourceNodeFactory factory;
    ResourceNode* made = nullptr;
    factory.Create(&made, R::GetLayoutTypeCode(), "bench", file.data(), std::uint32_t(file.size()), nullptr);
    node = made;
    manager = Api::GetLayoutSystem()->CreateLayoutFromResource(node.Get(), nullptr);
    L::ILayoutInstanceSharedFolder* root = manager->GetRootSharedFolder();
    for (std::uint32_t i = 0; i < root->GetInstanceObjectCount(); ++i) {
      auto* instance = dynamic_cast<L::LayoutInstanceObject*>(root->GetInstanceObject(i));
      instance->SetInstanceProperty(&properties.emplace_back());
      instances.push_back(instance);
    }
    manager->RequestRebind();
  }
  ~UpdatingLayout() {
    for (L::ILayoutInstanceObject* instance : instances)
      dynamic_cast<L::LayoutInstanceObject*>(instance)->SetInstanceProperty(nullptr);
  }
  UpdatingLayout(const UpdatingLayout&) = delete;
  UpdatingLayout& operator=(const UpdatingLayout&) = delete;
};

void BM_LayoutUpdate(benchmark::State& state) {
  UpdatingLayout layout;
  L::ILayoutWorld* world = Api::GetLayoutWorld();
  const YORB::Ulka::Engine::Common::FrameTicks step(1);
  for (auto _ : state) {
    world->Update(step);
    world->PostUpdate();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kUpdating);
}

void BM_PlainVirtualUpdate(benchmark::State& state) {
  UpdatingLayout layout;
  const std::uint64_t step = 1;
  for (auto _ : state) {
    for (L::ILayoutInstanceObject* instance : layout.instances) instance->Update(step);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kUpdating);
}

BENCHMARK(BM_CopyFile);
BENCHMARK(BM_RelocateImage);
BENCHMARK(BM_SetUpAndTearDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutUpdate);
BENCHMARK(BM_PlainVirtualUpdate);

}  // namespace

BENCHMARK_MAIN();
