#include "src/Vfx/Common/Memory/VfxMemory.h"

#include <atomic>
#include <cstdlib>

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

namespace {

void* RuntimeAllocate(std::size_t size, std::int32_t, std::uint32_t alignment, const char*, const char*,
                      std::int32_t) {
  // malloc already gives 16-byte blocks on this platform; larger alignments
  // need the aligned form (whose size must be a multiple of the alignment).
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size == 0 ? 1 : size);
  if ((alignment & (alignment - 1)) != 0) return nullptr;
  const std::size_t rounded = (size + alignment - 1) & ~(static_cast<std::size_t>(alignment) - 1);
  return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}
void RuntimeFree(void* block) {
  std::free(block);
}
std::uint32_t RuntimeSize(void*) {
  return 0;
}
void RuntimeHook(std::uint8_t) {}

// The callbacks are read on the effect threads; installation happens once at
// start-up, but atomics keep a late install well defined.
std::atomic<VfxAllocateCallback> gAllocate{nullptr};
std::atomic<VfxFreeCallback> gFree{nullptr};
std::atomic<VfxSizeCallback> gSize{nullptr};
std::atomic<VfxHookCallback> gHook{nullptr};
std::atomic<std::uint8_t> lastMemoryCategory{0};
std::atomic<std::uint32_t> gInstallCount{0};

std::atomic<bool> gStatisticsOn{false};
VfxMemoryStatistics gStatistics{};
VfxTemporalBuffer gTemporal{nullptr, 0};

void InstallDefaultsOnce() {
  VfxAllocateCallback expected = nullptr;
  if (gAllocate.load(std::memory_order_acquire) != nullptr) return;
  // Free, size and hook first, so that a thread that sees the allocator also
  // sees the matching free.
  gFree.store(&RuntimeFree, std::memory_order_release);
  gSize.store(&RuntimeSize, std::memory_order_release);
  gHook.store(&RuntimeHook, std::memory_order_release);
  if (gAllocate.compare_exchange_strong(expected, &RuntimeAllocate, std::memory_order_acq_rel))
    gInstallCount.fetch_add(1, std::memory_order_acq_rel);
}

constexpr const char* kMustNames[] = {"Ulka.Engine.Vfx.Must", "Ulka.Engine.Vfx.MustFix",
                                      "Ulka.Engine.Vfx.MustTemporary", "Ulka.Engine.Vfx.Unhandled"};
constexpr const char* kCoreNames[] = {"Ulka.Engine.Vfx.Instance",
                                      "Ulka.Engine.Vfx.Common",
                                      "Ulka.Engine.Vfx.Stl",
                                      "Ulka.Engine.Vfx.Vek",
                                      "Ulka.Engine.Vfx.BaseControl",
                                      "Ulka.Engine.Vfx.VekControl",
                                      "Ulka.Engine.Vfx.IntermediateResource",
                                      "Ulka.Engine.Vfx.ResourceLoader",
                                      "Ulka.Engine.Vfx.VfxResourceFormat",
                                      "Ulka.Engine.Vfx.VfxResourceModel"};
constexpr const char* kFrameworkNames[] = {
    "Ulka.Engine.Vfx.Framework.Ulka",     "Ulka.Engine.Vfx.Framework.Ulka.Vfx",
    "Ulka.Engine.Vfx.Framework.Ulka.Dw",  "Ulka.Engine.Vfx.Framework.Ulka.Cut",
    "Ulka.Engine.Vfx.Framework.Ulka.Lay", "Ulka.Engine.Vfx.Framework.Ulka.Fw"};
constexpr const char* kApplicationName = "Ulka.Engine.Vfx.Application";
constexpr const char* kUnknownName = "Ulka.Engine.Vfx.Unknown";

}  // namespace

