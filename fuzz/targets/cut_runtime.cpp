// A cut's data (the input) played by the cut manager actor through the cut
// scene player, frame after frame: the cut is asked for, its file read,
// its blocks scheduled and run for up to kFrames frames (the pending reads
// complete every third frame), a skip half way, and the actor destroyed at
// the end with whatever the cut still holds.

#include <cstddef>
#include <cstdint>

#include "tests/Application/Scene/Cut/Control/CutManagerHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Application::Scene::Cut::Scheduler::CutManagerHarness;
  constexpr int kFrames = 240;
  constexpr const char* kName = "fzz0l000";
  if (size > 1u << 18) return 0;
  Harness h;
  h.AddCut(kName, Bytes(data, data + size));
  h.Request(CutRequest::ForName(kName));
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame % 3 == 0) h.files.Complete();
    if (frame == kFrames / 2) h.Skip(0);
    h.Frame();
  }
  return 0;
}
