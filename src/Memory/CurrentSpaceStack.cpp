#include "src/Memory/CurrentSpaceStack.h"

#include <atomic>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

namespace {

struct StackState {
  MemorySpace* entries[CurrentSpaceStack::kCapacity] = {};
  int index = CurrentSpaceStack::kCapacity;
  // Read by every allocation that names only a category, on any thread.
  std::atomic<MemorySpace*> top{nullptr};

  StackState() {
    index = CurrentSpaceStack::kCapacity - 1;
    entries[index] = GetGlobalSpace();
    top.store(entries[index], std::memory_order_release);
  }
};

StackState& State() {
  static StackState state;
  return state;
}

// The global space goes on the stack during static initialisation.
[[maybe_unused]] const bool kGlobalPushed = (State(), true);

}  // namespace

MemorySpace* CurrentSpaceStack::Top() {
  return State().top.load(std::memory_order_acquire);
}

bool CurrentSpaceStack::Push(MemorySpace* space) {
  StackState& state = State();
  if (space == nullptr || state.index == 0) return false;
  --state.index;
  state.entries[state.index] = space;
  state.top.store(space, std::memory_order_release);
  return true;
}

bool CurrentSpaceStack::Pop() {
  StackState& state = State();
  if (state.index >= kCapacity - 1) return false;
  state.entries[state.index] = nullptr;
  ++state.index;
  state.top.store(state.entries[state.index], std::memory_order_release);
  return true;
}

int CurrentSpaceStack::Depth() {
  return kCapacity - State().index;
}

void* AllocateFromCurrentSpace(std::size_t size, const AllocationTag& tag) {
  return CurrentSpaceStack::Top()->Allocate(size, tag);
}

}  // namespace YORB::Ulka::Engine::Memory
