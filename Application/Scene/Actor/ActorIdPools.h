#pragma once

// The three pools of actor and element ids, chosen by bits 24 to 27 of an id:
// pool 0 the fixed ids 0xC0000000 + n, pool 1 the main thread's element ids
// 0xC1000000 + n, pool 2 the ids the scene's container hands out itself
// 0xC2000000 + n. 0xC0000000 given as an id asks for one from pool 2. The
// main thread's element side and the scene share one set; whoever makes the
// set hands it to both.

#include <array>
#include <cstdint>

#include "yorb/Misc/BitIndexAllocator.h"

namespace Application::Scene::Actor {

class ActorIdPools {
 public:
  static constexpr std::uint32_t kAllocateId = 0xC0000000;
  static constexpr std::uint32_t kPoolCount = 3;
  static constexpr std::uint32_t kScenePool = 2;
  static constexpr std::array<std::uint32_t, kPoolCount> kCapacities = {512, 512, 2048};
  static constexpr std::uint32_t kIndexMask = 0x00FFFFFF;

  ActorIdPools();

  // Top three bits 110 and a pool number below 3.
  static bool IsPooled(std::uint32_t id);
  static std::uint32_t PoolOf(std::uint32_t id) { return (id >> 24) & 0xF; }
  static std::uint32_t IndexOf(std::uint32_t id) { return id & kIndexMask; }
  static std::uint32_t MakeId(std::uint32_t pool, std::uint32_t index) {
    return kAllocateId + (pool << 24) + index;
  }

  // A new id of pool 2; kAllocateId when the pool is full.
  std::uint32_t AllocateSceneId();
  // Returns a pooled id's index to its pool; other ids are ignored.
  void Free(std::uint32_t id);
  std::uint32_t GetUsed(std::uint32_t pool) const;
  // The id of the n-th allocated entry of pool 2 (the pool's capacity as the
  // index when there are fewer).
  std::uint32_t GetNthSceneId(std::uint32_t n) const;

 private:
  std::array<Yorb::Misc::BitIndexAllocator, kPoolCount> pools_;
};

}  // namespace Application::Scene::Actor
