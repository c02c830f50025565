// Two per-frame costs of the scene's environment against plain code doing
// the same work, side by side in one process:
//   - blending two full draw environments (eight fogs, fog header, wind
//     direction, four vertical-fog vectors) against the same b + (a - b) x t
//     over flat float arrays in a plain loop (goal: at most 1.3x);
//   - an occlusion pass of 256 boxes on the drawing device (OpenGL through
//     EGL) against drawing the same boxes with the same states and no
//     queries, each frame presented (goal: at most 1.5x).
// A third benchmark wraps each box in a bare Direct3D query: the device's
// floor for the pass. Kept costs: the environment blend switches the flags
// at the middle, checks the fog counts and blends the wind through its
// function pointer, as documented; each query costs the device three calls
// (begin, end, poll) that the plain draws do not make.
// Pinned to one core; medians in the NOTES.md of Application/Scene/Environment
// and Application/Scene/Query.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Environment/WeatherBlend.h"
#include "Application/Scene/Environment/WeatherDrawEnv.h"
#include "Application/Scene/Query/DeviceQueryRenderer.h"
#include "Application/Scene/Query/OcclusionBoundary.h"
#include "Application/Scene/Query/OcclusionQuerySystem.h"
#include "Application/Scene/Query/QueryHandle.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"

