#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Yorb::Misc {

// Keeps spent objects of one class for reuse, for callers that make and drop
// an object per message: once the pool holds a few, making one allocates
// nothing and the object keeps the room its members reserved.
//
// The objects are handed out as std::unique_ptr<T> and may be deleted
// anywhere (also through a pointer to a base with a virtual destructor):
// the class routes its deletion to the pool with a destroying delete,
//
//   static void operator delete(T* self, std::destroying_delete_t) {
//     Yorb::Misc::RecyclingPool<T>::Dispose(self);
//   }
//
// holds a `RecyclingPool<T>::Link` member named `recycling_` that the pool
// can reach (a friend declaration), and offers
//   void Recycle();          // before it waits as a spare: let go of others
//   void Reuse(Args...);     // when handed out again: as if made anew
// An object deleted after its pool went is destroyed; the pool's
// bookkeeping goes with the last such object. Not synchronised: one thread.
template <class T>
class RecyclingPool {
  struct Block {
    std::vector<T*> spare;
    std::size_t out = 0;
    std::size_t keep = 0;
    bool open = true;
  };

 public:
  // The pool an object goes back to; none for objects made without one.
  class Link {
   private:
    friend class RecyclingPool;
    Block* block_ = nullptr;
  };

  // Keeps at most `keep` spare objects. Nothing is allocated before the
  // first object is made.
  explicit RecyclingPool(std::size_t keep) : keep_(keep) {}
  RecyclingPool(const RecyclingPool&) = delete;
  RecyclingPool& operator=(const RecyclingPool&) = delete;
  ~RecyclingPool() {
    if (block_ == nullptr) return;
    for (T* object : block_->spare) Destroy(object);
    block_->spare.clear();
    block_->open = false;
    if (block_->out == 0) delete block_;
  }

  // A spare object reused with `args`, else a new one made with them.
  template <class... Args>
  std::unique_ptr<T> Make(Args&&... args) {
    if (block_ == nullptr) {
      block_ = new Block;
      block_->keep = keep_;
      block_->spare.reserve(keep_);
    }
    T* object = nullptr;
    if (!block_->spare.empty()) {
      object = block_->spare.back();
      block_->spare.pop_back();
      object->Reuse(std::forward<Args>(args)...);
    } else {
      object = new T(std::forward<Args>(args)...);
    }
    object->recycling_.block_ = block_;
    ++block_->out;
    return std::unique_ptr<T>(object);
  }

  std::size_t SpareCount() const { return block_ == nullptr ? 0 : block_->spare.size(); }
  std::size_t OutCount() const { return block_ == nullptr ? 0 : block_->out; }

  // From the class's destroying delete: back to the pool while it is open
  // and has room, else destroyed.
  static void Dispose(T* object) {
    Block* block = object->recycling_.block_;
    if (block == nullptr) {
      Destroy(object);
      return;
    }
    --block->out;
    if (block->open && block->spare.size() < block->keep) {
      object->Recycle();
      block->spare.push_back(object);
      return;
    }
    Destroy(object);
    if (!block->open && block->out == 0) delete block;
  }

 private:
  // The destroying delete replaces the class's usual deallocation, so the
  // object is destroyed and its memory freed here, as `new T` got it.
  static void Destroy(T* object) {
    object->~T();
    ::operator delete(static_cast<void*>(object));
  }

  std::size_t keep_;
  Block* block_ = nullptr;
};

}  // namespace Yorb::Misc
