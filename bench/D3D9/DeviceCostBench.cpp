// The drawing device's own cost: the frames of DeviceBench.cpp on the
// recording device and on the drawing device, with the GL stand-in
// (tests/platform/D3D9/GlCalls/GlStub.cpp) in place of libOpenGL and libEGL.
// The stand-in does no GL work, so the drawing device's time here is its own
// code (the recording device it is built on included) and nothing inside a
// GL driver; per draw it is compared with the recording device's.
//
// Why a stand-in rather than the real driver with its share subtracted: with
// Mesa's software rasteriser the driver is about 99 % of the drawing device's
// thread time (40 ms of a 1,000-draw frame against well under 1 ms of the
// device's own), so a sampled split by shared object leaves the device's part
// within the noise of the driver's. The stand-in also counts the GL calls a
// frame makes (gl_calls_per_draw), the work a real driver would be handed.

#include <benchmark/benchmark.h>

#include "../../tests/platform/D3D9/GlCalls/GlStub.h"
#include "DeviceFrames.h"
#include "platform/D3D9/GlDevice.h"

namespace {

using namespace Platform::D3D9;

constexpr int kDraws = 1000;

// Arg 0: the recording device; 1: the drawing device on the stand-in.
void BM_MeshFrameOwnCost(benchmark::State& state) {
  const bool drawing = state.range(0) != 0;
  Bench::MeshFrame frame(drawing);
  if (!frame.device) {
    state.SkipWithError("device creation failed");
    return;
  }
  frame.Draws(kDraws);  // programs made, textures and buffers uploaded
  GlStub::ResetCalls();
  for (auto _ : state) frame.Draws(kDraws);
  // Per draw: the CPU time divided by 1,000 (items_per_second inverted).
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.SetLabel(drawing ? "drawing (GL stand-in)" : "recording");
  if (drawing)
    state.counters["gl_calls_per_draw"] =
        static_cast<double>(GlStub::GlCallCount()) / static_cast<double>(state.iterations() * kDraws);
}
BENCHMARK(BM_MeshFrameOwnCost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The empty frame of the program (clear, one overlay quad, present) at its
// back-buffer size: goal under 1 ms outside the GL driver.
void BM_EmptyFrameOwnCost(benchmark::State& state) {
  const bool drawing = state.range(0) != 0;
  Bench::Scene scene(drawing, 1280, 720);
  if (!scene.device) {
    state.SkipWithError("device creation failed");
    return;
  }
  scene.Frame(1);
  GlStub::ResetCalls();
  for (auto _ : state) {
    scene.Frame(1);
    if (RecordingDevice* recording = AsRecording(scene.device)) recording->ClearRecords();
  }
  state.SetLabel(drawing ? "drawing (GL stand-in)" : "recording");
  if (drawing)
    state.counters["gl_calls_per_frame"] =
        static_cast<double>(GlStub::GlCallCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrameOwnCost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
