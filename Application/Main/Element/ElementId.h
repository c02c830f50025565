#pragma once

// Element ids and the three id pools. An element shares its 32-bit id with
// its scene actor. Ids 0xC0000000-0xDFFFFFFF are element ids; for pools 0-2
// the nibble in bits 24-27 names the pool and the low 24 bits the index:
// pool 0 holds the fixed ids of the system elements, pool 1 the ids the
// element container hands out, pool 2 the ids the scene side hands out.

#include <cstdint>

#include "yorb/Misc/BitIndexAllocator.h"

namespace Application::Main::Element {

inline constexpr std::uint32_t kNullId = 0xC0000000;
inline constexpr std::uint32_t kFirstElementId = 0xC0000000;
inline constexpr std::uint32_t kLastElementId = 0xDFFFFFFF;
inline constexpr std::uint32_t kPoolCount = 3;
inline constexpr std::uint32_t kPoolCapacity[kPoolCount] = {512, 512, 2048};

// The fixed ids of the system elements.
inline constexpr std::uint32_t kDebugInfoId = 0xC0000001;
inline constexpr std::uint32_t kCommonResourceId = 0xC0000003;
inline constexpr std::uint32_t kCameraId = 0xC0000004;
inline constexpr std::uint32_t kCutManagerId = 0xC0000005;
inline constexpr std::uint32_t kGameManagerId = 0xC0000006;
inline constexpr std::uint32_t kTargetId = 0xC0000007;
inline constexpr std::uint32_t kMainElementId = 0xC0000009;
inline constexpr std::uint32_t kBenchmarkId = 0xC000000A;
inline constexpr std::uint32_t kMapLayoutId = 0xC000001E;
inline constexpr std::uint32_t kScriptDebugLogId = 0xC0000020;
inline constexpr std::uint32_t kPlayerScriptControlId = 0xC0000024;

// Where an id lives: its pool (0-2) and index, or no pool (kNoPool) for ids
// outside the element range or with a pool nibble of 3 or more.
struct ElementIdSlot {
  static constexpr std::uint32_t kNoPool = 0xFFFFFFFF;
  std::uint32_t pool = kNoPool;
  std::uint32_t index = 0;
};

constexpr bool IsElementId(std::uint32_t id) {
  return id >= kFirstElementId && id <= kLastElementId;
}

constexpr ElementIdSlot SlotOf(std::uint32_t id) {
  if (!IsElementId(id)) return {};
  const std::uint32_t pool = (id >> 24) & 0xF;
  if (pool >= kPoolCount) return {};
  return {pool, id & 0x00FFFFFF};
}

constexpr std::uint32_t MakeId(std::uint32_t pool, std::uint32_t index) {
  return kFirstElementId | (pool << 24) | index;
}

// The process-wide pools: made on first use, living until exit. Pools 0 and
// 1 are used on the main thread only, pool 2 by the scene side only; the
// allocator itself takes no lock.
Yorb::Misc::BitIndexAllocator& GetIdPool(std::uint32_t pool);

// An id from pool 1; the null id when the pool is full.
std::uint32_t AllocateElementId();
// Takes a given id: ids outside the pools are accepted without touching any
// pool; a pooled id is accepted when its index was free (now taken); the
// null id is always accepted.
bool AcquireElementId(std::uint32_t id);
// Gives a pooled id back; other ids release nothing.
void ReleaseElementId(std::uint32_t id);

}  // namespace Application::Main::Element