namespace {

namespace Weather = Application::Scene::Actor::Map::Weather;
namespace Query = Application::Scene::Query;
namespace D3D = Platform::D3D9;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
using Vector = YORB::Ulka::Engine::Math::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

// ---- Draw-environment blend ----

constexpr int kFogs = Renderer::DrawEnvFogSet::kEntries;
// Floats one blend writes: the fog header, per fog the colour, three
// distances, the direction and its spread, then the wind direction and the
// four vertical-fog vectors.
constexpr int kFogFloats = 4 + 3 + 4 + 1;
constexpr int kBlendedFloats = 4 + kFogs * kFogFloats + 4 + 4 * 4;

float Value(int seed, int i) {
  return static_cast<float>((seed * 131 + i * 17) % 97) * 0.01f;
}

void Fill(Renderer::DrawEnv& env, int seed) {
  env.SetFogCount(kFogs);
  Renderer::DrawEnvFogSet& fogs = *env.GetFogBlock();
  for (int i = 0; i < 4; ++i) fogs.header[i] = Value(seed, i);
  for (int f = 0; f < kFogs; ++f) {
    const int k = 10 + f * kFogFloats;
    env.SetFogColour(f, Vector{Value(seed, k), Value(seed, k + 1), Value(seed, k + 2), Value(seed, k + 3)});
    env.SetFogParameters(f, Value(seed, k + 4), 100.0f + Value(seed, k + 5), Value(seed, k + 6));
    env.SetFogDirection(f, Vector{Value(seed, k + 7), Value(seed, k + 8), Value(seed, k + 9), 0.0f});
    env.SetFogSpread(f, Value(seed, k + 11));
  }
  env.GetWindParameter()->SetDirection(Vector{Value(seed, 200), 0.0f, Value(seed, 201), 0.0f});
  env.SetVerticalFogRange(Vector{Value(seed, 210), Value(seed, 211), Value(seed, 212), 1.0f});
  env.SetVerticalFogTopColor(Vector{Value(seed, 213), Value(seed, 214), Value(seed, 215), 1.0f});
  env.SetVerticalFogMidColor(Vector{Value(seed, 216), Value(seed, 217), Value(seed, 218), 1.0f});
  env.SetVerticalFogBottomColor(Vector{Value(seed, 219), Value(seed, 220), Value(seed, 221), 1.0f});
}

// A step of t each iteration, as a blend over frames goes.
constexpr float kStep = 1.0f / 64.0f;

float NextT(float t) {
  t += kStep;
  return t > 1.0f ? 0.0f : t;
}

void BM_BlendDrawEnvironments(benchmark::State& state) {
  Weather::DrawEnv first, second;
  Fill(first, 1);
  Fill(second, 2);
  std::unique_ptr<Weather::DrawEnv> out = Weather::CloneDrawEnvironment(first);
  float t = 0.0f;
  for (auto _ : state) {
    Weather::BlendDrawEnvironment(*out, first, second, t, false);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
    t = NextT(t);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlendDrawEnvironments);

void BM_BlendFlatFloats(benchmark::State& state) {
  alignas(16) std::array<float, kBlendedFloats> first{}, second{}, out{};
  for (int i = 0; i < kBlendedFloats; ++i) {
    first[static_cast<std::size_t>(i)] = Value(1, i);
    second[static_cast<std::size_t>(i)] = Value(2, i);
  }
  float t = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < kBlendedFloats; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      out[k] = second[k] + (first[k] - second[k]) * t;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    t = NextT(t);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlendFlatFloats);

// ---- Occlusion pass on the drawing device ----

constexpr int kBoxes = 256;
constexpr int kSize = 256;
constexpr int kGrid = 16;

struct Device {
  D3D::IDirect3D9* d3d = nullptr;
  D3D::IDirect3DDevice9* device = nullptr;

  Device() {
    d3d = new D3D::GlDirect3D9(D3D::AdapterConfiguration{});
    D3D::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kSize;
    pp.BackBufferHeight = kSize;
    pp.BackBufferFormat = D3D::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3D::D3DSWAPEFFECT_DISCARD;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = D3D::D3DFMT_D24S8;
    if (d3d->CreateDevice(0, D3D::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device) != D3D::S_OK) device = nullptr;
  }
  ~Device() {
    if (device) device->Release();
    d3d->Release();
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
};

// 256 boxes in a 16 x 16 grid in front of the camera, behind a wall that
// hides the left half, as the scene's characters and effects ask.
struct BoxScene {
  std::vector<Query::OcclusionBoundaryAABB> boxes;
  Vector wallMinimum{-20.0f, -20.0f, 1.0f, 1.0f};
  Vector wallMaximum{0.0f, 20.0f, 1.0f, 1.0f};

  BoxScene() : boxes(kBoxes) {
    for (int i = 0; i < kBoxes; ++i) {
      const float x = -4.0f + 0.5f * static_cast<float>(i % kGrid);
      const float y = -4.0f + 0.5f * static_cast<float>(i / kGrid);
      boxes[static_cast<std::size_t>(i)].SetBox(Vector{x, y, -1.0f, 1.0f},
                                                Vector{x + 0.3f, y + 0.3f, -0.7f, 1.0f});
    }
  }

  static void Place(Query::DeviceQueryRenderer& renderer) {
    Matrix view, projection;
    view.SetLookAt(Vector{0.0f, 0.0f, 8.0f, 1.0f}, Vector{0.0f, 0.0f, 0.0f, 1.0f},
                   Vector{0.0f, 1.0f, 0.0f, 0.0f});
    projection.SetPerspective(0.9f, 1.0f, 1.0f, 50.0f);
    renderer.SetProjection(projection);
    renderer.SetViewTransform(view);
  }

  // The frame before the pass: cleared, the wall's depth written.
  void Open(D3D::IDirect3DDevice9* device, Query::DeviceQueryRenderer& renderer) const {
    using namespace Query::RenderState;
    device->Clear(0, nullptr, D3D::D3DCLEAR_TARGET | D3D::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    renderer.SetRenderState(kZEnable, 1);
    renderer.SetRenderState(kZFunc, kCompareLessEqual);
    renderer.SetRenderState(kZWriteEnable, 1);
    renderer.SetRenderState(kAlphaBlendEnable, 0);
    renderer.SetDefaultPrograms(0);
    renderer.DrawBox(wallMinimum, wallMaximum, nullptr);
  }
};

bool Skip(benchmark::State& state, const Device& device) {
  if (!device.device) {
    state.SkipWithError("device creation failed");
    return true;
  }
  return false;
}

void BM_OcclusionPass256(benchmark::State& state) {
  std::string reason;
  if (!D3D::GlDrawingAvailable(&reason)) {
    state.SkipWithError(("no OpenGL through EGL: " + reason).c_str());
    return;
  }
  Device device;
  if (Skip(state, device)) return;
  {
    Query::DeviceQueryRenderer renderer(device.device);
    Query::OcclusionQuerySystem system(renderer);
    system.Start();
    BoxScene scene;
    BoxScene::Place(renderer);
    std::vector<std::unique_ptr<Query::OcclusionQueryHandle>> handles;
    for (const auto& box : scene.boxes) {
      handles.push_back(std::make_unique<Query::OcclusionQueryHandle>(system));
      handles.back()->SetBoundary(&box);
    }
    std::int64_t visible = 0;
    for (auto _ : state) {
      scene.Open(device.device, renderer);
      for (auto& h : handles) h->Request();
      system.Pass();
      device.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    system.Pass();  // collects the last frame's counts
    for (auto& h : handles) visible += h->GetResult();
    state.counters["visible_pixels"] = static_cast<double>(visible);
    state.counters["given_up"] = system.GetGivenUpCount();
    handles.clear();
    system.Shutdown();
  }
  state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_OcclusionPass256)->Unit(benchmark::kMicrosecond);

// The same frame: the pass's states, the same boxes, no queries.
void BM_DrawBoxes256(benchmark::State& state) {
  std::string reason;
  if (!D3D::GlDrawingAvailable(&reason)) {
    state.SkipWithError(("no OpenGL through EGL: " + reason).c_str());
    return;
  }
  Device device;
  if (Skip(state, device)) return;
  {
    using namespace Query::RenderState;
    Query::DeviceQueryRenderer renderer(device.device);
    BoxScene scene;
    BoxScene::Place(renderer);
    for (auto _ : state) {
      scene.Open(device.device, renderer);
      renderer.SetRenderState(kZEnable, 1);
      renderer.SetRenderState(kZFunc, kCompareLessEqual);
      renderer.SetRenderState(kZWriteEnable, 0);
      renderer.SetRenderState(kStencilEnable, 0);
      renderer.SetRenderState(kAlphaTestEnable, 0);
      renderer.SetRenderState(kCullMode, kCullNone);
      renderer.SetRenderState(kAlphaBlendEnable, 1);
      renderer.SetBlendFactors(Query::OcclusionQuerySystem::kBlendSource,
                               Query::OcclusionQuerySystem::kBlendDestination);
      renderer.SetDefaultPrograms(Query::OcclusionQuerySystem::kProgram);
      for (const auto& box : scene.boxes) box.Draw(renderer);
      device.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_DrawBoxes256)->Unit(benchmark::kMicrosecond);

// The device's own floor for the pass: the same boxes, each inside a bare
// Direct3D occlusion query, every count read back after the present, with
// no handles, nodes or pending list.
void BM_BareQueries256(benchmark::State& state) {
  std::string reason;
  if (!D3D::GlDrawingAvailable(&reason)) {
    state.SkipWithError(("no OpenGL through EGL: " + reason).c_str());
    return;
  }
  Device device;
  if (Skip(state, device)) return;
  std::vector<D3D::IDirect3DQuery9*> queries(kBoxes, nullptr);
  for (auto& q : queries) device.device->CreateQuery(D3D::D3DQUERYTYPE_OCCLUSION, &q);
  {
    using namespace Query::RenderState;
    Query::DeviceQueryRenderer renderer(device.device);
    BoxScene scene;
    BoxScene::Place(renderer);
    std::int64_t visible = 0;
    for (auto _ : state) {
      scene.Open(device.device, renderer);
      renderer.SetRenderState(kZWriteEnable, 0);
      renderer.SetRenderState(kCullMode, kCullNone);
      renderer.SetRenderState(kAlphaBlendEnable, 1);
      renderer.SetBlendFactors(Query::OcclusionQuerySystem::kBlendSource,
                               Query::OcclusionQuerySystem::kBlendDestination);
      renderer.SetDefaultPrograms(Query::OcclusionQuerySystem::kProgram);
      for (int i = 0; i < kBoxes; ++i) {
        queries[static_cast<std::size_t>(i)]->Issue(D3D::D3DISSUE_BEGIN);
        scene.boxes[static_cast<std::size_t>(i)].Draw(renderer);
        queries[static_cast<std::size_t>(i)]->Issue(D3D::D3DISSUE_END);
      }
      device.device->Present(nullptr, nullptr, nullptr, nullptr);
      visible = 0;
      for (auto* q : queries) {
        D3D::DWORD pixels = 0;
        while (q->GetData(&pixels, sizeof pixels, 0) == D3D::S_FALSE) {
        }
        visible += pixels;
      }
    }
    state.counters["visible_pixels"] = static_cast<double>(visible);
  }
  for (auto* q : queries)
    if (q) q->Release();
  state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_BareQueries256)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
