#include "src/Dw/Threading/DeviceThread.h"

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/DeviceCpuClock.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"
#include "platform/Kernel/ThreadClock.h"
#include "src/Dw/Device/DeviceCommands.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

DeviceThread::DeviceThread(Platform::D3D9::IDirect3DDevice9* device)
    : device_(device),
      workEvent_(Platform::CreateEvent(false, false)),
      doneEvent_(Platform::CreateEvent(true, true)),
      recording_(&listA_),
      pad_{},
      executing_(&listB_) {
  listA_.reserve(kReservedCommands);
  listB_.reserve(kReservedCommands);
}

DeviceThread::~DeviceThread() {
  Stop();
  Platform::CloseHandle(workEvent_);
  Platform::CloseHandle(doneEvent_);
}

bool DeviceThread::Start(int processor) {
  thread_.Bind(Common::BoundCall::Member<&DeviceThread::Run>(this));
  Common::ThreadParameters parameters;  // "UlkaThread", 64 KiB, the caller's priority
  if (!thread_.Start(parameters)) return false;
  if (processor >= 0 && processor < 64)
    Platform::SetThreadAffinityMask(thread_.GetHandle(), std::uintptr_t{1} << processor);
  return true;
}

void DeviceThread::Stop() {
  if (thread_.HasThread()) {
    stop_.store(1, std::memory_order_seq_cst);
    Platform::SetEvent(workEvent_);
    thread_.Join();
  }
  DiscardLists();
}

void DeviceThread::Run() {
  while (stop_.load(std::memory_order_seq_cst) == 0) {
    Platform::WaitForSingleObject(workEvent_, Platform::INFINITE);
    // Two clock reads a batch: the thread's CPU time and its device share.
    const std::uint64_t cpuAtStart = Platform::GetThreadCpuNanoseconds();
    const std::uint64_t deviceAtStart = Platform::D3D9::DeviceCpuNsOfThisThread();
    for (Commands::DeviceCommand* command : *executing_) command->Execute(device_);
    // The storage is kept for the next batch: frames are alike in size.
    executing_->clear();
    // Between batches this thread does not call the device: a device that
    // keeps per-thread state for the thread that drew last hands it back, so
    // the threads that load and present meanwhile do not wait for the next
    // batch.
    Platform::D3D9::LeaveDevice(device_);
    const std::uint64_t cpuAtEnd = Platform::GetThreadCpuNanoseconds();
    if (cpuAtEnd >= cpuAtStart) cpuNs_.fetch_add(cpuAtEnd - cpuAtStart, std::memory_order_relaxed);
    deviceCpuNs_.fetch_add(Platform::D3D9::DeviceCpuNsOfThisThread() - deviceAtStart,
                           std::memory_order_relaxed);
    batches_.fetch_add(1, std::memory_order_release);
    Platform::SetEvent(doneEvent_);
  }
}

void DeviceThread::WaitDone() {
  Platform::WaitForSingleObject(doneEvent_, Platform::INFINITE);
}

void DeviceThread::HandOver() {
  if (executing_ == &listB_) {
    executing_ = &listA_;
    recording_ = &listB_;
  } else {
    executing_ = &listB_;
    recording_ = &listA_;
  }
  Platform::ResetEvent(doneEvent_);
  Platform::SetEvent(workEvent_);
}

void DeviceThread::DiscardLists() {
  CommandList().swap(listA_);
  CommandList().swap(listB_);
  listA_.reserve(kReservedCommands);
  listB_.reserve(kReservedCommands);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
