#include "src/Dw/Device/DwMemory.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw {

namespace {

// Each block starts with a 16-byte header holding the category pointer, so
// that the live blocks of every category can be counted.
constexpr std::size_t kHeader = 16;

struct Ledger {
  std::mutex mutex;
  std::map<std::string, long> live;
};

Ledger& GetLedger() {
  static Ledger* ledger = new Ledger;  // outlives every static object that frees blocks
  return *ledger;
}

}  // namespace

void* DwAllocate(std::size_t size, const char* category) {
  const char* name = category ? category : "";
  void* raw = Memory::AllocateFromGlobalSpace(size + kHeader, Memory::AllocationTag{16, name});
  if (!raw) return nullptr;
  std::memcpy(raw, &name, sizeof name);
  {
    Ledger& ledger = GetLedger();
    std::lock_guard guard(ledger.mutex);
    ++ledger.live[name];
  }
  return static_cast<char*>(raw) + kHeader;
}

void DwFree(void* block) {
  if (!block) return;
  char* raw = static_cast<char*>(block) - kHeader;
  const char* name;
  std::memcpy(&name, raw, sizeof name);
  {
    Ledger& ledger = GetLedger();
    std::lock_guard guard(ledger.mutex);
    --ledger.live[name];
  }
  Memory::FreeEngineBlock(raw);
}

long DwLiveBlocks(const char* category) {
  Ledger& ledger = GetLedger();
  std::lock_guard guard(ledger.mutex);
  auto it = ledger.live.find(category ? category : "");
  return it == ledger.live.end() ? 0 : it->second;
}

void* DwMemoryObject::operator new(std::size_t size, const char* category) {
  void* block = DwAllocate(size, category);
  if (!block) throw std::bad_alloc();
  return block;
}

void DwMemoryObject::operator delete(void* block) {
  DwFree(block);
}
void DwMemoryObject::operator delete(void* block, const char*) {
  DwFree(block);
}

}  // namespace YORB::Ulka::Engine::Dw
