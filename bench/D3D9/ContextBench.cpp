// What the drawing device pays to be sure its GL context is current, which it
// does on entry to every call that reaches GL: asking EGL
// (eglGetCurrentContext, which goes through libglvnd and calls getpid each
// time) against GlContext's per-thread memory of the context it made current;
// and a draw call of no primitives on each device, which does nothing but the
// recording and the entry.

#include <EGL/egl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DeviceFrames.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"

namespace {

using namespace Platform::D3D9;

std::unique_ptr<GlContext> CurrentContext(benchmark::State& state) {
  std::string reason;
  std::unique_ptr<GlContext> context = GlContext::Create(&reason);
  if (!context) state.SkipWithError(("no OpenGL through EGL: " + reason).c_str());
  return context;
}

void BM_AskEglForTheCurrentContext(benchmark::State& state) {
  const std::unique_ptr<GlContext> context = CurrentContext(state);
  if (!context) return;
  for (auto _ : state) benchmark::DoNotOptimize(eglGetCurrentContext());
}
BENCHMARK(BM_AskEglForTheCurrentContext);

void BM_MakeCurrentWhenCurrent(benchmark::State& state) {
  const std::unique_ptr<GlContext> context = CurrentContext(state);
  if (!context) return;
  for (auto _ : state) benchmark::DoNotOptimize(context->MakeCurrent());
}
BENCHMARK(BM_MakeCurrentWhenCurrent);

// Arg 0: the recording device; 1: the drawing device.
void BM_EmptyDrawCall(benchmark::State& state) {
  const bool drawing = state.range(0) != 0;
  std::string reason;
  if (drawing && !GlDrawingAvailable(&reason)) {
    state.SkipWithError(("no OpenGL through EGL: " + reason).c_str());
    return;
  }
  Bench::Scene scene(drawing, 64, 64);
  if (!scene.device) {
    state.SkipWithError("device creation failed");
    return;
  }
  RecordingDevice* recording = AsRecording(scene.device);
  if (recording == nullptr) recording = static_cast<GlDevice*>(scene.device)->Inner();
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0));
    if (recording != nullptr) recording->ClearRecords();  // the recording device keeps every draw
  }
  state.SetLabel(drawing ? "drawing" : "recording");
}
BENCHMARK(BM_EmptyDrawCall)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
