// The scene world's two hot paths against plain code doing the same work:
//   - the seven passes over 2,000 actors in a three-level tree (20 top-level
//     actors with 10 children of 9 grandchildren each) against the same hooks
//     called from a flat vector in a plain loop (goal: at most 1.5x);
//   - 100,000 event packets through the container's dispatch against an
//     unordered_map look-up plus a virtual call (goal: at most 1.2x).
// Run side by side in one process, pinned to one core; medians in
// Application/Scene/World/NOTES.md.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Common/FrameTicks.h"

namespace {

using namespace Application::Scene::Actor;

constexpr int kTopLevel = 20;
constexpr int kChildren = 10;
constexpr int kGrandchildren = 9;
constexpr int kEventPackets = 100000;
constexpr std::int32_t kKind = 24;

class CountingActor : public TalmereActor {
 public:
  CountingActor(TalmereActorContainer* container, std::uint32_t id)
      : TalmereActor("a", kKind, container, id) {}
  void OnDraw3D() override { ++count; }
  void OnDraw() override { ++count; }
  void OnTick(const TickRecord&) override { ++count; }
  void Update(YORB::Ulka::Engine::Common::FrameTicks) override { ++count; }
  void OnUpdateEnd() override { ++count; }
  void OnResetPhysics() override { ++count; }
  void OnModifyJoint() override { ++count; }
  void OnReceiveEvent(std::int32_t code, const void*, std::uint32_t) override { count += code; }
  std::int64_t count = 0;
};

struct Tree {
  TalmereActorContainer container;
  std::vector<CountingActor*> all;
  Tree() {
    std::uint32_t id = 0xC1000000;
    for (int t = 0; t < kTopLevel; ++t) {
      auto* top = new CountingActor(&container, id++);
      all.push_back(top);
      for (int c = 0; c < kChildren; ++c) {
        auto* child = new CountingActor(&container, id++);
        child->SetParent(top);
        all.push_back(child);
        for (int g = 0; g < kGrandchildren; ++g) {
          auto* grandchild = new CountingActor(&container, id++);
          grandchild->SetParent(child);
          all.push_back(grandchild);
        }
      }
    }
  }
};

void BM_WorldPasses(benchmark::State& state) {
  Tree tree;
  const TickRecord tick{false, 0, 1};
  for (auto _ : state) {
    tree.container.RunDraw3D();
    tree.container.RunDraw();
    tree.container.RunTick(tick);
    tree.container.RunUpdate(
        YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
    tree.container.RunResetPhysics();
    tree.container.RunModifyJoint();
    tree.container.RunUpdateEnd();
  }
  benchmark::DoNotOptimize(tree.all.front()->count);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tree.all.size()));
}

void BM_FlatLoopPasses(benchmark::State& state) {
  Tree tree;
  std::vector<TalmereActor*> flat(tree.all.begin(), tree.all.end());
  const TickRecord tick{false, 0, 1};
  for (auto _ : state) {
    for (TalmereActor* a : flat) a->OnDraw3D();
    for (TalmereActor* a : flat) a->OnDraw();
    for (TalmereActor* a : flat) a->OnTick(tick);
    for (TalmereActor* a : flat)
      a->Update(YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
    for (TalmereActor* a : flat) a->OnResetPhysics();
    for (TalmereActor* a : flat) a->OnModifyJoint();
    for (TalmereActor* a : flat) a->OnUpdateEnd();
  }
  benchmark::DoNotOptimize(tree.all.front()->count);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(flat.size()));
}

struct EventScript {
  std::vector<std::uint32_t> ids;
  std::vector<std::uint16_t> types;
  explicit EventScript(std::size_t actors) {
    std::mt19937 random(59);
    std::uniform_int_distribution<std::size_t> pick(0, actors - 1);
    std::uniform_int_distribution<int> type(20, 276);
    for (int i = 0; i < kEventPackets; ++i) {
      ids.push_back(0xC1000000 + static_cast<std::uint32_t>(pick(random)));
      types.push_back(static_cast<std::uint16_t>(type(random)));
    }
  }
};

// The actors made by packet 12, as the element side makes them.
struct PacketWorld {
  TalmereActorContainer container;
  PacketWorld() {
    container.GetFactory().RegisterCreator(
        kKind,
        [](const char*, TalmereActorContainer& owner, std::uint32_t id, TalmereWorld*) -> TalmereActor* {
          return new CountingActor(&owner, id);
        });
    for (std::uint32_t i = 0; i < 2000; ++i) {
      const std::uint32_t kind = kKind;
      container.OnScenePacket(12, 0xC1000000 + i, &kind, sizeof kind);
    }
  }
};

void BM_EventDispatch(benchmark::State& state) {
  PacketWorld world;
  const EventScript script(2000);
  const std::int32_t payload = 1;
  for (auto _ : state) {
    for (int i = 0; i < kEventPackets; ++i)
      world.container.OnScenePacket(script.types[i], script.ids[i], &payload, sizeof payload);
  }
  state.SetItemsProcessed(state.iterations() * kEventPackets);
}

void BM_MapAndVirtualCall(benchmark::State& state) {
  PacketWorld world;
  std::unordered_map<std::uint32_t, TalmereActor*> map;
  for (std::uint32_t i = 0; i < 2000; ++i) map[0xC1000000 + i] = world.container.FindActor(0xC1000000 + i);
  const EventScript script(2000);
  const std::int32_t payload = 1;
  for (auto _ : state) {
    for (int i = 0; i < kEventPackets; ++i) {
      auto found = map.find(script.ids[i]);
      if (found != map.end()) found->second->OnReceiveEvent(script.types[i] - 20, &payload, sizeof payload);
    }
  }
  state.SetItemsProcessed(state.iterations() * kEventPackets);
}

BENCHMARK(BM_WorldPasses);
BENCHMARK(BM_FlatLoopPasses);
BENCHMARK(BM_EventDispatch);
BENCHMARK(BM_MapAndVirtualCall);

}  // namespace

BENCHMARK_MAIN();
