#include "Component/source/Xml/NodeArena.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace Component::Xml {

namespace {

// Every chunk has this size, so that any freed chunk can serve the next
// document. It stays below the size at which the C heap maps memory afresh.
constexpr std::size_t kChunkSize = 64 * 1024;
// Freed chunks kept for the next documents: a large parse would otherwise
// hand all its memory back to the system and fault it in again page by page.
constexpr std::size_t kMostReservedChunks = 512;
// The arena's hold on the chunk it cuts from, counted as this many blocks so
// that cutting a block needs no atomic operation: the arena counts its cuts
// and on leaving the chunk takes back the hold less the blocks it cut.
constexpr std::uint32_t kArenaHold = 1u << 30;
// Texts longer than this get a heap block of their own instead of the rest
// of a chunk.
constexpr std::size_t kLargestPooledText = 4096;

}  // namespace

struct alignas(NodeArena::kAlignment) NodeArena::Chunk {
  // Live blocks plus the arena's hold. A node taken out of its tree may be
  // deleted on another thread than the one that drops the document, hence
  // atomic.
  std::atomic<std::uint32_t> holds{kArenaHold};
  // Blocks cut from the chunk, known once the arena moved on to the next.
  std::uint32_t cut = 0;
  // Set by NoteChange. Removed nodes live in the chunk too, hence atomic.
  std::atomic<bool> changed{false};
  // The arena's next older chunk.
  Chunk* older = nullptr;
  // Only compared (Cut), never followed.
  const NodeArena* owner = nullptr;
  // A heap block of its own for one block too large for chunks (see
  // AllocateLarge), freed to the heap.
  bool large = false;
};

struct alignas(NodeArena::kAlignment) NodeArena::TextBlock {
  TextBlock* next;
  // A chunk of the reserve, or a heap block of its own.
  bool pooled;
};

