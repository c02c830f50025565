// Vertices per second for glyph-sized quads (12 x 16 pixels, one texture
// page): through the 2D primitive batcher, which collects them in a vertex
// batch and draws a whole run with one call, against drawing the same quads
// one draw call each from client memory through the immediate layer. Both run
// on the stand-in device in the same program; each iteration is one frame of
// 2000 quads.

#include <benchmark/benchmark.h>

#include "Component/source/Draw/PrimitiveBatcher.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"

namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace PB = Component::Draw::PrimitiveBatcher;
using Component::Draw::Colour;
using Component::Draw::Rect;

constexpr int kQuadsPerFrame = 2000;

struct RenderInterface {
  RenderInterface() {
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Platform::DefWindowProcA;
    windowClass.lpszClassName = "BatcherBench";
    Platform::RegisterClassExA(&windowClass);
    window = Platform::CreateWindowExA(0, "BatcherBench", "bench", Platform::WS_POPUP, 0, 0, 1280, 720,
                                       nullptr, nullptr, nullptr, nullptr);
    RI::InitializeRenderInterface(nullptr);
    display = RI::CreateDisplayForWindow(window, 3, 0, 0, 0, false, 1, false);
    page = RI::BaseTexture::Create(256, 256, 1, 0, 4, 2);
    PB::Initialize();
    PB::CreatePrograms();
  }
  ~RenderInterface() {
    PB::DestroyPrograms();
    PB::Shutdown();
    delete page;
    RI::FinalizeRenderInterface();
  }
  Platform::HWND window = nullptr;
  RI::Display* display = nullptr;
  RI::BaseTexture* page = nullptr;
};

RenderInterface& Get() {
  static RenderInterface ri;
  return ri;
}

Rect GlyphAt(int i) {
  return Rect{static_cast<float>((i % 100) * 12), static_cast<float>((i / 100) * 16), 12.0f, 16.0f};
}

void Batched(benchmark::State& state) {
  RenderInterface& ri = Get();
  const Colour white{1, 1, 1, 1};
  for (auto _ : state) {
    for (int i = 0; i < kQuadsPerFrame; ++i)
      PB::DrawRect(GlyphAt(i), Rect{static_cast<float>(i % 16) * 16, 0, 12, 16}, white, ri.page);
    PB::Flush();
    Platform::D3D9::AsRecording(RI::GRC::GetDevice())->ClearRecords();  // the stand-in keeps every draw
  }
  state.counters["vertices/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kQuadsPerFrame * 6, benchmark::Counter::kIsRate);
}

// Position, colour and one texture coordinate set: format 0x122, 24 bytes.
struct ImmediateVertex {
  float x, y, z;
  std::uint32_t colour;
  float u, v;
};

void OneDrawPerQuad(benchmark::State& state) {
  RenderInterface& ri = Get();
  RI::GRC::SetTexture(0, ri.page);
  for (auto _ : state) {
    for (int i = 0; i < kQuadsPerFrame; ++i) {
      const Rect r = GlyphAt(i);
      const float u0 = static_cast<float>(i % 16) / 16.0f, u1 = u0 + 12.0f / 256.0f, v1 = 16.0f / 256.0f;
      const ImmediateVertex v[6] = {{r.x, r.y, 0, ~0u, u0, 0},
                                    {r.x + r.width, r.y, 0, ~0u, u1, 0},
                                    {r.x, r.y + r.height, 0, ~0u, u0, v1},
                                    {r.x + r.width, r.y + r.height, 0, ~0u, u1, v1},
                                    {r.x, r.y + r.height, 0, ~0u, u0, v1},
                                    {r.x + r.width, r.y, 0, ~0u, u1, 0}};
      RI::GRC::DrawUserPrimitives(4, 6, 0x122, sizeof(ImmediateVertex), v);
    }
    Platform::D3D9::AsRecording(RI::GRC::GetDevice())->ClearRecords();
  }
  state.counters["vertices/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kQuadsPerFrame * 6, benchmark::Counter::kIsRate);
}

BENCHMARK(Batched)->Unit(benchmark::kMillisecond);
BENCHMARK(OneDrawPerQuad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
