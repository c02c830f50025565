#include "src/Fw/CompactionManager.h"

#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Fw::Framework::Memory {

namespace {

using ::YORB::Ulka::Engine::Memory::Alternative::ISpace;

CompactionManager* instance = nullptr;

}  // namespace

CompactionManager::CompactionManager() {
  task_.Bind<&CompactionManager::Run>(this, kTaskPriority, kTaskName);
  instance = this;
}

CompactionManager::~CompactionManager() {
  if (instance == this) instance = nullptr;
  spaces_.Tidy();
  task_.Unlink();
}

CompactionManager* CompactionManager::Instance() {
  return instance;
}

bool CompactionManager::LinkTask() {
  bothWays_ = false;
  return task_.Link();
}

void CompactionManager::UnlinkTask() {
  task_.Unlink();
}

void CompactionManager::Register(ISpace* space) {
  if (space != nullptr) spaces_.push_back(space);
}

void CompactionManager::Unregister(ISpace* space) {
  if (space == nullptr) return;
  for (auto it = spaces_.begin(); it != spaces_.end(); ++it) {
    if (*it == space) {
      spaces_.erase(it);
      return;
    }
  }
}

void CompactionManager::Run() {
  for (ISpace* space : spaces_) space->Lock();
  for (ISpace* space : spaces_) {
    if (bothWays_) {
      space->CompactBothWays();
    } else {
      space->Compact();
    }
  }
  for (ISpace* space : spaces_) space->Unlock();
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Memory
