#pragma once

// Which processor each thread of a threaded back end is pinned to, from the
// processor topology: the device thread to the first processor of core 0, the
// constructing (scene) thread to the first of core 1, worker i to the first
// of core i + 1. Only the first C topology entries are searched, C being the
// number of physical cores; -1 means "not found, leave the thread alone".

#include <vector>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

struct ProcessorTopology;

struct ThreadPinning {
  int constructingThread = -1;
  int deviceThread = -1;
  std::vector<int> workers;
};

ThreadPinning ComputeThreadPinning(const ProcessorTopology& topology, int workerCount);

// Pins the calling thread when the processor is 0 or more (best effort).
void PinCurrentThread(int processor);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
