#include "src/Dw/Threading/ThreadPinning.h"

#include <cstdint>

#include "platform/Kernel/KernelThread.h"
#include "src/Dw/Threading/ProcessorTopology.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {

int FindProcessor(const ProcessorTopology& topology, std::uint32_t value) {
  std::uint32_t searched = topology.physicalCoreCount;
  if (searched > static_cast<std::uint32_t>(ProcessorTopology::kTableSize))
    searched = ProcessorTopology::kTableSize;
  for (std::uint32_t k = 0; k < searched; ++k)
    if (topology.table[k] == value) return static_cast<int>(k);
  return -1;
}

}  // namespace

ThreadPinning ComputeThreadPinning(const ProcessorTopology& topology, int workerCount) {
  ThreadPinning pinning;
  pinning.deviceThread = FindProcessor(topology, 0);
  pinning.constructingThread = FindProcessor(topology, 1);
  for (int i = 0; i < workerCount; ++i)
    pinning.workers.push_back(FindProcessor(topology, static_cast<std::uint32_t>(i + 1)));
  return pinning;
}

void PinCurrentThread(int processor) {
  if (processor >= 0 && processor < 64)
    Platform::SetThreadAffinityMask(Platform::GetCurrentThread(), std::uintptr_t{1} << processor);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
