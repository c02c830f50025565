#include "src/Dramo/RigidDynamics/ContactList.h"

#include <bit>

#include "src/Dramo/Base/Messages.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr std::uint64_t kFullBlock = ~0ull;

void InitChunk(ContactChunk* chunk, ContactBlockPool* pool) {
  chunk->next = nullptr;
  chunk->pool = pool;
  chunk->count = 0;
  chunk->chunkCount = 1;
  chunk->references = 0;
  chunk->reserved = 0;
}

// Gives back c and every chunk behind it.
void FreeChain(ContactChunk* c) {
  while (c != nullptr) {
    ContactChunk* next = c->next;
    c->count = 0;
    c->chunkCount = 1;
    c->next = nullptr;
    c->pool->FreeChunk(c);
    c = next;
  }
}

}  // namespace

ContactBlockPool::~ContactBlockPool() {
  for (std::size_t i = 0; i < blocks_.Size(); ++i) Base::Memory::PhysicsDelete(blocks_[i].memory);
  blocks_.Release();
}

void ContactBlockPool::Reserve(std::int32_t blocks) {
  while (static_cast<std::int32_t>(blocks_.Size()) < blocks) {
    auto* memory = static_cast<unsigned char*>(Base::Memory::PhysicsNew(kContactBlockBytes));
    if (memory == nullptr) {
      Base::Misc::ReportError("ContactBlockPool: no memory for a contact block\n");
      return;
    }
    if (!blocks_.PushBack(Block{memory, 0})) {
      Base::Memory::PhysicsDelete(memory);
      return;
    }
    freeChunks_ += kChunksPerBlock;
  }
}

ContactChunk* ContactBlockPool::AllocateChunk() {
  if (freeChunks_ == 0) {
    cursor_ = static_cast<std::int32_t>(blocks_.Size());
    Reserve(static_cast<std::int32_t>(blocks_.Size()) + 1);
    if (freeChunks_ == 0) return nullptr;
  }
  const auto blocks = static_cast<std::int32_t>(blocks_.Size());
  for (std::int32_t tried = 0; tried < blocks; ++tried) {
    if (cursor_ >= blocks) cursor_ = 0;
    Block& block = blocks_[static_cast<std::size_t>(cursor_)];
    if (block.used != kFullBlock) {
      const int bit = std::countr_one(block.used);
      block.used |= 1ull << bit;
      --freeChunks_;
      return reinterpret_cast<ContactChunk*>(block.memory +
                                             kContactChunkBytes * static_cast<std::size_t>(bit));
    }
    ++cursor_;
  }
  return nullptr;
}

void ContactBlockPool::FreeChunk(ContactChunk* chunk) {
  if (chunk == nullptr) return;
  const auto* at = reinterpret_cast<const unsigned char*>(chunk);
  for (std::size_t i = 0; i < blocks_.Size(); ++i) {
    Block& block = blocks_[i];
    if (at >= block.memory && at < block.memory + kContactBlockBytes) {
      const auto bit = static_cast<std::size_t>(at - block.memory) / kContactChunkBytes;
      const std::uint64_t mask = 1ull << bit;
      if (block.used & mask) {
        block.used &= ~mask;
        ++freeChunks_;
      }
      return;
    }
  }
}

ContactList& ContactList::operator=(const ContactList& other) {
  if (first_ == other.first_) return *this;
  Release();
  first_ = other.first_;
  if (first_ != nullptr) {
    Base::ScopedLock lock(first_->pool->Lock());
    ++first_->references;
  }
  return *this;
}

bool ContactList::Resize(ContactBlockPool& pool, std::uint32_t n) {
  Base::ScopedLock lock(pool.Lock());
  if (first_ == nullptr) {
    ContactChunk* chunk = pool.AllocateChunk();
    if (chunk == nullptr) {
      Base::Misc::ReportError("ContactList: no contact chunk left\n");
      return false;
    }
    InitChunk(chunk, &pool);
    chunk->references = 1;
    first_ = chunk;
  }
  if (n == first_->count) return true;
  if (n == 0) {
    FreeChain(first_->next);
    first_->next = nullptr;
    first_->count = 0;
    first_->chunkCount = 1;
    return true;
  }
  const std::uint32_t needed = (n + kContactsPerChunk - 1) / kContactsPerChunk;
  ContactChunk* last = first_;
  std::uint32_t have = 1;
  while (have < needed && last->next != nullptr) {
    last = last->next;
    ++have;
  }
  if (have < needed) {
    // Take every new chunk first, so that a failure leaves the list as it was.
    ContactChunk* added = nullptr;
    ContactChunk* tail = nullptr;
    for (std::uint32_t i = have; i < needed; ++i) {
      ContactChunk* chunk = first_->pool->AllocateChunk();
      if (chunk == nullptr) {
        FreeChain(added);
        Base::Misc::ReportError("ContactList: no contact chunk left for %u contacts\n", n);
        return false;
      }
      InitChunk(chunk, first_->pool);
      if (tail == nullptr) {
        added = chunk;
      } else {
        tail->next = chunk;
      }
      tail = chunk;
    }
    last->next = added;
  } else {
    FreeChain(last->next);
    last->next = nullptr;
  }
  first_->chunkCount = needed;
  first_->count = n;
  return true;
}

bool ContactList::Append(const ContactList& other) {
  const std::uint32_t n = other.Count();
  if (n == 0) return true;
  const std::uint32_t a = Count();
  if (!Resize(*other.first_->pool, a + n)) return false;
  for (std::uint32_t i = 0; i < n; ++i) At(a + i) = other.At(i);
  return true;
}

void ContactList::Release() {
  if (first_ == nullptr) return;
  ContactChunk* first = first_;
  first_ = nullptr;
  Base::ScopedLock lock(first->pool->Lock());
  if (--first->references <= 0) FreeChain(first);
}

Contact& ContactList::At(std::uint32_t i) {
  ContactChunk* chunk = first_;
  for (std::uint32_t k = i / kContactsPerChunk; k > 0; --k) chunk = chunk->next;
  return chunk->contacts[i % kContactsPerChunk];
}

const Contact& ContactList::At(std::uint32_t i) const {
  const ContactChunk* chunk = first_;
  for (std::uint32_t k = i / kContactsPerChunk; k > 0; --k) chunk = chunk->next;
  return chunk->contacts[i % kContactsPerChunk];
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