namespace {

// The process-wide reserve of freed chunks. It only ever holds memory the
// arenas had in use at once, and at most kMostReservedChunks of it.
struct ChunkReserve {
  std::mutex lock;
  void* first = nullptr;
  std::size_t count = 0;
};

ChunkReserve& Reserve() {
  static ChunkReserve reserve;
  return reserve;
}

// The calling thread's open batch of frees (see BatchedFrees): a chunk
// still owes these blocks, so it cannot go while they are counted here.
struct FreeBatch {
  bool open = false;
  void* chunk = nullptr;
  std::uint32_t count = 0;
};

thread_local FreeBatch tFreeBatch;

struct FreeLink {
  void* next;
};

void* TakeChunkMemory() {
  ChunkReserve& reserve = Reserve();
  {
    std::lock_guard<std::mutex> hold(reserve.lock);
    if (reserve.first != nullptr) {
      void* memory = reserve.first;
      reserve.first = static_cast<FreeLink*>(memory)->next;
      --reserve.count;
      return memory;
    }
  }
  void* memory = std::aligned_alloc(NodeArena::kAlignment, kChunkSize);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void GiveChunkMemory(void* memory) {
  ChunkReserve& reserve = Reserve();
  {
    std::lock_guard<std::mutex> hold(reserve.lock);
    if (reserve.count < kMostReservedChunks) {
      static_cast<FreeLink*>(memory)->next = reserve.first;
      reserve.first = memory;
      ++reserve.count;
      return;
    }
  }
  std::free(memory);
}

}  // namespace

void NodeArena::DropHolds(Chunk* chunk, std::uint32_t count) {
  if (chunk->holds.fetch_sub(count, std::memory_order_acq_rel) == count) GiveBack(chunk);
}

void NodeArena::GiveBack(Chunk* chunk) {
  const bool large = chunk->large;
  chunk->~Chunk();
  if (large) {
    std::free(chunk);
  } else {
    GiveChunkMemory(chunk);
  }
}

NodeArena::~NodeArena() {
  LeaveChunks();
  while (texts_ != nullptr) {
    TextBlock* block = texts_;
    texts_ = block->next;
    if (block->pooled) {
      GiveChunkMemory(block);
    } else {
      std::free(block);
    }
  }
}

bool NodeArena::Cut(const void* block) const {
  const char* header = static_cast<const char*>(block) - kHeaderSize;
  const Chunk* chunk = *reinterpret_cast<Chunk* const*>(header);
  return chunk != nullptr && chunk->owner == this;
}

void NodeArena::NoteChange(const void* block) {
  const char* header = static_cast<const char*>(block) - kHeaderSize;
  Chunk* chunk = *reinterpret_cast<Chunk* const*>(header);
  if (chunk != nullptr) chunk->changed.store(true, std::memory_order_relaxed);
}

bool NodeArena::Untouched() const {
  if (changed_) return false;
  for (const Chunk* list : {chunk_, large_}) {
    for (const Chunk* chunk = list; chunk != nullptr; chunk = chunk->older) {
      if (chunk->changed.load(std::memory_order_relaxed)) return false;
    }
  }
  return true;
}

void NodeArena::ReleaseAll() {
  FreeBatch& batch = tFreeBatch;
  for (Chunk** list : {&chunk_, &large_}) {
    while (*list != nullptr) {
      Chunk* chunk = *list;
      *list = chunk->older;
      // A batch of frees still counted for this chunk on this thread would
      // otherwise reach it after it is gone.
      if (batch.chunk == chunk) {
        batch.chunk = nullptr;
        batch.count = 0;
      }
      GiveBack(chunk);
    }
  }
  next_ = end_ = nullptr;
  cut_ = 0;
}

char* NodeArena::AllocateTextSlowly(std::size_t bytes) {
  if (bytes > kLargestPooledText) {
    void* memory = std::malloc(sizeof(TextBlock) + bytes);
    if (memory == nullptr) throw std::bad_alloc();
    // The room left in the current chunk stays in use.
    auto* block = new (memory) TextBlock{texts_, false};
    texts_ = block;
    return reinterpret_cast<char*>(block + 1);
  }
  auto* block = new (TakeChunkMemory()) TextBlock{texts_, true};
  texts_ = block;
  textNext_ = reinterpret_cast<char*>(block + 1);
  textEnd_ = reinterpret_cast<char*>(block) + kChunkSize;
  return AllocateText(bytes);
}

void NodeArena::LeaveChunks() {
  // The newest chunk's cut count is still the arena's.
  if (chunk_ != nullptr) chunk_->cut = cut_;
  for (Chunk** list : {&chunk_, &large_}) {
    while (*list != nullptr) {
      Chunk* chunk = *list;
      *list = chunk->older;
      chunk->owner = nullptr;
      DropHolds(chunk, kArenaHold - chunk->cut);
    }
  }
  next_ = end_ = nullptr;
  cut_ = 0;
}

void NodeArena::StartChunk() {
  if (chunk_ != nullptr) chunk_->cut = cut_;
  void* memory = TakeChunkMemory();
  auto* chunk = new (memory) Chunk();
  chunk->older = chunk_;
  chunk->owner = this;
  chunk_ = chunk;
  cut_ = 0;
  next_ = static_cast<char*>(memory) + sizeof(Chunk);
  end_ = static_cast<char*>(memory) + kChunkSize;
}

void* NodeArena::AllocateLarge(std::size_t bytes) {
  // The arena holds it like a chunk of one block, so that ReleaseAll frees
  // it too and a Free before that leaves it to the arena.
  void* memory = std::aligned_alloc(kAlignment, sizeof(Chunk) + kHeaderSize + RoundUp(bytes));
  if (memory == nullptr) throw std::bad_alloc();
  auto* chunk = new (memory) Chunk();
  // Its block is counted in `cut`, as the blocks of other chunks are.
  chunk->cut = 1;
  chunk->owner = this;
  chunk->large = true;
  chunk->older = large_;
  large_ = chunk;
  char* header = static_cast<char*>(memory) + sizeof(Chunk);
  new (header) Chunk*(chunk);
  return header + kHeaderSize;
}

void* NodeArena::AllocateInNewChunk(std::size_t bytes) {
  if (bytes > kLargestPooledBlock) return AllocateLarge(bytes);
  // A chunk never holds as many blocks as the hold counts.
  StartChunk();
  return Allocate(bytes);
}

void* NodeArena::AllocateUnpooled(std::size_t bytes) {
  char* memory = static_cast<char*>(std::aligned_alloc(kAlignment, kHeaderSize + RoundUp(bytes)));
  if (memory == nullptr) throw std::bad_alloc();
  new (memory) Chunk*(nullptr);
  return memory + kHeaderSize;
}

void NodeArena::Free(void* block) {
  if (block == nullptr) return;
  char* header = static_cast<char*>(block) - kHeaderSize;
  Chunk* chunk = *reinterpret_cast<Chunk**>(header);
  if (chunk == nullptr) {
    std::free(header);
    return;
  }
  FreeBatch& batch = tFreeBatch;
  if (!batch.open) {
    DropHolds(chunk, 1);
    return;
  }
  if (batch.chunk != chunk) {
    if (batch.chunk != nullptr) DropHolds(static_cast<Chunk*>(batch.chunk), batch.count);
    batch.chunk = chunk;
    batch.count = 0;
  }
  ++batch.count;
}

NodeArena::BatchedFrees::BatchedFrees() : outermost_(!tFreeBatch.open) {
  tFreeBatch.open = true;
}

NodeArena::BatchedFrees::~BatchedFrees() {
  if (!outermost_) return;
  FreeBatch& batch = tFreeBatch;
  if (batch.chunk != nullptr) DropHolds(static_cast<Chunk*>(batch.chunk), batch.count);
  batch = FreeBatch{};
}

std::size_t NodeArena::ReservedChunkCount() {
  ChunkReserve& reserve = Reserve();
  std::lock_guard<std::mutex> hold(reserve.lock);
  return reserve.count;
}

}  // namespace Component::Xml
