#pragma once

#include "src/Memory/IModule.h"

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;

// Where the leak report's text goes: the heading and then one call per line.
// Without a sink the text goes to the debugger output. The sink runs under
// the reported space's lock, so it must not allocate from that space.
using LeakReportSink = void (*)(const char* text, void* context);
void SetLeakReportSink(LeakReportSink sink, void* context);

// The leak-report switch: on from the start.
void SetLeakReportEnabled(bool on);
bool IsLeakReportEnabled();

// When the space has live blocks and the switch is on: "Ulka Memory Leak\n"
// and one line "Leak : 0x%08x %10d bytes : Tag %s\n" per block in use.
void LeakReport(MemorySpace* space);

// Walks the blocks of a plain space: the live list of a system heap (all in
// use), or a fixed region from its first block to the end marker, free blocks
// included. The space must not change during the walk (hold its lock or keep
// other threads away).
class MemoryBlockIterator {
 public:
  explicit MemoryBlockIterator(MemorySpace* space) : space_(space) {}
  bool First();
  bool Next();
  const BlockInfo& Current() const { return current_; }

 private:
  bool Load(const void* position);

  MemorySpace* space_;
  const void* position_ = nullptr;
  BlockInfo current_;
};

}  // namespace YORB::Ulka::Engine::Memory
