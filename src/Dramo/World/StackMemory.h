#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Solver/ScratchArena.h"

// The world's query scratch: a stack over the parent thread's scratch arena
// (the same allocator as the solver's), released in reverse order.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class StackMemory;

// A block taken from the stack; releasing it (also on destruction) sets the
// stack back to its start. A second release does nothing.
class StackMemoryBlock {
 public:
  StackMemoryBlock() = default;
  StackMemoryBlock(void* start, StackMemory* owner, std::size_t size)
      : start_(start), owner_(owner), size_(size) {}
  ~StackMemoryBlock() { Release(); }
  StackMemoryBlock(StackMemoryBlock&& other) noexcept { *this = static_cast<StackMemoryBlock&&>(other); }
  StackMemoryBlock& operator=(StackMemoryBlock&& other) noexcept;
  StackMemoryBlock(const StackMemoryBlock&) = delete;
  StackMemoryBlock& operator=(const StackMemoryBlock&) = delete;

  void Release();
  void* Start() const { return start_; }
  std::size_t Size() const { return size_; }

 private:
  void* start_ = nullptr;
  StackMemory* owner_ = nullptr;
  std::size_t size_ = 0;
};

class StackMemory {
 public:
  static constexpr std::size_t kRecordBytes = 80;

  explicit StackMemory(Solver::ScratchArena& arena) : arena_(&arena) {}

  // count records of recordBytes each, the size rounded up to 16 bytes. A
  // stack without room refuses (the block's start is null) and reports it.
  StackMemoryBlock Push(std::size_t count, std::size_t recordBytes = kRecordBytes);
  Solver::ScratchArena& Arena() { return *arena_; }

 private:
  friend class StackMemoryBlock;
  Solver::ScratchArena* arena_;
};

// Restores the stack top on scope exit.
class StackMemoryScope {
 public:
  explicit StackMemoryScope(StackMemory& stack) : arena_(&stack.Arena()), mark_(arena_->Allocate(0)) {}
  ~StackMemoryScope() {
    if (mark_ != nullptr) arena_->Release(mark_);
  }
  StackMemoryScope(const StackMemoryScope&) = delete;
  StackMemoryScope& operator=(const StackMemoryScope&) = delete;

 private:
  Solver::ScratchArena* arena_;
  void* mark_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
