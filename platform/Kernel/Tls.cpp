#include "platform/Kernel/Tls.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/Kernel/ErrorMap.h"

namespace Platform {
namespace {

constexpr std::uint32_t kSlotCount = 1088;

// A slot's generation is odd while it is allocated; a thread's stored value
// counts only when it was stored under the current generation, so a new
// allocation reads null everywhere without touching other threads.
std::atomic<std::uint32_t> g_generations[kSlotCount];
std::mutex g_allocationMutex;

struct Cell {
  std::uint32_t generation = 0;
  void* value = nullptr;
};
thread_local std::vector<Cell> t_cells;

bool IsAllocated(std::uint32_t index, std::uint32_t* generation) {
  if (index >= kSlotCount) return false;
  *generation = g_generations[index].load(std::memory_order_acquire);
  return (*generation & 1) != 0;
}

}  // namespace

std::uint32_t TlsAlloc() {
  std::lock_guard lock(g_allocationMutex);
  for (std::uint32_t index = 0; index < kSlotCount; ++index) {
    std::uint32_t generation = g_generations[index].load(std::memory_order_relaxed);
    if ((generation & 1) == 0) {
      g_generations[index].store(generation + 1, std::memory_order_release);
      return index;
    }
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return TLS_OUT_OF_INDEXES;
}

bool TlsFree(std::uint32_t index) {
  std::lock_guard lock(g_allocationMutex);
  std::uint32_t generation;
  if (!IsAllocated(index, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  g_generations[index].store(generation + 1, std::memory_order_release);
  return true;
}

void* TlsGetValue(std::uint32_t index) {
  std::uint32_t generation;
  if (!IsAllocated(index, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  if (index >= t_cells.size() || t_cells[index].generation != generation) return nullptr;
  return t_cells[index].value;
}

bool TlsSetValue(std::uint32_t index, void* value) {
  std::uint32_t generation;
  if (!IsAllocated(index, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (index >= t_cells.size()) t_cells.resize(index + 1);
  t_cells[index] = Cell{generation, value};
  return true;
}

}  // namespace Platform
