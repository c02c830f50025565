// Culling of 100,000 drawables per frame (frustum and occlusion): the draw
// layer's spatial index with the occlusion culler against a loop that puts
// every drawable's box through the same tests. About 10 % of the drawables
// lie in the view; a few occluders stand in it.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Dw/Renderer/Culling/CullingOcclusion.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Dw/Renderer/Drawables/SpatialIndex.h"
#include "src/Math/Matrix.h"

namespace {

using YORB::Ulka::Engine::Dw::Renderer::CullingObject;
using YORB::Ulka::Engine::Dw::Renderer::DrawableIndex;
using YORB::Ulka::Engine::Dw::Renderer::DrawableNode;
using YORB::Ulka::Engine::Dw::Renderer::OcclusionCuller;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kDrawables = 100000;
constexpr float kSpread = 1000.0f;

class Drawable : public DrawableNode {};

struct World {
  std::vector<std::unique_ptr<Drawable>> drawables;
  std::vector<CullingObject*> objects;
  std::vector<YORB::Ulka::Engine::Math::AABB> boxes;  // the world boxes, laid out one after another
  DrawableIndex index;
  OcclusionCuller culler;
  Matrix viewProjection;

  World() {
    std::mt19937 random(42);
    std::uniform_real_distribution<float> p(-kSpread, kSpread), s(0.5f, 4.0f);
    for (int i = 0; i < kDrawables; ++i) {
      auto d = std::make_unique<Drawable>();
      const float h = s(random);
      d->SetBounds(Vector{-h, -h, -h, 1}, Vector{h, h, h, 1});
      Matrix m;
      m.SetTranslation(Vector{p(random), p(random) * 0.05f, p(random), 1});
      d->SetMatrix(m);
      d->UpdateWorldCentre();
      index.Add(d.get());
      objects.push_back(d.get());
      boxes.push_back(d->GetWorldBox());
      drawables.push_back(std::move(d));
    }
    index.Update();
    index.SetCuller(&culler);
    // A view from the middle of the scene: a field of view of about 44
    // degrees up to the scene's edge holds about a tenth of it.
    Matrix view, projection;
    view.SetLookAt(Vector{0, 20, 0, 1}, Vector{0, 0, -1000, 1}, Vector{0, 1, 0, 0});
    projection.SetPerspective(1.0f, 0.75f, 1.0f, 1000.0f);
    projection.Multiply(viewProjection, view);
    for (int i = 0; i < 12; ++i) {
      Matrix o;
      o.SetScaling(Vector{8, 6, 1, 1});
      o.m[3][0] = static_cast<float>(i % 4) * 60.0f - 90.0f;
      o.m[3][1] = 10.0f;
      o.m[3][2] = -80.0f - static_cast<float>(i / 4) * 120.0f;
      culler.AddQuadOccluder()->SetMatrix(o);
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_CullBruteForce(benchmark::State& state) {
  World& w = TheWorld();
  std::vector<CullingObject*> out(w.objects.size());
  std::size_t visible = 0;
  for (auto _ : state) {
    w.culler.BeginCull(out.data(), out.size(), w.viewProjection);
    w.culler.CullObjects(w.objects.data(), w.objects.size(), 1);
    visible = w.culler.CullDrawTags();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kDrawables);
  state.counters["visible"] = static_cast<double>(visible);
  state.counters["in_frustum_percent"] =
      100.0 * static_cast<double>(visible + w.culler.GetHiddenCount()) / static_cast<double>(kDrawables);
}
BENCHMARK(BM_CullBruteForce)->Unit(benchmark::kMillisecond);

// The strongest loop: the world boxes already computed and contiguous.
void BM_CullBruteForceBoxArray(benchmark::State& state) {
  World& w = TheWorld();
  std::vector<CullingObject*> out(w.objects.size());
  std::size_t visible = 0;
  for (auto _ : state) {
    w.culler.BeginCull(out.data(), out.size(), w.viewProjection);
    for (std::size_t i = 0; i < w.boxes.size(); ++i)
      w.culler.CullObjectInBox(w.objects[i], w.boxes[i], DrawableNode::kDefaultCullFlags, 1);
    visible = w.culler.CullDrawTags();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kDrawables);
  state.counters["visible"] = static_cast<double>(visible);
}
BENCHMARK(BM_CullBruteForceBoxArray)->Unit(benchmark::kMillisecond);

void BM_CullSpatialIndex(benchmark::State& state) {
  World& w = TheWorld();
  std::size_t visible = 0;
  for (auto _ : state) {
    const std::vector<DrawableNode*>& result = w.index.Query(w.viewProjection, 1);
    visible = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.SetItemsProcessed(state.iterations() * kDrawables);
  state.counters["visible"] = static_cast<double>(visible);
  state.counters["in_frustum_percent"] =
      100.0 * static_cast<double>(visible + w.culler.GetHiddenCount()) / static_cast<double>(kDrawables);
}
BENCHMARK(BM_CullSpatialIndex)->Unit(benchmark::kMillisecond);

// The scene tree's per-frame update with a twentieth of its entries moving
// a little each frame: filed again in place against the whole tree made anew.
struct MovingScene {
  static constexpr int kEntries = 1900;
  std::vector<std::unique_ptr<Drawable>> drawables;
  YORB::Ulka::Engine::Dw::Renderer::AabbTreeScene tree{2000};
  std::mt19937 random{7};

  MovingScene() {
    std::uniform_real_distribution<float> p(-200.0f, 200.0f), s(0.5f, 3.0f);
    for (int i = 0; i < kEntries; ++i) {
      auto d = std::make_unique<Drawable>();
      const float h = s(random);
      d->SetBounds(Vector{-h, -h, -h, 1}, Vector{h, h, h, 1});
      Matrix m;
      m.SetTranslation(Vector{p(random), p(random) * 0.05f, p(random), 1});
      d->SetMatrix(m);
      d->UpdateWorldCentre();
      tree.Insert(d.get());
      drawables.push_back(std::move(d));
    }
    tree.Update();
  }
  void Move() {
    std::uniform_real_distribution<float> step(-0.5f, 0.5f);
    for (std::size_t i = random() % 20; i < drawables.size(); i += 20) {
      Matrix m = drawables[i]->GetMatrix();
      m.m[3][0] += step(random);
      m.m[3][2] += step(random);
      drawables[i]->SetMatrix(m);
      drawables[i]->UpdateWorldCentre();
    }
  }
};

void BM_SceneTreeRefile(benchmark::State& state) {
  MovingScene scene;
  for (auto _ : state) {
    scene.Move();
    scene.tree.Update();
  }
  state.SetItemsProcessed(state.iterations() * MovingScene::kEntries);
}
BENCHMARK(BM_SceneTreeRefile)->Unit(benchmark::kMicrosecond);

void BM_SceneTreeRebuild(benchmark::State& state) {
  MovingScene scene;
  for (auto _ : state) {
    scene.Move();
    scene.tree.Update(true);
  }
  state.SetItemsProcessed(state.iterations() * MovingScene::kEntries);
}
BENCHMARK(BM_SceneTreeRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
