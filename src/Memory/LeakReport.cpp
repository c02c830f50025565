#include "src/Memory/LeakReport.h"

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "platform/Kernel/Debug.h"
#include "src/Memory/ComplexLink.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/SystemHeap.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

struct ReportState {
  std::atomic<bool> enabled{true};
  LeakReportSink sink = nullptr;
  void* context = nullptr;
};

ReportState& State() {
  static ReportState state;
  return state;
}

void Emit(const char* text) {
  ReportState& state = State();
  if (state.sink != nullptr) {
    state.sink(text, state.context);
  } else {
    Platform::OutputDebugStringA(text);
  }
}

}  // namespace

void SetLeakReportSink(LeakReportSink sink, void* context) {
  State().sink = sink;
  State().context = context;
}

void SetLeakReportEnabled(bool on) {
  State().enabled.store(on, std::memory_order_relaxed);
}

bool IsLeakReportEnabled() {
  return State().enabled.load(std::memory_order_relaxed);
}

void LeakReport(MemorySpace* space) {
  if (space == nullptr || !IsLeakReportEnabled() || !space->HasLiveBlocks()) return;
  space->Lock();
  Emit("Ulka Memory Leak\n");
  MemoryBlockIterator it(space);
  for (bool more = it.First(); more; more = it.Next()) {
    const BlockInfo& block = it.Current();
    if (!block.used) continue;
    char line[512];
    // Addresses are 64-bit here: at least eight digits, more when needed.
    std::snprintf(line, sizeof line, "Leak : 0x%08" PRIxPTR " %10zu bytes : Tag %s\n",
                  reinterpret_cast<std::uintptr_t>(block.address), block.size,
                  block.category != nullptr ? block.category : "(null)");
    Emit(line);
  }
  space->Unlock();
}

bool MemoryBlockIterator::Load(const void* position) {
  position_ = position;
  current_ = BlockInfo{};
  if (position == nullptr) return false;
  if (space_->Kind() == 0) {
    const auto* header = static_cast<const SystemHeap::BlockHeader*>(position);
    void* data = SystemHeap::DataOf(header);
    current_.address = data;
    current_.size = header->size;
    current_.used = true;
    current_.category = SystemHeap::TrailerOf(data)->category;
  } else {
    const auto* header = static_cast<const ComplexLink::BlockHeader*>(position);
    current_.address = ComplexLink::DataOf(header);
    current_.size = header->size;
    current_.used = ComplexLink::IsUsed(header);
    current_.category = current_.used ? header->category : nullptr;
  }
  return true;
}

bool MemoryBlockIterator::First() {
  if (space_ == nullptr) return false;
  // Blocks that threads keep cached are free to the walk's reader.
  space_->ReturnCachedBlocksIfIdle();
  IModule* module = space_->Module()->Self();
  if (space_->Kind() == 0) return Load(static_cast<SystemHeap*>(module)->FirstLive());
  return Load(static_cast<ComplexLink*>(module)->FirstBlock());
}

bool MemoryBlockIterator::Next() {
  if (space_ == nullptr || position_ == nullptr) return false;
  IModule* module = space_->Module()->Self();
  if (space_->Kind() == 0) {
    return Load(
        static_cast<SystemHeap*>(module)->NextLive(static_cast<const SystemHeap::BlockHeader*>(position_)));
  }
  return Load(
      static_cast<ComplexLink*>(module)->NextBlock(static_cast<const ComplexLink::BlockHeader*>(position_)));
}

}  // namespace YORB::Ulka::Engine::Memory
