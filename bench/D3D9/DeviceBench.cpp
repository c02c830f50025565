// Draw calls per second of the drawing device (OpenGL through EGL) against
// the recording device, on the same frame script: per draw a render state,
// a sampler state, a texture, vertex constants and a small textured quad from
// a vertex buffer, then Present. The difference is the price of translating
// and mapping the calls to GL (plus the software rasteriser's work for tiny
// quads). The drawing device also reports how many GL state changes its
// cache filtered out.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/D3D9/RecordingDirect3D9.h"

#include "DeviceFrames.h"

namespace {

using namespace Platform::D3D9;
using Bench::MeshFrame;
using Bench::Scene;

void BM_DrawCalls(benchmark::State& state) {
  const bool drawing = state.range(0) != 0;
  std::string reason;
  if (drawing && !GlDrawingAvailable(&reason)) {
    state.SkipWithError(("no OpenGL through EGL: " + reason).c_str());
    return;
  }
  Scene scene(drawing);
  if (!scene.device) {
    state.SkipWithError("device creation failed");
    return;
  }
  const int draws = static_cast<int>(state.range(1));
  for (auto _ : state) scene.Frame(draws);
  state.SetItemsProcessed(state.iterations() * draws);
  state.SetLabel(drawing ? "drawing (GL)" : "recording");
  if (GlDevice* gl = AsDrawing(scene.device)) {
    state.counters["gl_state_changes"] = static_cast<double>(gl->StateChangesApplied());
    state.counters["gl_changes_filtered"] = static_cast<double>(gl->StateChangesFiltered());
  }
}
BENCHMARK(BM_DrawCalls)->ArgsProduct({{0, 1}, {100, 1000}})->Unit(benchmark::kMillisecond);

void BM_MeshFrame(benchmark::State& state) {
  const bool drawing = state.range(0) != 0;
  std::string reason;
  if (drawing && !GlDrawingAvailable(&reason)) {
    state.SkipWithError(("no OpenGL through EGL: " + reason).c_str());
    return;
  }
  MeshFrame frame(drawing);
  if (!frame.device) {
    state.SkipWithError("device creation failed");
    return;
  }
  constexpr int kDraws = 1000;
  for (auto _ : state) frame.Draws(kDraws);
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.SetLabel(drawing ? "drawing (GL)" : "recording");
  if (GlDevice* gl = AsDrawing(frame.device)) {
    state.counters["drawn"] = static_cast<double>(gl->DrawnCount());
    state.counters["gl_state_changes"] = static_cast<double>(gl->StateChangesApplied());
    state.counters["gl_changes_filtered"] = static_cast<double>(gl->StateChangesFiltered());
  }
}
BENCHMARK(BM_MeshFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An empty frame of the program: clear, one overlay quad, present, at the
// program's back-buffer size.
void BM_EmptyFrame(benchmark::State& state) {
  const bool drawing = state.range(0) != 0;
  std::string reason;
  if (drawing && !GlDrawingAvailable(&reason)) {
    state.SkipWithError(("no OpenGL through EGL: " + reason).c_str());
    return;
  }
  Scene scene(drawing, 1280, 720);
  if (!scene.device) {
    state.SkipWithError("device creation failed");
    return;
  }
  for (auto _ : state) {
    scene.Frame(1);
    if (RecordingDevice* recording = AsRecording(scene.device)) recording->ClearRecords();
  }
  state.SetLabel(drawing ? "drawing (GL)" : "recording");
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
