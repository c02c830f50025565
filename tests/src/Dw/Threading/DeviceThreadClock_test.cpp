// The device thread's CPU time per batch: what its commands cost is counted
// once their batch has run, and a device without GL work adds nothing to the
// device share.

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/DeviceCpuClock.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/Kernel/ThreadClock.h"
#include "src/Dw/Device/DeviceCommands.h"
#include "src/Dw/Threading/DeviceThread.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

// A command that keeps the device thread busy for a while of its CPU time.
class SpinCommand final : public Commands::DeviceCommand {
 public:
  explicit SpinCommand(std::uint64_t nanoseconds) : nanoseconds_(nanoseconds) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override {
    const std::uint64_t until = Platform::GetThreadCpuNanoseconds() + nanoseconds_;
    volatile std::uint64_t sink = 0;
    while (Platform::GetThreadCpuNanoseconds() < until) sink = sink + 1;
    device->SetRenderState(Platform::D3D9::D3DRS_ZENABLE, 0);
  }

 private:
  std::uint64_t nanoseconds_;
};

TEST(DeviceThreadClock, EachBatchAddsItsCpuTimeAndTheRecordingDeviceNoDeviceShare) {
  Platform::D3D9::IDirect3D9* d3d = Platform::D3D9::Direct3DCreate9(Platform::D3D9::D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  Platform::D3D9::D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 8;
  pp.BackBufferHeight = 8;
  pp.BackBufferFormat = Platform::D3D9::D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = Platform::D3D9::D3DSWAPEFFECT_DISCARD;
  pp.Windowed = 1;
  Platform::D3D9::IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, Platform::D3D9::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), 0);
  {
    DeviceThread thread(device);
    ASSERT_TRUE(thread.Start(-1));
    EXPECT_EQ(thread.ExecutedCpuNs(), 0u);
    constexpr std::uint64_t kSpinNs = 20'000'000;
    SpinCommand first(kSpinNs), second(kSpinNs);
    thread.Record(&first);
    thread.Record(&second);
    thread.HandOver();
    thread.WaitDone();
    const std::uint64_t afterOne = thread.ExecutedCpuNs();
    EXPECT_GE(afterOne, 2 * kSpinNs);
    // An idle thread waits without CPU time: a later batch adds its own.
    SpinCommand third(kSpinNs);
    thread.Record(&third);
    thread.HandOver();
    thread.WaitDone();
    EXPECT_GE(thread.ExecutedCpuNs() - afterOne, kSpinNs);
    EXPECT_LT(thread.ExecutedCpuNs() - afterOne, 2 * kSpinNs) << "the first batch counted twice";
    EXPECT_EQ(thread.ExecutedDeviceCpuNs(), 0u) << "the recording device has no GL work";
    thread.Stop();
  }
  EXPECT_EQ(device->Release(), 0u);
  d3d->Release();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
