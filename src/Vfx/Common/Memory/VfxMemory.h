#pragma once

#include <cstddef>
#include <cstdint>

// The one allocation entry of the effects engine. Every block names an 8-bit
// memory category; the callbacks behind the entry are replaceable (the engine
// installs ones that allocate from its memory spaces). Until something is
// installed, the first VfxAllocate installs the runtime library's heap.

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

using VfxAllocateCallback = void* (*)(std::size_t size, std::int32_t category, std::uint32_t alignment,
                                      const char* functionName, const char* fileName, std::int32_t line);
using VfxFreeCallback = void (*)(void* block);
using VfxSizeCallback = std::uint32_t (*)(void* block);
using VfxHookCallback = void (*)(std::uint8_t flag);

// The categories the engine and its adapter name.
enum VfxMemoryCategory : std::int32_t {
  kVfxCategoryMust = 0,
  kVfxCategoryMustFix = 1,
  kVfxCategoryMustTemporary = 2,
  kVfxCategoryUnhandled = 3,
  kVfxCategoryInstance = 8,
  kVfxCategoryCommon = 9,
  kVfxCategoryStl = 10,
  kVfxCategoryVek = 11,
  kVfxCategoryBaseControl = 12,
  kVfxCategoryVekControl = 13,
  kVfxCategoryIntermediateResource = 14,
  kVfxCategoryResourceLoader = 15,
  kVfxCategoryVfxResourceFormat = 16,
  kVfxCategoryVfxResourceModel = 17,
  kVfxCategoryFrameworkUlka = 96,
  kVfxCategoryFrameworkVfx = 97,
  kVfxCategoryFrameworkDw = 98,
  kVfxCategoryFrameworkCut = 99,
  kVfxCategoryFrameworkLay = 100,
  kVfxCategoryFrameworkFw = 101,
  kVfxCategoryApplicationFirst = 128,
  kVfxCategoryApplicationLast = 191,
};

inline constexpr std::uint32_t kVfxDefaultAlignment = 16;

// Null when the callback cannot serve; the caller checks.
void* VfxAllocate(std::size_t size, std::int32_t category, std::uint32_t alignment = kVfxDefaultAlignment,
                  const char* functionName = nullptr, const char* fileName = nullptr, std::int32_t line = 0);
// Null is ignored by the default callbacks.
void VfxFree(void* block);

// Installs the four callbacks (none is checked).
void VfxSetAllocator(VfxAllocateCallback allocate, VfxFreeCallback free, VfxSizeCallback size,
                     VfxHookCallback hook);
bool VfxHasAllocator();
// Counts the installations (VfxSetAllocator and the defaults): each one
// constructs the process-wide memory map anew (GetVfxMemoryMap).
std::uint32_t GetVfxAllocatorInstallCount();

// Never null: ids without a name give "Ulka.Engine.Vfx.Unknown".
const char* GetVfxMemoryCategoryName(std::int32_t category);
// Low 8 bits of the category of the latest VfxAllocate.
std::uint8_t GetLastVfxMemoryCategory();

// Live blocks, live bytes, successful allocations, frees, failed allocations,
// frees of unknown size.
struct VfxMemoryStatistics {
  std::uint32_t liveBlocks;
  std::uint32_t liveBytes;
  std::uint32_t allocations;
  std::uint32_t frees;
  std::uint32_t failedAllocations;
  std::uint32_t unknownSizeFrees;
};
// Zeroes the counters and counts from now on (meaningful while one thread
// allocates).
void VfxStartMemoryStatistics();
// Stops counting; the counters keep their values until the next start.
const VfxMemoryStatistics* VfxStopMemoryStatistics();

// The registered scratch region: base rounded up to 16, size reduced by the
// bytes skipped.
struct VfxTemporalBuffer {
  void* base;
  std::uint32_t size;
};
void VfxSetTemporalBuffer(void* base, std::uint32_t size);
void VfxClearTemporalBuffer();
const VfxTemporalBuffer* VfxGetTemporalBuffer();
// Copies the registered pair into the caller's record and returns it.
VfxTemporalBuffer* VfxCopyTemporalBuffer(VfxTemporalBuffer* out);

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
