// The element container's two hot paths against the plainest forms of the
// same work, side by side in one run:
//   - the update pass over 2,000 elements (ascending ids, removals deferred)
//     against a plain vector of the same elements and the same virtual call;
//   - 100,000 main packets dispatched to those elements by id against an
//     unordered_map look-up plus the same virtual call.
// Each element's update does what a small element does per tick: advances
// a timer and moves a position by its velocity.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace E = Application::Main::Element;

constexpr std::uint32_t kElements = 2000;
constexpr std::uint32_t kPackets = 100000;

class CountingElement : public E::TalmereElement {
 public:
  using TalmereElement::TalmereElement;
  void Update() override {
    ++ticks;
    for (int axis = 0; axis < 3; ++axis) position[axis] += velocity[axis] * kStep;
    if (position[1] < 0.0f) velocity[1] = -velocity[1];
  }
  void OnReceiveEvent(std::uint32_t kind, const void*, std::uint32_t size) override { sum += kind + size; }
  static constexpr float kStep = 1.0f / 30.0f;
  std::uint64_t ticks = 0;
  std::uint64_t sum = 0;
  float position[3] = {0.0f, 1.0f, 0.0f};
  float velocity[3] = {0.5f, -0.25f, 0.125f};
};

// 2,000 elements: 500 in pool 1, 1,500 in pool 2 (the scene's), registered
// in the container under their ids.
struct Population {
  Population() : container(nullptr, config, nullptr) {
    for (std::uint32_t i = 0; i < kElements; ++i) {
      const std::uint32_t id = i < 500 ? E::MakeId(1, 3 + i) : E::MakeId(2, i - 500);
      E::AcquireElementId(id);
      ids.push_back(id);
      elements.push_back(std::make_unique<CountingElement>(id, nullptr, &container, nullptr));
      plain.push_back(elements.back().get());
      byId.emplace(id, elements.back().get());
    }
  }
  ~Population() {
    elements.clear();
    for (const std::uint32_t id : ids) E::ReleaseElementId(id);
  }

  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container;
  std::vector<std::uint32_t> ids;
  std::vector<std::unique_ptr<CountingElement>> elements;
  std::vector<E::TalmereElement*> plain;
  std::unordered_map<std::uint32_t, E::TalmereElement*> byId;
};

Population& Shared() {
  static Population population;
  return population;
}

// The packet stream: ids in a scattered order, kinds 0-255.
const std::vector<std::uint32_t>& PacketIds() {
  static const std::vector<std::uint32_t> ids = [] {
    std::vector<std::uint32_t> out;
    out.reserve(kPackets);
    std::uint32_t state = 12345;
    for (std::uint32_t i = 0; i < kPackets; ++i) {
      state = state * 1664525u + 1013904223u;
      out.push_back(Shared().ids[(state >> 8) % kElements]);
    }
    return out;
  }();
  return ids;
}

void ContainerUpdatePass(benchmark::State& state) {
  Population& population = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(population.container.Update());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kElements);
}
BENCHMARK(ContainerUpdatePass);

void PlainVectorUpdatePass(benchmark::State& state) {
  Population& population = Shared();
  for (auto _ : state) {
    for (E::TalmereElement* element : population.plain) element->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kElements);
}
BENCHMARK(PlainVectorUpdatePass);

void ContainerDispatch(benchmark::State& state) {
  Population& population = Shared();
  const std::vector<std::uint32_t>& ids = PacketIds();
  const std::uint8_t payload[8] = {};
  for (auto _ : state) {
    std::uint32_t type = 3;
    for (const std::uint32_t id : ids) {
      population.container.OnMainPacket(type, id, payload, sizeof payload);
      type = type == 258 ? 3 : type + 1;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPackets);
}
BENCHMARK(ContainerDispatch);

void UnorderedMapDispatch(benchmark::State& state) {
  Population& population = Shared();
  const std::vector<std::uint32_t>& ids = PacketIds();
  const std::uint8_t payload[8] = {};
  for (auto _ : state) {
    std::uint32_t type = 3;
    for (const std::uint32_t id : ids) {
      const auto found = population.byId.find(id);
      if (found != population.byId.end()) found->second->OnReceiveEvent(type - 3, payload, sizeof payload);
      type = type == 258 ? 3 : type + 1;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPackets);
}
BENCHMARK(UnorderedMapDispatch);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Element container (goal: 1.2)");
  summary.PrintRatio("update pass over 2,000 elements / plain vector of the same calls",
                     "ContainerUpdatePass", "PlainVectorUpdatePass");
  summary.PrintRatio("100,000 main packets / unordered_map look-up and the same call", "ContainerDispatch",
                     "UnorderedMapDispatch");
  benchmark::Shutdown();
  return 0;
}
