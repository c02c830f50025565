// The broad-phase tree against Bullet's btDbvt over the same 10,000 boxes:
// building (with the threading pass) and box-query walks, side by side. Goal:
// at or below 1.0x of btDbvt. And the physics data check with byte-order
// conversion against a memcpy of the image: goal within 2x.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "src/Dramo/Data/DrfReader.h"
#include "src/Dramo/RigidDynamics/BroadPhaseTree.h"
#include "tools/DrfData/DrfWriter.h"

#if CORVANE_HAVE_BULLET
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#endif

namespace {

namespace R = YORB::Ulka::Engine::Dramo::RigidDynamics;
namespace D = YORB::Ulka::Engine::Dramo::Data;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kBoxes = 10000;
constexpr int kQueries = 1000;
constexpr float kWorld = 500.0f;

struct Boxes {
  std::vector<R::ShapeRecord> records;
  std::vector<R::ShapeWorldState> states;
  std::vector<R::ShapeWorldState> queries;
};

const Boxes& TheBoxes() {
  static const Boxes boxes = [] {
    Boxes b;
    std::mt19937 random(86);
    std::uniform_real_distribution<float> position(-kWorld, kWorld), extent(0.5f, 4.0f);
    const auto box = [&](float scale) {
      R::ShapeWorldState state{};
      const float x = position(random), y = position(random), z = position(random);
      const float e = extent(random) * scale;
      state.boundsMin = Vector{x - e, y - e, z - e, 1};
      state.boundsMax = Vector{x + e, y + e, z + e, 1};
      return state;
    };
    for (int i = 0; i < kBoxes; ++i) {
      R::ShapeRecord record{};
      record.flags = R::kShapeInitialFlags;
      record.bodyIndex = i;
      b.records.push_back(record);
      b.states.push_back(box(1.0f));
    }
    for (int q = 0; q < kQueries; ++q) b.queries.push_back(box(4.0f));
    return b;
  }();
  return boxes;
}

void BM_TreeBuild_Corvane(benchmark::State& state) {
  const Boxes& boxes = TheBoxes();
  R::BroadPhaseTree tree;
  tree.Initialize();
  for (auto _ : state) {
    tree.Build(boxes.records.data(), boxes.states.data(), kBoxes);
    benchmark::DoNotOptimize(tree.FirstLeafIndex());
  }
  state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_TreeBuild_Corvane)->Unit(benchmark::kMicrosecond);

void BM_TreeQuery_Corvane(benchmark::State& state) {
  const Boxes& boxes = TheBoxes();
  R::BroadPhaseTree tree;
  tree.Initialize();
  tree.Build(boxes.records.data(), boxes.states.data(), kBoxes);
  std::size_t found = 0;
  for (auto _ : state) {
    for (const R::ShapeWorldState& q : boxes.queries) {
      for (const R::BroadPhaseNode* leaf = tree.FirstLeaf(q.boundsMin, q.boundsMax); leaf != nullptr;
           leaf = tree.NextLeaf(leaf, q.boundsMin, q.boundsMax))
        ++found;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_TreeQuery_Corvane)->Unit(benchmark::kMicrosecond);

#if CORVANE_HAVE_BULLET
btDbvtVolume Volume(const R::ShapeWorldState& s) {
  return btDbvtVolume::FromMM(btVector3(s.boundsMin.x, s.boundsMin.y, s.boundsMin.z),
                              btVector3(s.boundsMax.x, s.boundsMax.y, s.boundsMax.z));
}

void BuildDbvt(btDbvt& tree, const Boxes& boxes) {
  tree.clear();
  for (int i = 0; i < kBoxes; ++i) tree.insert(Volume(boxes.states[static_cast<std::size_t>(i)]), nullptr);
  // A top-down build over all leaves, as the rebuild from scratch is.
  tree.optimizeTopDown();
}

void BM_TreeBuild_BulletDbvt(benchmark::State& state) {
  const Boxes& boxes = TheBoxes();
  btDbvt tree;
  for (auto _ : state) {
    BuildDbvt(tree, boxes);
    benchmark::DoNotOptimize(tree.m_root);
  }
  state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_TreeBuild_BulletDbvt)->Unit(benchmark::kMicrosecond);

struct Counter : btDbvt::ICollide {
  void Process(const btDbvtNode*) override { ++found; }
  std::size_t found = 0;
};

void BM_TreeQuery_BulletDbvt(benchmark::State& state) {
  const Boxes& boxes = TheBoxes();
  btDbvt tree;
  BuildDbvt(tree, boxes);
  Counter counter;
  for (auto _ : state) {
    for (const R::ShapeWorldState& q : boxes.queries) tree.collideTV(tree.m_root, Volume(q), counter);
  }
  benchmark::DoNotOptimize(counter.found);
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_TreeQuery_BulletDbvt)->Unit(benchmark::kMicrosecond);
#endif

// A large image: the sample's entries many times over, in the foreign order.
const std::vector<std::uint8_t>& ForeignImage() {
  static const std::vector<std::uint8_t> image = [] {
    DrfFiles::DrfDesc desc = DrfFiles::SampleDrf();
    const std::vector<DrfFiles::EntryDesc> one = desc.entries;
    for (int copy = 1; copy < 200; ++copy) desc.entries.insert(desc.entries.end(), one.begin(), one.end());
    return DrfFiles::WriteDrf(desc, true);
  }();
  return image;
}

void BM_DrfCheckAndConvert(benchmark::State& state) {
  const std::vector<std::uint8_t>& source = ForeignImage();
  std::vector<std::uint8_t> image(source.size());
  for (auto _ : state) {
    std::memcpy(image.data(), source.data(), source.size());
    benchmark::DoNotOptimize(D::CheckDrfHeader(image.data(), image.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_DrfCheckAndConvert)->Unit(benchmark::kMicrosecond);

void BM_DrfMemcpy(benchmark::State& state) {
  const std::vector<std::uint8_t>& source = ForeignImage();
  std::vector<std::uint8_t> image(source.size());
  for (auto _ : state) {
    std::memcpy(image.data(), source.data(), source.size());
    benchmark::DoNotOptimize(image.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_DrfMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
