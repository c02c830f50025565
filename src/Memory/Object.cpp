#include "src/Memory/Object.h"

#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

void* Object::operator new(std::size_t size) noexcept {
  return AllocateFromCurrentSpace(size, kEngineAllocatorTag);
}

void* Object::operator new[](std::size_t size) noexcept {
  return AllocateFromCurrentSpace(size, kEngineAllocatorTag);
}

void* Object::operator new(std::size_t size, const char* category) noexcept {
  return AllocateFromCurrentSpace(size, {16, category});
}

void* Object::operator new(std::size_t size, MemorySpace* space, const char* category) noexcept {
  if (space == nullptr) space = CurrentSpaceStack::Top();
  return space->Allocate(size, {16, category});
}

void Object::operator delete(void* block) noexcept {
  FreeEngineBlock(block);
}
void Object::operator delete[](void* block) noexcept {
  FreeEngineBlock(block);
}
void Object::operator delete(void* block, const char*) noexcept {
  FreeEngineBlock(block);
}
void Object::operator delete(void* block, MemorySpace*, const char*) noexcept {
  FreeEngineBlock(block);
}

void* EngineAllocate(std::size_t size) {
  void* block = AllocateFromCurrentSpace(size, kEngineAllocatorTag);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void EngineFree(void* block) {
  FreeEngineBlock(block);
}

}  // namespace YORB::Ulka::Engine::Memory
