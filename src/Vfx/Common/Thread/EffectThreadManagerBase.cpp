#include "src/Vfx/Common/Thread/EffectThreadManagerBase.h"

#include <bit>

#include "platform/Kernel/KernelThread.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/Common/Thread/BaseThread.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

std::uint32_t ThreadManager::UsableMask(std::uintptr_t affinityMask) {
  const auto mask = static_cast<std::uint32_t>(affinityMask);
  return mask != 0 ? mask : 1u;
}

std::uint32_t ThreadManager::CountProcessors(std::uint32_t mask) {
  const auto count = static_cast<std::uint32_t>(std::popcount(mask));
  return count != 0 ? count : 1u;
}

ThreadManager::ThreadManager(std::uint32_t capacity) : capacity_(capacity) {
  threads_ = new (Memory::kVfxCategoryMust) Map::UsIntMap(capacity, false);
  std::uintptr_t processMask = 0;
  std::uintptr_t systemMask = 0;
  if (!Platform::GetProcessAffinityMask(&processMask, &systemMask)) processMask = 0;
  processorMask_ = UsableMask(processMask);
  processorCount_ = CountProcessors(processorMask_);
}

ThreadManager::~ThreadManager() {
  if (threads_ == nullptr) return;
  for (std::uint32_t index = 0; index < threads_->Count(); ++index)
    delete reinterpret_cast<BaseThread*>(Map::UsIntMap::ValueOf(threads_->GetAt(index)));
  delete threads_;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
