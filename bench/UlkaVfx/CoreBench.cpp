// CPU cost of a frame of effect drawing state through the effects engine's
// device face (`Vfx::RenderInterface::ICore`, the published adapter the
// engine's drawing code calls through) against the same Direct3D states
// set directly on the render layer's state cache, both on the recording
// device. A frame is 200 draws of user primitives, each after a change of
// blend, depth, cull, stencil, sampler border colour and LOD bias, alpha test
// and scissor. The goal is at most 1.2 times the direct calls. Draw records
// are cleared after every frame, outside the timed region. Run with
// --benchmark_repetitions=N (medians are used).
//
// History (shared machine, up to nine builds running, medians of 7): both
// frames make the same 1,600 render-state and 400 sampler-state device calls;
// the ratio moved between 0.86 and 1.74 from run to run (about 50 to 100 us a
// frame either way), so single runs say little. Through the published ICore
// adapter (virtual calls): 0.82 and 1.57 in two runs of 7 and 9 (CPU time
// 1.42 and 1.09).

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "bench/Misc/RatioSummary.h"
#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderInterfaceState.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/UlkaVfx/RenderInterface/AdapterInstances.h"
#include "src/UlkaVfx/RenderInterface/Core.h"
#include "src/UlkaVfx/RenderInterface/StateTables.h"

namespace {

namespace Dw = YORB::Ulka::Engine::Dw;
namespace D3D = ::Platform::D3D9;
namespace GRC = YORB::Ulka::Engine::Dw::RenderInterface::GRC;
namespace UR = YORB::Ulka::Engine::UlkaVfx::RenderInterface;

constexpr int kDraws = 200;
constexpr std::uint32_t kFormat = 0x002;  // positions only
const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

struct Device {
  Device() {
    Platform::ResetWindowSystem();
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Platform::DefWindowProcA;
    windowClass.lpszClassName = "UlkaVfxCoreBench";
    Platform::RegisterClassExA(&windowClass);
    window = Platform::CreateWindowExA(0, "UlkaVfxCoreBench", "bench", Platform::WS_POPUP, 0, 0, 64, 64,
                                       nullptr, nullptr, nullptr, nullptr);
    Dw::RenderInterface::InitializeRenderInterface(nullptr);
    display = Dw::RenderInterface::CreateDisplayForWindow(window, 3, 0, 0, 0, false, 1, false);
  }
  ~Device() {
    Dw::RenderInterface::FinalizeRenderInterface();
    Dw::RenderInterface::RenderInterfaceState::Reset();
  }
  void Forget() { D3D::AsRecording(GRC::GetDevice())->ClearRecords(); }
  // Render and sampler states that reached the device, per frame.
  void Count(benchmark::State& state) {
    D3D::RecordingDevice* device = D3D::AsRecording(GRC::GetDevice());
    const double frames = static_cast<double>(state.iterations());
    state.counters["device states"] = (device->CallCount(D3D::DeviceMethod::SetRenderState) +
                                       device->CallCount(D3D::DeviceMethod::SetSamplerState)) /
                                      frames;
  }
  Platform::HWND window = nullptr;
  Dw::RenderInterface::Display* display = nullptr;
};

void BM_CoreFrame(benchmark::State& state) {
  Device device;
  // Through the face, as the effects engine calls it (no devirtualisation).
  YORB::Ulka::Engine::Vfx::RenderInterface::ICore& core = *UR::CreateAdapterInstances().core;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      const std::uint32_t k = static_cast<std::uint32_t>(i);
      core.SetAlphaBlendEnable(true);
      core.SetBlendOp(k % 5, (k + 1) % 5);
      core.SetZEnable(true);
      core.SetZFunc(k % 8);
      core.SetZWriteEnable((k & 1) != 0);
      core.SetCullMode(k % 3);
      core.SetStencilFunc(k & 1, k % 8, k, 0xFF);
      core.SetSamplerBorderColor(0, 0xFF000000u | k);
      core.SetVertexSamplerLodBias(0, static_cast<float>(k % 4) * 0.25f);
      core.SetAlphaTest(k % 8, 0.5f);
      core.SetScissorRect(0, 0, 32 + static_cast<std::int32_t>(k % 8), 32);
      core.DrawUserPrimitives(GRC::kTriangles, 3, kFormat, 12, kTriangle);
    }
    state.PauseTiming();
    device.Forget();
    state.ResumeTiming();
  }
  device.Count(state);
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

void BM_DirectFrame(benchmark::State& state) {
  Device device;
  Dw::RenderInterface::RenderStateCache* cache = Dw::RenderInterface::RenderStateCache::GetInstance();
  const auto rs = [cache](std::uint32_t s, std::uint32_t v) {
    cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(s), v);
  };
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      const std::uint32_t k = static_cast<std::uint32_t>(i);
      rs(27, 1);
      rs(171, UR::BlendOpToD3D(k % 5));
      rs(209, UR::BlendOpToD3D((k + 1) % 5));
      rs(7, 1);
      rs(23, UR::ComparisonToD3D(k % 8));
      rs(14, k & 1);
      rs(22, UR::CullToD3D(k % 3));
      rs((k & 1) != 0 ? 56 : 189, UR::ComparisonToD3D(k % 8));
      rs(57, k);
      rs(58, 0xFF);
      cache->SetSamplerState(0, static_cast<D3D::D3DSAMPLERSTATETYPE>(4), UR::SwapRedBlue(0xFF000000u | k));
      cache->SetSamplerState(257, static_cast<D3D::D3DSAMPLERSTATETYPE>(8),
                             std::bit_cast<std::uint32_t>(static_cast<float>(k % 4) * 0.25f));
      rs(25, UR::ComparisonToD3D(k % 8));
      rs(24, 127);
      D3D::RECT rect{};
      rect.right = 32 + static_cast<std::int32_t>(k % 8);
      rect.bottom = 32;
      cache->SetScissorRect(&rect);
      GRC::DrawUserPrimitives(GRC::kTriangles, 3, kFormat, 12, kTriangle);
    }
    state.PauseTiming();
    device.Forget();
    state.ResumeTiming();
  }
  device.Count(state);
}
BENCHMARK(BM_DirectFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Effects device against the render layer's state cache");
  summary.PrintRatio("core / direct, 200 draws a frame (goal <= 1.2)", "BM_CoreFrame", "BM_DirectFrame");
  benchmark::Shutdown();
  return 0;
}
