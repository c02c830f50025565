#include "src/Memory/SpaceHolder.h"

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

struct Holders {
  ModuleSpaceRecord records[kModuleSpaceRecordCount];
  RelocatableSpaceHolder sound;
  SpaceHolder effects;
  SpaceHolder layout;
  RelocatableSpaceHolder layoutManaged;
  RelocatableSpaceHolder spare;
};

Holders& AllHolders() {
  static Holders holders;
  return holders;
}

}  // namespace

MemorySpace* SpaceHolder::Get(MemorySpace* rebind) {
  if (rebind != nullptr) space_ = rebind;
  if (space_ == nullptr) space_ = GetGlobalSpace();
  return space_;
}

ModuleSpaceRecord& GetModuleSpaceRecord(int index) {
  if (index < 0 || index >= kModuleSpaceRecordCount) index = kModuleSpaceRecordCount - 1;
  return AllHolders().records[index];
}

RelocatableSpaceHolder& GetSoundSpaceHolder() {
  return AllHolders().sound;
}
SpaceHolder& GetEffectsSpaceHolder() {
  return AllHolders().effects;
}
SpaceHolder& GetLayoutSpaceHolder() {
  return AllHolders().layout;
}
RelocatableSpaceHolder& GetLayoutManagedSpaceHolder() {
  return AllHolders().layoutManaged;
}
RelocatableSpaceHolder& GetSpareManagedSpaceHolder() {
  return AllHolders().spare;
}

void ResetSpaceHolders() {
  AllHolders() = Holders{};
}

}  // namespace YORB::Ulka::Engine::Memory
