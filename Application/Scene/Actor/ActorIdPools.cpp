#include "Application/Scene/Actor/ActorIdPools.h"

namespace Application::Scene::Actor {

namespace {
constexpr std::uint32_t kPooledTopBits = 0xE0000000;
constexpr std::uint32_t kPooledTopValue = 0xC0000000;
}  // namespace

ActorIdPools::ActorIdPools()
    : pools_{Yorb::Misc::BitIndexAllocator(kCapacities[0]), Yorb::Misc::BitIndexAllocator(kCapacities[1]),
             Yorb::Misc::BitIndexAllocator(kCapacities[2])} {}

bool ActorIdPools::IsPooled(std::uint32_t id) {
  return (id & kPooledTopBits) == kPooledTopValue && PoolOf(id) < kPoolCount;
}

std::uint32_t ActorIdPools::AllocateSceneId() {
  const std::uint32_t index = pools_[kScenePool].Allocate();
  if (index >= kCapacities[kScenePool]) return kAllocateId;
  return MakeId(kScenePool, index);
}

void ActorIdPools::Free(std::uint32_t id) {
  if (!IsPooled(id)) return;
  Yorb::Misc::BitIndexAllocator& pool = pools_[PoolOf(id)];
  // A free index stays free: freeing it again would miscount the pool.
  if (pool.IsUsed(IndexOf(id))) pool.Free(IndexOf(id));
}

std::uint32_t ActorIdPools::GetUsed(std::uint32_t pool) const {
  return pool < kPoolCount ? pools_[pool].GetUsed() : 0;
}

std::uint32_t ActorIdPools::GetNthSceneId(std::uint32_t n) const {
  return MakeId(kScenePool, pools_[kScenePool].FindNthUsed(n));
}

}  // namespace Application::Scene::Actor
