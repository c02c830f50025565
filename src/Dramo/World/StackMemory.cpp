#include "src/Dramo/World/StackMemory.h"

#include "src/Dramo/Base/Messages.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

StackMemoryBlock& StackMemoryBlock::operator=(StackMemoryBlock&& other) noexcept {
  if (this != &other) {
    Release();
    start_ = other.start_;
    owner_ = other.owner_;
    size_ = other.size_;
    other.start_ = nullptr;
  }
  return *this;
}

void StackMemoryBlock::Release() {
  if (start_ == nullptr) return;
  owner_->arena_->Release(start_);
  start_ = nullptr;
}

StackMemoryBlock StackMemory::Push(std::size_t count, std::size_t recordBytes) {
  const std::size_t bytes = count * recordBytes;
  const std::size_t units = (bytes + Solver::ScratchArena::kUnit - 1) / Solver::ScratchArena::kUnit;
  void* start = arena_->Allocate(units);
  if (start == nullptr) {
    Base::Misc::ReportError("StackMemory: no room for %zu records of %zu bytes\n", count, recordBytes);
    return StackMemoryBlock{};
  }
  return StackMemoryBlock{start, this, units * Solver::ScratchArena::kUnit};
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
