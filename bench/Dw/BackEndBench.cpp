// Device commands per second through the immediate back end (each call goes
// to the device on the calling thread) against the deferred back end (each
// call is recorded in the frame arena and executed by the device thread one
// frame later), on the stand-in device. A frame is a fixed mix of state
// changes, shader constants and draws followed by Present and EndFrame.
//
// "pipeline" counts the scene thread's whole frame, waits for the device
// thread included; "record_only" counts only the recording calls. Rates are
// per wall-clock second.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/ImmediateRenderDevice.h"
#include "src/Dw/Threading/ThreadedRenderDevice.h"

namespace {

using namespace Platform::D3D9;
using YORB::Ulka::Engine::Dw::RenderInterface::DeferredRenderDevice;
using YORB::Ulka::Engine::Dw::RenderInterface::ImmediateRenderDevice;
using YORB::Ulka::Engine::Dw::RenderInterface::IRenderDevice;

constexpr int kCommandsPerGroup = 6;

struct Device {
  Device() {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = 1;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &pp, &device);
    device->GetSwapChain(0, &chain);
  }
  ~Device() {
    chain->Release();
    device->Release();
    d3d->Release();
  }
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSwapChain9* chain = nullptr;
};

// One group of six commands: two states, two constant blocks, two draws.
void RecordGroup(IRenderDevice& be, int i) {
  static const float constants[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  be.SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(i & 255));
  be.SetSamplerState(0, D3DSAMP_ADDRESSU, 1 + (i & 1));
  be.SetVertexShaderConstantF(static_cast<UINT>(i & 63), 4, constants);
  be.SetPixelShaderConstantF(0, 2, constants);
  be.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
  be.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
}

template <bool kDeferred, bool kRecordOnly>
void BM_Commands(benchmark::State& state) {
  Device d;
  std::unique_ptr<IRenderDevice> be;
  if constexpr (kDeferred)
    be = std::make_unique<DeferredRenderDevice>(d.device, false);
  else
    be = std::make_unique<ImmediateRenderDevice>(d.device);
  const int groups = static_cast<int>(state.range(0)) / kCommandsPerGroup;
  for (auto _ : state) {
    for (int i = 0; i < groups; ++i) RecordGroup(*be, i);
    if constexpr (kRecordOnly) state.PauseTiming();
    be->Present(d.chain);
    be->EndFrame();
    if constexpr (kRecordOnly) {
      // Let the device thread finish this frame outside the timing, so the
      // next frame's recording does not share the machine with it.
      be->Present(d.chain);
      AsRecording(d.device)->ClearRecords();
      state.ResumeTiming();
    } else {
      AsRecording(d.device)->ClearRecords();  // under the device's lock: safe while it runs
    }
  }
  state.SetItemsProcessed(state.iterations() * groups * kCommandsPerGroup);
}

BENCHMARK_TEMPLATE(BM_Commands, false, false)
    ->Name("Immediate/pipeline")
    ->Arg(6000)
    ->Arg(60000)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Commands, true, false)->Name("Deferred/pipeline")->Arg(6000)->Arg(60000)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Commands, true, true)
    ->Name("Deferred/record_only")
    ->Arg(6000)
    ->Arg(60000)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
