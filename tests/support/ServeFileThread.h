#pragma once

// Serving the file thread on the test's own thread, for tests, fuzz targets
// and benchmarks that read through the resource module without starting it.

#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"

namespace ResourceTest {

// Serves the file thread's queues on the calling thread and settles the
// module (and whatever `settle` also updates, such as a sheet module) until a
// round serves nothing and no read waits for delivery, at most `rounds` rounds.
template <class Settle>
void ServeUntilSettled(Component::Resource::FileThread& thread,
                       Component::Resource::ResourceModule& resources, int rounds, Settle&& settle) {
  for (int round = 0; round < rounds; ++round) {
    bool served = false;
    while (thread.GetPriorityQueue().GetCount() + thread.GetNormalQueue().GetCount() > 0) {
      thread.Execute();
      served = true;
    }
    resources.Update();
    settle();
    if (!served && resources.GetReadDoneQueue().GetCount() == 0) break;
  }
}

inline void ServeUntilSettled(Component::Resource::FileThread& thread,
                              Component::Resource::ResourceModule& resources, int rounds) {
  ServeUntilSettled(thread, resources, rounds, [] {});
}

}  // namespace ResourceTest