void* VfxAllocate(std::size_t size, std::int32_t category, std::uint32_t alignment, const char* functionName,
                  const char* fileName, std::int32_t line) {
  VfxAllocateCallback allocate = gAllocate.load(std::memory_order_acquire);
  if (allocate == nullptr) {
    InstallDefaultsOnce();
    allocate = gAllocate.load(std::memory_order_acquire);
  }
  lastMemoryCategory.store(static_cast<std::uint8_t>(category & 0xFF), std::memory_order_relaxed);
  void* block = allocate(size, category, alignment, functionName, fileName, line);
  if (gStatisticsOn.load(std::memory_order_relaxed)) {
    if (block != nullptr) {
      const std::size_t mask = alignment == 0 ? 0 : static_cast<std::size_t>(alignment) - 1;
      ++gStatistics.liveBlocks;
      ++gStatistics.allocations;
      gStatistics.liveBytes += static_cast<std::uint32_t>((size + mask) & ~mask);
    } else {
      ++gStatistics.failedAllocations;
    }
  }
  return block;
}

void VfxFree(void* block) {
  if (gAllocate.load(std::memory_order_acquire) == nullptr) InstallDefaultsOnce();
  const VfxFreeCallback free = gFree.load(std::memory_order_acquire);
  // The size only feeds the statistics; the size callbacks have no other effect.
  if (!gStatisticsOn.load(std::memory_order_relaxed)) {
    free(block);
    return;
  }
  const std::uint32_t size = gSize.load(std::memory_order_acquire)(block);
  free(block);
  ++gStatistics.frees;
  --gStatistics.liveBlocks;
  if (size != 0)
    gStatistics.liveBytes -= size;
  else
    ++gStatistics.unknownSizeFrees;
}

void VfxSetAllocator(VfxAllocateCallback allocate, VfxFreeCallback free, VfxSizeCallback size,
                     VfxHookCallback hook) {
  gFree.store(free, std::memory_order_release);
  gSize.store(size, std::memory_order_release);
  gHook.store(hook, std::memory_order_release);
  gAllocate.store(allocate, std::memory_order_release);
  gInstallCount.fetch_add(1, std::memory_order_acq_rel);
}

bool VfxHasAllocator() {
  return gAllocate.load(std::memory_order_acquire) != nullptr;
}

std::uint32_t GetVfxAllocatorInstallCount() {
  return gInstallCount.load(std::memory_order_acquire);
}

const char* GetVfxMemoryCategoryName(std::int32_t category) {
  if (category >= kVfxCategoryMust && category <= kVfxCategoryUnhandled) return kMustNames[category];
  if (category >= kVfxCategoryInstance && category < kVfxCategoryInstance + 10)
    return kCoreNames[category - kVfxCategoryInstance];
  if (category >= kVfxCategoryFrameworkUlka && category <= kVfxCategoryFrameworkFw)
    return kFrameworkNames[category - kVfxCategoryFrameworkUlka];
  if (category >= kVfxCategoryApplicationFirst && category <= kVfxCategoryApplicationLast)
    return kApplicationName;
  return kUnknownName;
}

std::uint8_t GetLastVfxMemoryCategory() {
  return lastMemoryCategory.load(std::memory_order_relaxed);
}

void VfxStartMemoryStatistics() {
  gStatistics = VfxMemoryStatistics{};
  gStatisticsOn.store(true, std::memory_order_relaxed);
}

const VfxMemoryStatistics* VfxStopMemoryStatistics() {
  gStatisticsOn.store(false, std::memory_order_relaxed);
  return &gStatistics;
}

void VfxSetTemporalBuffer(void* base, std::uint32_t size) {
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  const std::uintptr_t aligned = (address + 15) & ~static_cast<std::uintptr_t>(15);
  const std::uintptr_t skipped = aligned - address;
  gTemporal.base = reinterpret_cast<void*>(aligned);
  gTemporal.size = skipped >= size ? 0 : size - static_cast<std::uint32_t>(skipped);
}

void VfxClearTemporalBuffer() {
  gTemporal = VfxTemporalBuffer{nullptr, 0};
}

const VfxTemporalBuffer* VfxGetTemporalBuffer() {
  return &gTemporal;
}

VfxTemporalBuffer* VfxCopyTemporalBuffer(VfxTemporalBuffer* out) {
  *out = gTemporal;
  return out;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
