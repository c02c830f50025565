// 2,000 unit drawables collected (sort depth for the view), sorted by depth
// and drawn through their draw tags on the recording device, against a plain
// loop making the same device calls (the performance event and each
// control's render state and quad). Goal: at or below 1.5 times the loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DX9.h"
#include "platform/D3D9/Direct3D9.h"
#include "src/UlkaVfx/Draw/UnitDraw.h"
#include "src/UlkaVfx/Draw/VekDrawTag.h"

namespace {

using namespace YORB::Ulka::Engine;
using UlkaVfx::Draw::IUnitDrawSource;
using UlkaVfx::Draw::UnitDrawContext;
using UlkaVfx::Draw::UnitDrawData;
using UlkaVfx::Draw::VekDrawableObject;
using UlkaVfx::Draw::VekDrawTag;
namespace P = ::Platform::D3D9;

constexpr int kUnits = 2000;
constexpr int kControlsPerUnit = 2;

struct QuadVertex {
  float x, y, z;
  std::uint32_t colour;
};
constexpr QuadVertex kQuad[6] = {{0, 0, 0, 0xFFFFFFFF}, {1, 0, 0, 0xFFFFFFFF}, {1, 1, 0, 0xFFFFFFFF},
                                 {0, 0, 0, 0xFFFFFFFF}, {1, 1, 0, 0xFFFFFFFF}, {0, 1, 0, 0xFFFFFFFF}};

// What one control's draw sends to the device.
void ControlCalls(P::IDirect3DDevice9* device, int control) {
  device->SetRenderState(P::D3DRS_ALPHABLENDENABLE, static_cast<P::DWORD>(control & 1));
  device->DrawPrimitiveUP(P::D3DPT_TRIANGLELIST, 2, kQuad, sizeof(QuadVertex));
}

class BenchUnit final : public IUnitDrawSource {
 public:
  BenchUnit(P::IDirect3DDevice9* device, int index) : device_(device) {
    identity_.SetIdentity();
    effectWorld_.SetTranslation(Math::Vector{0.0f, 0.0f, -static_cast<float>(index % 97), 1.0f});
    data_.bytes[UnitDrawData::kDepthSorted] = 1;
  }
  const UnitDrawData& GetDrawData() const override { return data_; }
  std::uint16_t GetPriority() const override { return 0; }
  std::int16_t GetSortKey() const override { return 0; }
  float GetDepthBias() const override { return 0.0f; }
  std::uint8_t GetDrawOrder() const override { return 0; }
  std::uint8_t GetDefinitionFlags() const override { return 0; }
  std::uint32_t GetUnitFlags() const override { return kUnitDrawable; }
  void AddUnitFlags(std::uint32_t) override {}
  std::int32_t GetPendingReleaseCount() const override { return 0; }
  std::uint32_t GetEffectVisibilityMask() const override { return 0; }
  std::uint32_t GetEffectState() const override { return 0; }
  const Math::Matrix& GetWorldMatrix() const override { return identity_; }
  void GetBounds(Math::Vector& minimum, Math::Vector& maximum) const override {
    minimum = Math::Vector{-1, -1, -1, 1};
    maximum = Math::Vector{1, 1, 1, 1};
  }
  const Math::Matrix& GetEffectWorldMatrix() const override { return effectWorld_; }
  const Math::Matrix& GetOwnCameraView() const override { return identity_; }
  const Math::Matrix& GetOwnCameraProjection() const override { return identity_; }
  Math::Vector GetOwnCameraOffset() const override { return Math::Vector{0, 0, 0, 0}; }
  std::int32_t GetControlDrawCount() const override { return kControlsPerUnit; }
  void DrawControl(std::int32_t index) override { ControlCalls(device_, index); }
  bool IsControlDrawPending(std::int32_t) const override { return false; }

 private:
  P::IDirect3DDevice9* device_;
  UnitDrawData data_;
  Math::Matrix identity_;
  Math::Matrix effectWorld_;
};

struct Scene {
  Scene() {
    d3d = P::Direct3DCreate9(P::D3D_SDK_VERSION);
    P::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = P::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.Windowed = P::TRUE;
    d3d->CreateDevice(0, P::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device);
    for (int i = 0; i < kUnits; ++i) {
      units.push_back(std::make_unique<BenchUnit>(device, i));
      drawables.push_back(std::make_unique<VekDrawableObject>(*units.back()));
      drawables.back()->UpdateBounds();
    }
    view.SetIdentity();
    context.view = view;
    context.projection.SetPerspective(0.8f, 1.0f, 1.0f, 1000.0f);
    context.farDistance = 1000.0f;
  }
  ~Scene() {
    drawables.clear();
    units.clear();
    if (device != nullptr) device->Release();
    if (d3d != nullptr) d3d->Release();
  }

  P::IDirect3D9* d3d = nullptr;
  P::IDirect3DDevice9* device = nullptr;
  std::vector<std::unique_ptr<BenchUnit>> units;
  std::vector<std::unique_ptr<VekDrawableObject>> drawables;
  Math::Matrix view;
  UnitDrawContext context;
};

void BM_UnitDrawablesCollectedSortedDrawn(benchmark::State& state) {
  Scene scene;
  std::vector<VekDrawTag*> tags;
  tags.reserve(kUnits);
  for (auto _ : state) {
    tags.clear();
    for (const auto& drawable : scene.drawables) {
      drawable->CollectDrawTagsForView(scene.view);
      tags.push_back(&drawable->GetTag());
    }
    std::sort(tags.begin(), tags.end(),
              [](const VekDrawTag* a, const VekDrawTag* b) { return a->sortValue < b->sortValue; });
    for (VekDrawTag* tag : tags) tag->DrawUnitTag(scene.context);
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_UnitDrawablesCollectedSortedDrawn)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopOfTheSameDeviceCalls(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (int unit = 0; unit < kUnits; ++unit) {
      P::D3DPERF_BeginEvent(0xFF0000, u"Vek Draw Tag");
      for (int control = 0; control < kControlsPerUnit; ++control) ControlCalls(scene.device, control);
      P::D3DPERF_EndEvent();
    }
  }
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_PlainLoopOfTheSameDeviceCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
