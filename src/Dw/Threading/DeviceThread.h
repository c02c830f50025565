#pragma once

// The thread that runs the recorded device commands of the previous frame
// while the scene thread records the next one. The recording list belongs to
// the scene thread and the executing list to the device thread; they change
// hands only in HandOver, while the device thread is idle.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/Kernel/Handle.h"
#include "src/Common/EngineThread.h"
#include "src/Memory/Object.h"

namespace Platform::D3D9 {
class IDirect3DDevice9;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace Commands {
class DeviceCommand;
}

class DeviceThread {
 public:
  using CommandList =
      std::vector<Commands::DeviceCommand*, Memory::EngineAllocator<Commands::DeviceCommand*>>;
  static constexpr std::size_t kReservedCommands = 10000;

  explicit DeviceThread(Platform::D3D9::IDirect3DDevice9* device);
  // Stops the thread when it still runs.
  ~DeviceThread();
  DeviceThread(const DeviceThread&) = delete;
  DeviceThread& operator=(const DeviceThread&) = delete;

  // Starts the thread ("UlkaThread", the caller's priority) and pins it to
  // the processor when it is 0 or more. False when no thread could start.
  bool Start(int processor);
  // Asks the thread to end, wakes it and waits for it; the lists are emptied.
  void Stop();

  // Scene thread: appends to the recording list.
  void Record(Commands::DeviceCommand* command) { recording_->push_back(command); }
  // Scene thread: waits until the last handed-over batch has executed.
  void WaitDone();
  // Scene thread, device thread idle: the recording list becomes the
  // executing one and the thread is woken to run it.
  void HandOver();
  // Scene thread, device thread idle: drops everything recorded.
  void DiscardLists();

  std::size_t RecordedCount() const { return recording_->size(); }
  std::uint32_t GetThreadId() const { return thread_.GetThreadId(); }
  std::uint64_t ExecutedBatches() const { return batches_.load(std::memory_order_acquire); }
  // The thread's CPU time in the batches it ran so far, and of it the time
  // spent in the device's GL work (DeviceCpuNsOfThisThread), in nanoseconds;
  // each reading is the sum up to the last finished batch.
  std::uint64_t ExecutedCpuNs() const { return cpuNs_.load(std::memory_order_acquire); }
  std::uint64_t ExecutedDeviceCpuNs() const { return deviceCpuNs_.load(std::memory_order_acquire); }

 private:
  void Run();

  // Recording side.
  Platform::D3D9::IDirect3DDevice9* device_;
  Common::EngineThread thread_;
  Platform::HANDLE workEvent_;  // auto-reset
  Platform::HANDLE doneEvent_;  // manual-reset, set while idle
  CommandList listA_;
  CommandList* recording_;
  // Keeps the executing side on other cache lines than the recording side.
  [[maybe_unused]] char pad_[128];
  // Executing side.
  CommandList listB_;
  CommandList* executing_;
  std::atomic<std::int32_t> stop_{0};
  std::atomic<std::uint64_t> batches_{0};
  std::atomic<std::uint64_t> cpuNs_{0};
  std::atomic<std::uint64_t> deviceCpuNs_{0};
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
