#pragma once

#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Base/PhysicsCriticalSection.h"
#include "src/Dramo/RigidDynamics/Records.h"

// Variable-length contact results of body queries: contacts go into fixed
// chunks carved from large blocks, and a list is a reference-counted chain of
// chunks that callers can keep between frames and release on any thread.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// One contact (48 bytes with 64-bit pointers: the feature sits next to the
// depth so that the shape pointer needs no padding).
struct Contact {
  Vector position;
  Vector normal;
  float depth;
  std::uint16_t feature;
  std::uint16_t reserved;
  Shape* other;
};

inline constexpr std::uint32_t kContactsPerChunk = 16;
inline constexpr std::uint32_t kChunksPerBlock = 64;

class ContactBlockPool;

struct ContactChunk {
  ContactChunk* next;
  ContactBlockPool* pool;
  std::uint32_t count;       // contacts of the list (first chunk only)
  std::uint32_t chunkCount;  // chunks of the list (first chunk only)
  std::int32_t references;   // first chunk only
  std::int32_t reserved;
  Contact contacts[kContactsPerChunk];
};

inline constexpr std::size_t kContactChunkBytes = sizeof(ContactChunk);
inline constexpr std::size_t kContactBlockBytes = kContactChunkBytes * kChunksPerBlock;

class ContactBlockPool {
 public:
  static constexpr std::int32_t kWorldBlocks = 16;

  ContactBlockPool() = default;
  ~ContactBlockPool();
  ContactBlockPool(const ContactBlockPool&) = delete;
  ContactBlockPool& operator=(const ContactBlockPool&) = delete;

  // Adds blocks until there are that many; stops (reported) when the
  // allocator has no more.
  void Reserve(std::int32_t blocks);
  // A free chunk, or null when no block can be added (reported).
  ContactChunk* AllocateChunk();
  void FreeChunk(ContactChunk* chunk);

  Base::CriticalSection& Lock() { return lock_; }
  std::int32_t FreeChunks() const { return freeChunks_; }
  std::int32_t BlockCount() const { return static_cast<std::int32_t>(blocks_.Size()); }

 private:
  struct Block {
    unsigned char* memory;
    std::uint64_t used;
  };

  Base::BaseArray<Block> blocks_;
  std::int32_t freeChunks_ = 0;
  std::int32_t cursor_ = 0;
  Base::CriticalSection lock_;
};

// A chain of contact chunks; copies share the chain and count references.
class ContactList {
 public:
  ContactList() = default;
  ~ContactList() { Release(); }
  ContactList(const ContactList& other) { *this = other; }
  ContactList& operator=(const ContactList& other);

  // n contacts (new ones unset). False, with the list unchanged, when the
  // pool has no chunk left (reported).
  bool Resize(ContactBlockPool& pool, std::uint32_t n);
  // Copies the other list's contacts behind this list's.
  bool Append(const ContactList& other);
  // Drops this list's reference; the chain goes back to its pool at the last.
  void Release();

  std::uint32_t Count() const { return first_ == nullptr ? 0 : first_->count; }
  Contact& At(std::uint32_t i);
  const Contact& At(std::uint32_t i) const;
  std::int32_t References() const { return first_ == nullptr ? 0 : first_->references; }
  std::uint32_t ChunkCount() const { return first_ == nullptr ? 0 : first_->chunkCount; }
  // The chain, for writers that fill it in order (At walks it from the start).
  ContactChunk* FirstChunk() { return first_; }

 private:
  ContactChunk* first_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
