#pragma once

#include <cstdint>

#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/Common/Map/UsIntMap.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

// Base of the effect thread managers: knows the processors the process may
// use and owns the thread objects its map holds (values are BaseThread
// addresses; derived managers keep their threads elsewhere).
class ThreadManager : public Object, private NonCopyable {
 public:
  explicit ThreadManager(std::uint32_t capacity);
  ~ThreadManager() override;

  std::uint32_t GetCapacity() const { return capacity_; }
  std::uint32_t GetProcessorMask() const { return processorMask_; }
  std::uint32_t GetProcessorCount() const { return processorCount_; }
  Map::UsIntMap* GetThreadMap() const { return threads_; }

  // The mask the manager keeps for an affinity mask (1 when it is empty) and
  // the number of its processors.
  static std::uint32_t UsableMask(std::uintptr_t affinityMask);
  static std::uint32_t CountProcessors(std::uint32_t mask);

 private:
  std::uint32_t capacity_;
  std::uint32_t processorMask_;
  std::uint32_t processorCount_;
  Map::UsIntMap* threads_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
