#include "src/Fw/Services/CompactionManager.h"

#include "src/Common/TaskManager.h"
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
  const bool linked = task_.Link();
  UpdateQuiet();
  return linked;
}

void CompactionManager::UpdateQuiet() {
  // Without spaces a run does nothing: planned frames need not call it.
  if (Common::TaskManager* manager = task_.GetManager()) manager->SetQuiet(task_, spaces_.empty());
}

void CompactionManager::UnlinkTask() {
  task_.Unlink();
}

void CompactionManager::Register(ISpace* space) {
  if (space != nullptr) spaces_.push_back(space);
  UpdateQuiet();
}

void CompactionManager::Unregister(ISpace* space) {
  if (space == nullptr) return;
  for (auto it = spaces_.begin(); it != spaces_.end(); ++it) {
    if (*it == space) {
      spaces_.erase(it);
      UpdateQuiet();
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
