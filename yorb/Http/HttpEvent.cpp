#include "yorb/Http/HttpEvent.h"

#include <new>

namespace Yorb::Http {
namespace {

// Every record fits one block; larger ones (none today) go to the heap.
constexpr std::size_t kEventBlockBytes = 64;
constexpr int kKeptBlocks = 32;

struct FreeBlock {
  FreeBlock* next;
};

// The blocks a thread keeps; given back to the heap when the thread ends.
struct EventBlocks {
  FreeBlock* head = nullptr;
  int count = 0;
  ~EventBlocks();
};

// Set once the thread's EventBlocks is gone: a record dropped after that (by
// another object's end at the thread's exit) goes straight to the heap.
thread_local bool t_blocksGone = false;
thread_local EventBlocks t_blocks;

EventBlocks::~EventBlocks() {
  t_blocksGone = true;
  while (head != nullptr) {
    FreeBlock* block = head;
    head = block->next;
    ::operator delete(block);
  }
  count = 0;
}

static_assert(sizeof(ReceiveHeaderEvent) <= kEventBlockBytes &&
              sizeof(ReceiveDataEvent) <= kEventBlockBytes && sizeof(AsyncErrorEvent) <= kEventBlockBytes &&
              sizeof(FreeBlock) <= kEventBlockBytes);

}  // namespace

void* HttpEvent::operator new(std::size_t size) {
  if (size > kEventBlockBytes) return ::operator new(size);
  if (!t_blocksGone && t_blocks.head != nullptr) {
    FreeBlock* block = t_blocks.head;
    t_blocks.head = block->next;
    --t_blocks.count;
    return block;
  }
  return ::operator new(kEventBlockBytes);
}

void HttpEvent::operator delete(void* block, std::size_t size) {
  if (block == nullptr) return;
  if (size > kEventBlockBytes || t_blocksGone || t_blocks.count >= kKeptBlocks) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = t_blocks.head;
  t_blocks.head = free;
  ++t_blocks.count;
}

}  // namespace Yorb::Http
