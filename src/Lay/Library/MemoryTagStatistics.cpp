#include "src/Lay/Library/MemoryTagStatistics.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "src/Memory/LeakReport.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

const char* const kKnownTags[kKnownTagCount] = {
    "- Not Categorized -",
    "Ulka.Engine.Lay",
    "Ulka.Engine.Lay.API",
    "Ulka.Engine.Lay.Mem.Space",
    "Ulka.Engine.Lay.Common.STL",
    "Ulka.Engine.Lay.Common.DArray",
    "Ulka.Engine.Lay.Common.PtrMap",
    "Ulka.Engine.Lay.Common.Chrono",
    "Ulka.Engine.Lay.Common.Stats",
    "Ulka.Engine.Lay.Common.QTree",
    "Ulka.Engine.Lay.Common.Iter",
    "Ulka.Engine.Lay.Common.etc",
    "Ulka.Engine.Lay.Layout.World",
    "Ulka.Engine.Lay.Layout.Layout",
    "Ulka.Engine.Lay.Layout.Block",
    "Ulka.Engine.Lay.Layout.BaseObj",
    "Ulka.Engine.Lay.Layout.InstObj",
    "Ulka.Engine.Lay.Layout.InstProp",
    "Ulka.Engine.Lay.Layout.InstAct",
    "Ulka.Engine.Lay.Layout.UnitInfo",
    "Ulka.Engine.Lay.Layout.ShrFldr",
    "Ulka.Engine.Lay.Layout.DrawEnv",
    "Ulka.Engine.Lay.Layout.EnvInfo",
    "Ulka.Engine.Lay.Layout.etc",
    "Ulka.Engine.Lay.Factory.BaseObjCtr",
    "Ulka.Engine.Lay.Factory.etc",
    "Ulka.Engine.Lay.Disp",
    "Ulka.Engine.Lay.Extrn.Cut",
    "Ulka.Engine.Lay.Extrn.Dramo",
    "Ulka.Engine.Lay.Extrn.Sd",
    "Ulka.Engine.Lay.Extrn.Vfx",
    "Ulka.Engine.Lay.Extrn.Dw",
    "Ulka.Engine.Lay.Resrc.ResNode",
    "Ulka.Engine.Lay.Resrc.Common",
    "Ulka.Engine.Lay.Resrc.BgPlate",
    "Ulka.Engine.Lay.Resrc.BgObj",
    "Ulka.Engine.Lay.Resrc.Physics",
    "Ulka.Engine.Lay.Resrc.Texture",
    "Ulka.Engine.Lay.Resrc.Prt",
    "Ulka.Engine.Lay.Resrc.Effect",
    "Ulka.Engine.Lay.Resrc.Scheduler",
    "Ulka.Engine.Lay.Resrc.Sound",
    "Ulka.Engine.Lay.Resrc.LayTool",
};

struct MemoryTagStatistics {
  static constexpr std::size_t kEntryCapacity = 128;
  std::uint32_t allocations = 0;
  std::uint32_t frees = 0;
  std::uint32_t reallocations = 0;
  std::uint32_t bytes = 0;
  MemoryTagEntry entries[kEntryCapacity];
  std::uint8_t entryCount = 0;
  std::mutex lock;

  void AddTagEntry(const char* text) {
    if (entryCount >= kEntryCapacity) return;
    SetTagText(entries[entryCount], text);
    ++entryCount;
  }
  static void SetTagText(MemoryTagEntry& entry, const char* text) {
    std::memset(entry.text, 0, sizeof entry.text);
    if (text != nullptr) std::strncpy(entry.text, text, MemoryTagEntry::kTextSize - 1);
  }
  MemoryTagEntry& FindOrUncategorized(const char* tag) {
    const char* text = tag != nullptr ? tag : "";
    for (std::size_t i = 1; i < entryCount; ++i)
      if (std::strcmp(entries[i].text, text) == 0) return entries[i];
    return entries[0];
  }
  static void RecordUsage(MemoryTagEntry& entry, std::size_t size, bool allocate) {
    const auto bytes = static_cast<std::uint32_t>(size);
    if (allocate) {
      entry.bytes += bytes;
      ++entry.allocations;
      entry.peakBytes = std::max(entry.peakBytes, entry.bytes);
    } else {
      ++entry.frees;
      entry.bytes -= bytes;
    }
  }
};

