#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace YORB::Ulka::Engine::Dw::Animation {

// A pool of equal-sized units carved from blocks, with a free list per
// block, a spin lock, and at most one empty block kept for reuse. Curve
// classes route their new and delete here (UnitHeapTObject).
class UnitHeap {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Animation.Heap";
  static constexpr const char* kBlockCategory = "Ulka.Engine.Memory.UnitHeap";

  UnitHeap(std::size_t unitSize, std::uint16_t unitsPerBlock);
  ~UnitHeap();
  UnitHeap(const UnitHeap&) = delete;
  UnitHeap& operator=(const UnitHeap&) = delete;

  // One unit, or null when no block could be had.
  void* Allocate();
  // Returns a unit; null and pointers of no block of this heap are ignored.
  void Free(void* unit);
  bool Holds(const void* unit) const;
  // Frees every block (objects still allocated lose their memory).
  void Destroy();

  std::size_t GetUnitSize() const { return unitSize_; }
  std::size_t GetBlockCount() const;
  bool HasSpare() const { return spare_ != nullptr; }

  UnitHeap* next = nullptr;  // link in the class's heap chain

 private:
  struct Block {
    Block* next;
    void* freeHead;
    std::uint16_t used;
    std::uint16_t capacity;
    std::uint32_t dataBytes;
    unsigned char* Data() { return reinterpret_cast<unsigned char*>(this) + kHeaderSize; }
    bool Contains(const void* p) {
      auto* b = static_cast<const unsigned char*>(p);
      return b >= Data() && b < Data() + dataBytes;
    }
  };
  static constexpr std::size_t kHeaderSize = (sizeof(Block) + 15) & ~std::size_t{15};

  Block* NewBlock();
  void FreeBlock(Block* block);
  void Unlink(Block* block);
  void Lock() const;
  void Unlock() const;

  std::size_t unitSize_;
  std::uint16_t unitsPerBlock_;
  Block* first_ = nullptr;
  Block* current_ = nullptr;
  Block* spare_ = nullptr;
  mutable std::atomic<int> lock_{0};
};

// The heap of one class: created on first use, destroyed by animation
// shutdown. The unit size comes from sizeof(T), never a fixed number.
template <class T, std::uint16_t UnitsPerBlock>
class UnitHeapTObject {
 public:
  static constexpr std::uint16_t kUnitsPerBlock = UnitsPerBlock;

  static UnitHeap* GetHeap() {
    if (heap_ == nullptr) {
      heap_ = new (std::nothrow) UnitHeap(sizeof(T), UnitsPerBlock);
      if (heap_ != nullptr) {
        heap_->next = chain_;
        chain_ = heap_;
      }
    }
    return heap_;
  }
  static UnitHeap* CurrentHeap() { return heap_; }
  static UnitHeap* FindHeap(const void* p) {
    for (UnitHeap* h = chain_; h != nullptr; h = h->next)
      if (h->Holds(p)) return h;
    return nullptr;
  }
  static void DestroyHeap() {
    if (heap_ == nullptr) return;
    UnitHeap** link = &chain_;
    while (*link != nullptr && *link != heap_) link = &(*link)->next;
    if (*link == heap_) *link = heap_->next;
    heap_->Destroy();
    delete heap_;
    heap_ = nullptr;
  }

  static void* operator new(std::size_t size) noexcept {
    if (size > sizeof(T)) return nullptr;
    UnitHeap* heap = GetHeap();
    return heap != nullptr ? heap->Allocate() : nullptr;
  }
  static void operator delete(void* p) noexcept {
    if (UnitHeap* heap = FindHeap(p)) heap->Free(p);
  }

 private:
  static inline UnitHeap* heap_ = nullptr;
  static inline UnitHeap* chain_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
