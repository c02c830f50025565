#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "yorb/Misc/NonCopyable.h"

namespace Component::Xml {

// Block memory for the nodes of one document. A parse makes tens of
// thousands of small nodes that all die together with their document, so
// they are cut from large chunks instead of one heap block each.
//
// Every block, pooled or not, starts with a header naming its chunk (none for
// a block of its own), so one Free serves both and a node may be deleted on
// its own at any time. A chunk counts its live blocks plus one hold of the
// arena while the arena lives; it is freed when that count reaches zero. (A
// block too large for chunks is held the same way, as a chunk of one block.) Nodes taken out of a tree
// therefore stay valid after their document is gone. Freed chunks go to a bounded process-wide reserve that
// the next documents cut from, so that repeated large parses reuse memory instead of faulting fresh pages in.
class NodeArena : public Yorb::Misc::NonCopyable {
 public:
  // Blocks are aligned for any node type and list (pointers and 32-bit
  // fields): a larger alignment would pad every one of tens of thousands of
  // small blocks.
  static constexpr std::size_t kAlignment = 8;

  NodeArena() = default;
  // Gives up the arena's hold on its chunks.
  ~NodeArena();

  // A block of at least `bytes` bytes from the current chunk; a request too
  // large for chunks gets a heap block of its own, held by the arena like a
  // chunk. Throws std::bad_alloc.
  void* Allocate(std::size_t bytes) {
    // Inline: a parse cuts a block for every node and list.
    const std::size_t needed = kHeaderSize + RoundUp(bytes);
    if (bytes > kLargestPooledBlock || static_cast<std::size_t>(end_ - next_) < needed) {
      return AllocateInNewChunk(bytes);
    }
    char* block = next_;
    new (block) Chunk*(chunk_);
    next_ += needed;
    ++cut_;
    return block + kHeaderSize;
  }

  // Bytes that live exactly as long as the arena: the names and values of
  // parsed nodes. They are never freed one by one, and carry no header.
  char* AllocateText(std::size_t bytes) {
    if (static_cast<std::size_t>(textEnd_ - textNext_) < bytes) return AllocateTextSlowly(bytes);
    char* text = textNext_;
    textNext_ += bytes;
    return text;
  }
  // The same, aligned like Allocate's blocks: records that die with the
  // document (a parsed element's attributes).
  void* AllocateAligned(std::size_t bytes) {
    const std::size_t pad = (std::size_t{0} - reinterpret_cast<std::uintptr_t>(textNext_)) & (kAlignment - 1);
    if (static_cast<std::size_t>(textEnd_ - textNext_) < pad + bytes) {
      // A new text block starts aligned.
      return AllocateTextSlowly(bytes);
    }
    char* block = textNext_ + pad;
    textNext_ = block + bytes;
    return block;
  }

  // True when `block` (from Allocate) was cut from this arena's chunks.
  bool Cut(const void* block) const;
  // Records that a block of this arena (or, for the second form, the arena's
  // own document) changed in a way that a bulk release would not undo: it
  // took memory of its own, or another block was linked to it or taken out.
  static void NoteChange(const void* block);
  void NoteChange() { changed_ = true; }
  // True while no NoteChange named the arena or any of its blocks.
  bool Untouched() const;
  // Gives every chunk back at once, without counting blocks: for a document
  // whose blocks all live in its tree and own nothing else (Untouched), so
  // that none of them is ever used or freed again. Later blocks come from
  // new chunks.
  void ReleaseAll();

  // A heap block of its own, for nodes made outside any document.
  static void* AllocateUnpooled(std::size_t bytes);
  // Frees a block of either kind; null is ignored.
  static void Free(void* block);

  // Freed chunks waiting in the process-wide reserve.
  static std::size_t ReservedChunkCount();

  // While one lives, the calling thread's frees of pooled blocks are counted
  // per chunk and given to the chunk in one step when the next free names
  // another chunk or the scope ends: tearing down a document frees its
  // blocks in about the order they were cut, so this spares an atomic
  // operation per block. Scopes may nest; the outermost one counts.
  class BatchedFrees : public Yorb::Misc::NonCopyable {
   public:
    BatchedFrees();
    ~BatchedFrees();

   private:
    bool outermost_;
  };

 private:
  struct Chunk;
  struct TextBlock;

  // Every block starts with its chunk, null for a block of its own.
  static constexpr std::size_t kHeaderSize = kAlignment;
  static_assert(sizeof(Chunk*) <= kHeaderSize);
  // Blocks larger than this never come from chunks.
  static constexpr std::size_t kLargestPooledBlock = 1024;

  static constexpr std::size_t RoundUp(std::size_t bytes) {
    return (bytes + kAlignment - 1) & ~(kAlignment - 1);
  }
  void* AllocateInNewChunk(std::size_t bytes);
  void* AllocateLarge(std::size_t bytes);
  static void GiveBack(Chunk* chunk);
  char* AllocateTextSlowly(std::size_t bytes);
  static void DropHolds(Chunk* chunk, std::uint32_t count);
  void StartChunk();
  // Gives up the arena's hold on every chunk.
  void LeaveChunks();

  // The chunk cut from now, at the head of every chunk of the arena; each
  // keeps the arena's hold until the arena is gone (so that ReleaseAll can
  // still reach it).
  Chunk* chunk_ = nullptr;
  // Blocks too large for chunks, each held like a chunk of its own.
  Chunk* large_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  // Blocks cut from the current chunk.
  std::uint32_t cut_ = 0;
  // Every text block, newest first, and the room left in the newest chunk.
  TextBlock* texts_ = nullptr;
  char* textNext_ = nullptr;
  char* textEnd_ = nullptr;
  bool changed_ = false;
};

// Storage for the node and attribute lists: from an arena when one is given,
// else from the heap. Any block can be freed through any instance, so all
// instances compare equal and the storage moves freely between lists.
template <class T>
class NodeListAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using is_always_equal = std::true_type;

  NodeListAllocator() = default;
  explicit NodeListAllocator(NodeArena* arena) : arena_(arena) {}
  template <class U>
  NodeListAllocator(const NodeListAllocator<U>& other) : arena_(other.GetArena()) {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    return static_cast<T*>(arena_ != nullptr ? arena_->Allocate(bytes) : NodeArena::AllocateUnpooled(bytes));
  }
  void deallocate(T* block, std::size_t) { NodeArena::Free(block); }

  NodeArena* GetArena() const { return arena_; }
  template <class U>
  bool operator==(const NodeListAllocator<U>&) const {
    return true;
  }

 private:
  NodeArena* arena_ = nullptr;
};

}  // namespace Component::Xml
