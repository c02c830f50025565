// SetWorldMatrix of 480 BG instances with eight part placements each, against
// Eigen computing the same products (scale x rotation x translation x world)
// in a plain loop, from the angles and from kept local transforms; distance culling of 10,000 BG actors per
// frame (the map's pass over its culling table, and each actor from its own
// hook) against a plain loop of the same box-distance tests.

#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "tests/Application/Scene/Actor/Map/Model/ModelDoubles.h"

namespace {

namespace Map = Application::Scene::Actor::Map::Model;
using namespace Map::TestDoubles;

constexpr int kInstances = 480;
constexpr int kPlacements = 8;
constexpr int kActors = 10000;

float Spread(int i, float scale) {
  return std::fmod(static_cast<float>(i) * 0.618034f, 1.0f) * scale;
}

struct PlacedLayout {
  PlacedLayout() {
    Tools::LayoutData::LayoutImageBytes writer;
    std::vector<std::uint32_t> records;
    for (int i = 0; i < kInstances; ++i) {
      Tools::LayoutData::BgInstanceDescription description;
      for (int p = 0; p < kPlacements; ++p) {
        const int k = i * kPlacements + p;
        description.placements.push_back({{Spread(k, 10), Spread(k + 1, 10), Spread(k + 2, 10)},
                                          {Spread(k, 3), Spread(k + 3, 3), Spread(k + 5, 3)},
                                          {1 + Spread(k, 1), 1, 1 + Spread(k + 7, 1)},
                                          "part"});
      }
      records.push_back(Tools::LayoutData::WriteBgInstanceRecord(writer, description));
    }
    image = writer.Bytes();
    layout.kind = 8192;
    for (int i = 0; i < kInstances; ++i) {
      auto instance = std::make_unique<Instance>();
      instance->layout = &layout;
      instance->image = &image;
      instance->recordAt = records[i];
      instances.push_back(std::move(instance));
      drawables.emplace_back(host);
      drawables.back().Setup(kModelNode, instances.back().get(), Identity());
    }
  }
  std::vector<std::uint8_t> image;
  CullingView view;
  Host host{view};
  LayoutInfo layout;
  std::vector<std::unique_ptr<Instance>> instances;
  // Held in place: the drawable's own allocation comes from the layout memory space.
  std::deque<Map::LayDefaultModelObject> drawables;
};

void BM_SetWorldMatrix_Drawables(benchmark::State& state) {
  PlacedLayout scene;
  Map::Matrix world = Identity();
  float step = 0;
  for (auto _ : state) {
    world.m[3][0] = step += 0.25f;
    for (auto& drawable : scene.drawables) drawable.SetWorldMatrix(world);
    benchmark::DoNotOptimize(scene.host.models.front()->slots.data());
  }
  state.SetItemsProcessed(state.iterations() * kInstances * kPlacements);
}
BENCHMARK(BM_SetWorldMatrix_Drawables);

void BM_SetWorldMatrix_EigenLoop(benchmark::State& state) {
  using Mat = Eigen::Matrix4f;
  struct Placement {
    float t[3], r[3], s[3];
  };
  std::vector<Placement> placements;
  for (int k = 0; k < kInstances * kPlacements; ++k)
    placements.push_back({{Spread(k, 10), Spread(k + 1, 10), Spread(k + 2, 10)},
                          {Spread(k, 3), Spread(k + 3, 3), Spread(k + 5, 3)},
                          {1 + Spread(k, 1), 1, 1 + Spread(k + 7, 1)}});
  std::vector<Mat> slots(placements.size());
  Mat world = Mat::Identity();
  float step = 0;
  for (auto _ : state) {
    world(3, 0) = step += 0.25f;
    for (std::size_t k = 0; k < placements.size(); ++k) {
      const Placement& p = placements[k];
      // Row vectors: Rx * Ry * Rz is the transpose of the column-vector Rz * Ry * Rx.
      const Eigen::Matrix3f rotation = (Eigen::AngleAxisf(p.r[2], Eigen::Vector3f::UnitZ()) *
                                        Eigen::AngleAxisf(p.r[1], Eigen::Vector3f::UnitY()) *
                                        Eigen::AngleAxisf(p.r[0], Eigen::Vector3f::UnitX()))
                                           .toRotationMatrix()
                                           .transpose();
      Mat local = Mat::Identity();
      local.topLeftCorner<3, 3>() = Eigen::Vector3f(p.s[0], p.s[1], p.s[2]).asDiagonal() * rotation;
      local.block<1, 3>(3, 0) = Eigen::RowVector3f(p.t[0], p.t[1], p.t[2]);
      slots[k] = local * world;
    }
    benchmark::DoNotOptimize(slots.data());
  }
  state.SetItemsProcessed(state.iterations() * kInstances * kPlacements);
}
BENCHMARK(BM_SetWorldMatrix_EigenLoop);

// The same with each placement's own transform made once, as the drawables
// keep theirs: a refill is then one product per slot.
void BM_SetWorldMatrix_EigenKeptLocals(benchmark::State& state) {
  using Mat = Eigen::Matrix4f;
  std::vector<Mat> locals;
  for (int k = 0; k < kInstances * kPlacements; ++k) {
    const Eigen::Matrix3f rotation = (Eigen::AngleAxisf(Spread(k + 5, 3), Eigen::Vector3f::UnitZ()) *
                                      Eigen::AngleAxisf(Spread(k + 3, 3), Eigen::Vector3f::UnitY()) *
                                      Eigen::AngleAxisf(Spread(k, 3), Eigen::Vector3f::UnitX()))
                                         .toRotationMatrix()
                                         .transpose();
    Mat local = Mat::Identity();
    local.topLeftCorner<3, 3>() =
        Eigen::Vector3f(1 + Spread(k, 1), 1, 1 + Spread(k + 7, 1)).asDiagonal() * rotation;
    local.block<1, 3>(3, 0) = Eigen::RowVector3f(Spread(k, 10), Spread(k + 1, 10), Spread(k + 2, 10));
    locals.push_back(local);
  }
  std::vector<Mat> slots(locals.size());
  Mat world = Mat::Identity();
  float step = 0;
  for (auto _ : state) {
    world(3, 0) = step += 0.25f;
    for (std::size_t k = 0; k < locals.size(); ++k) slots[k] = locals[k] * world;
    benchmark::DoNotOptimize(slots.data());
  }
  state.SetItemsProcessed(state.iterations() * kInstances * kPlacements);
}
BENCHMARK(BM_SetWorldMatrix_EigenKeptLocals);

struct CulledScene {
  explicit CulledScene(bool table = false) {
    if (table) view.table = &cullingTable;
    view.current = &layout;
    view.camera = Map::Vector{0, 0, 0, 1};
    for (int i = 0; i < kActors; ++i) {
      auto instance = std::make_unique<Instance>();
      instance->type = i % 2 == 0 ? 1 : 2;
      instance->layout = &layout;
      instance->farDistance = 200;
      instance->nearDistance = i % 3 == 0 ? 30 : 0;
      instance->local.m[3][0] = Spread(i, 800) - 400;
      instance->local.m[3][2] = Spread(i + 11, 800) - 400;
      instances.push_back(std::move(instance));
      drawables.emplace_back(host);
      drawables.back().Setup(kModelNode, instances.back().get(), Identity());
    }
  }
  Map::BgCullingTable cullingTable;
  CullingView view;
  Host host{view};
  LayoutInfo layout;
  std::vector<std::unique_ptr<Instance>> instances;
  // Held in place: the drawable's own allocation comes from the layout memory space.
  std::deque<Map::LayDefaultModelObject> drawables;
};

// The map's pass over its culling table: what the program runs once a frame.
void BM_DistanceCulling_Table(benchmark::State& state) {
  CulledScene scene(true);
  // The camera moves a little every frame, as the cuts' cameras do.
  float step = 0;
  for (auto _ : state) {
    scene.view.camera.x = step += 0.01f;
    scene.cullingTable.Run(scene.view);
    benchmark::DoNotOptimize(scene.host.models.front()->drawSwitch);
  }
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_DistanceCulling_Table);

// Each actor from its own late-update hook (a view without a table).
void BM_DistanceCulling_Actors(benchmark::State& state) {
  CulledScene scene;
  float step = 0;
  for (auto _ : state) {
    scene.view.camera.x = step += 0.01f;
    for (auto& actor : scene.host.actors) actor->LateUpdate();
    benchmark::DoNotOptimize(scene.host.models.front()->drawSwitch);
  }
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_DistanceCulling_Actors);

void BM_DistanceCulling_PlainLoop(benchmark::State& state) {
  struct Box {
    float lo[3], hi[3];
    float far, near;
    bool drawn;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < kActors; ++i) {
    const float x = Spread(i, 800) - 400, z = Spread(i + 11, 800) - 400;
    boxes.push_back({{x - 1, -1, z - 1}, {x + 1, 1, z + 1}, 200, i % 3 == 0 ? 30.0f : 0.0f, false});
  }
  float camera[3] = {0, 0, 0};
  const float bias = 16;
  for (auto _ : state) {
    camera[0] += 0.01f;
    for (Box& box : boxes) {
      float outside = 0, span = 0;
      for (int a = 0; a < 3; ++a) {
        const float d = camera[a] < box.lo[a] ? box.lo[a] - camera[a]
                                              : (camera[a] > box.hi[a] ? camera[a] - box.hi[a] : 0);
        outside += d * d;
        span += (box.hi[a] - box.lo[a]) * (box.hi[a] - box.lo[a]);
      }
      const float nearest = std::sqrt(outside);
      bool drawn = nearest <= std::min(box.far, 1000.0f) + bias;
      if (drawn && box.near != 0) drawn = nearest + std::sqrt(span) >= std::max(box.near - bias, 0.0f);
      box.drawn = drawn;
    }
    benchmark::DoNotOptimize(boxes.data());
  }
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_DistanceCulling_PlainLoop);

}  // namespace

BENCHMARK_MAIN();
