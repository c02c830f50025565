#pragma once

#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Memory/Object.h"
#include "src/Memory/UlkaVector.h"

namespace YORB::Ulka::Engine::Memory::Alternative {
class ISpace;
}

namespace YORB::Ulka::Engine::Fw::Framework::Memory {

// Compacts the registered relocatable spaces once a frame, at the end of the
// interval phase, when every other task has let go of its blocks. One
// instance, reachable through Instance() while it exists; used on the scene
// thread only.
class CompactionManager : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr std::int32_t kTaskPriority = 512;
  static constexpr const char* kTaskName = "INTERVAL_COMPACTION_MANAGER";

  CompactionManager();
  ~CompactionManager() override;
  CompactionManager(const CompactionManager&) = delete;
  CompactionManager& operator=(const CompactionManager&) = delete;

  static CompactionManager* Instance();

  // Clears the two-way setting and links the task into the process-wide task manager.
  bool LinkTask();
  void UnlinkTask();

  // Appends a space (null is ignored; a space may be registered twice and is
  // then compacted twice).
  void Register(::YORB::Ulka::Engine::Memory::Alternative::ISpace* space);
  // Removes the first registration of a space; absent spaces change nothing.
  void Unregister(::YORB::Ulka::Engine::Memory::Alternative::ISpace* space);

  // Whether each frame runs a forward and a backward pass instead of one forward pass.
  void SetBothWays(bool bothWays) { bothWays_ = bothWays; }
  bool BothWays() const { return bothWays_; }
  std::size_t SpaceCount() const { return spaces_.size(); }
  ::YORB::Ulka::Engine::Memory::Alternative::ISpace* SpaceAt(std::size_t index) const {
    return spaces_[index];
  }
  const Common::FrameTask& Task() const { return task_; }

  // The task: locks every space, compacts each, then unlocks them all, so no
  // handle operation of any registered space runs while one of them compacts.
  void Run();

 private:
  // Marks the linked task quiet while there is no space to compact.
  void UpdateQuiet();
  Common::FrameTask task_;
  ::YORB::Ulka::Engine::Memory::ulka_vector<::YORB::Ulka::Engine::Memory::Alternative::ISpace*> spaces_;
  bool bothWays_ = false;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Memory