namespace {
std::atomic<MemoryTagStatistics*> gStatistics{nullptr};
}

bool CreateMemoryTagStatistics() {
  DestroyMemoryTagStatistics();
  auto* table = new (std::nothrow) MemoryTagStatistics();
  if (table == nullptr) return false;
  for (const char* tag : kKnownTags) table->AddTagEntry(tag);
  gStatistics.store(table, std::memory_order_release);
  return true;
}

void DestroyMemoryTagStatistics() {
  delete gStatistics.exchange(nullptr, std::memory_order_acq_rel);
}

MemoryTagStatistics* GetMemoryTagStatistics() {
  return gStatistics.load(std::memory_order_acquire);
}
bool HasMemoryTagStatistics() {
  return GetMemoryTagStatistics() != nullptr;
}

void InstallMemoryHooks(Memory::MemorySpace* space) {
  if (space != nullptr) space->SetHooks(&OnLayoutAllocation, &OnLayoutFree, &OnLayoutReallocation);
}

void OnLayoutAllocation(std::size_t size, const char* tag) {
  MemoryTagStatistics* table = GetMemoryTagStatistics();
  if (table == nullptr) return;
  std::lock_guard<std::mutex> guard(table->lock);
  ++table->allocations;
  table->bytes += static_cast<std::uint32_t>(size);
  MemoryTagStatistics::RecordUsage(table->FindOrUncategorized(tag), size, true);
}

void OnLayoutFree(std::size_t size, const char* tag) {
  MemoryTagStatistics* table = GetMemoryTagStatistics();
  if (table == nullptr) return;
  std::lock_guard<std::mutex> guard(table->lock);
  ++table->frees;
  table->bytes -= static_cast<std::uint32_t>(size);
  MemoryTagStatistics::RecordUsage(table->FindOrUncategorized(tag), size, false);
}

void OnLayoutReallocation(std::size_t oldSize, std::size_t newSize, const char* tag) {
  MemoryTagStatistics* table = GetMemoryTagStatistics();
  if (table == nullptr) return;
  std::lock_guard<std::mutex> guard(table->lock);
  ++table->reallocations;
  table->bytes += static_cast<std::uint32_t>(newSize) - static_cast<std::uint32_t>(oldSize);
  MemoryTagEntry& entry = table->FindOrUncategorized(tag);
  MemoryTagStatistics::RecordUsage(entry, oldSize, false);
  MemoryTagStatistics::RecordUsage(entry, newSize, true);
}

bool ReadMemoryTagTotals(MemoryTagTotals& out) {
  MemoryTagStatistics* table = GetMemoryTagStatistics();
  if (table == nullptr) return false;
  std::lock_guard<std::mutex> guard(table->lock);
  out.allocations = table->allocations;
  out.frees = table->frees;
  out.reallocations = table->reallocations;
  out.bytes = static_cast<std::int32_t>(table->bytes);
  return true;
}

bool ReadMemoryTagEntry(const char* tag, MemoryTagEntry& out) {
  MemoryTagStatistics* table = GetMemoryTagStatistics();
  if (table == nullptr) return false;
  std::lock_guard<std::mutex> guard(table->lock);
  out = table->FindOrUncategorized(tag);
  return true;
}

std::size_t GetMemoryTagEntryCount() {
  MemoryTagStatistics* table = GetMemoryTagStatistics();
  return table == nullptr ? 0 : table->entryCount;
}

void LeakReport(Memory::MemorySpace* space, DebugLines* lines) {
  DebugLines local;
  DebugLines& out = lines != nullptr ? *lines : local;
  out.emplace_back("===Lay Memory Remain Check...");
  if (space == nullptr) return;
  space->Lock();
  Memory::MemoryBlockIterator it(space);
  for (bool more = it.First(); more; more = it.Next()) {
    const Memory::BlockInfo& block = it.Current();
    if (!block.used) continue;
    const auto* begin = static_cast<const std::uint8_t*>(block.address);
    AppendLine(out, "InUse %s-%s %zu bytes : Tag %s", PointerText(begin).c_str(),
               PointerText(begin + block.size).c_str(), block.size,
               block.category != nullptr ? block.category : "");
  }
  space->Unlock();
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
