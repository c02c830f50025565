#pragma once

// A singly linked list whose nodes come from a fixed pool: nodes are handed
// out in index order 0, 1, 2, ... (a stack of free indexes), so a list never
// allocates after Initialize. When the pool is exhausted Allocate and
// PushFront answer null and the value is not listed.

#include <cstdint>
#include <memory>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

template <class T>
struct TListElem {
  T value{};
  TListElem* next = nullptr;
};

template <class T>
class TFixedArrayedList : public LayoutMemoryObject {
 public:
  using Node = TListElem<T>;
  static constexpr std::uint32_t kMaxCapacity = 0xFFFF;

  class IListElemVisitor {
   public:
    virtual ~IListElemVisitor() = default;
    // False stops the walk.
    virtual bool Step(Node* previous, Node* current, TFixedArrayedList& list) = 0;
    virtual bool Begin(TFixedArrayedList& list) = 0;
    virtual void End(TFixedArrayedList& list) = 0;
  };

  TFixedArrayedList() = default;
  TFixedArrayedList(const TFixedArrayedList&) = delete;
  TFixedArrayedList& operator=(const TFixedArrayedList&) = delete;

  // Frees earlier storage; capacity 0 only frees; false above 65535 or without memory.
  bool Initialize(std::uint32_t capacity) {
    nodes_.reset();
    free_.reset();
    capacity_ = freeCount_ = highest_ = 0;
    allocations_ = 0;
    head_ = nullptr;
    if (capacity == 0) return true;
    if (capacity > kMaxCapacity) return false;
    nodes_.reset(new (std::nothrow) Node[capacity]);
    free_.reset(new (std::nothrow) std::uint16_t[capacity]);
    if (nodes_ == nullptr || free_ == nullptr) {
      nodes_.reset();
      free_.reset();
      return false;
    }
    capacity_ = static_cast<std::uint16_t>(capacity);
    for (std::uint32_t i = 0; i < capacity; ++i) free_[i] = static_cast<std::uint16_t>(capacity - 1 - i);
    freeCount_ = capacity_;
    return true;
  }

  Node* Allocate(T value) {
    if (freeCount_ == 0) return nullptr;
    Node* node = &nodes_[free_[--freeCount_]];
    node->value = value;
    node->next = nullptr;
    ++allocations_;
    const auto inUse = static_cast<std::uint16_t>(capacity_ - freeCount_);
    if (inUse > highest_) highest_ = inUse;
    return node;
  }
  Node* PushFront(T value) {
    Node* node = Allocate(value);
    if (node != nullptr) InsertAfter(nullptr, node);
    return node;
  }
  // After `previous`, or at the head when `previous` is null.
  void InsertAfter(Node* previous, Node* node) {
    if (previous == nullptr) {
      node->next = head_;
      head_ = node;
    } else {
      node->next = previous->next;
      previous->next = node;
    }
  }
  void Visit(IListElemVisitor& visitor) {
    if (visitor.Begin(*this)) {
      Node* previous = nullptr;
      for (Node* current = head_; current != nullptr; previous = current, current = current->next)
        if (!visitor.Step(previous, current, *this)) break;
    }
    visitor.End(*this);
  }

  Node* GetHead() const { return head_; }
  std::uint16_t GetCapacity() const { return capacity_; }
  std::uint16_t GetFreeCount() const { return freeCount_; }
  std::uint32_t GetAllocationCount() const { return allocations_; }
  std::uint16_t GetHighestUse() const { return highest_; }
  // Index of a node in the pool.
  std::uint32_t IndexOf(const Node* node) const { return static_cast<std::uint32_t>(node - nodes_.get()); }

 private:
  std::unique_ptr<Node[]> nodes_;
  std::unique_ptr<std::uint16_t[]> free_;
  std::uint16_t capacity_ = 0;
  std::uint16_t freeCount_ = 0;
  std::uint32_t allocations_ = 0;
  std::uint16_t highest_ = 0;
  Node* head_ = nullptr;
};

// Inserts a value by ascending key: equal keys keep the earlier element
// first; nodes whose key cannot be had are passed over.
template <class T>
class TListVisitorAddSortedAscend : public TFixedArrayedList<T>::IListElemVisitor {
 public:
  using List = TFixedArrayedList<T>;
  using Node = typename List::Node;
  using KeyOf = bool (*)(const T& value, const void* context, float& key);

  TListVisitorAddSortedAscend(T value, float key, KeyOf keyOf, const void* context)
      : value_(value), key_(key), keyOf_(keyOf), context_(context) {}

  bool Begin(List& list) override {
    if (list.GetHead() != nullptr) return true;
    inserted_ = list.PushFront(value_);
    return false;
  }
  bool Step(Node* previous, Node* current, List& list) override {
    float key = 0.0f;
    if (!keyOf_(current->value, context_, key)) {
      if (current->next == nullptr) Append(current, list);
      return current->next != nullptr && inserted_ == nullptr;
    }
    if (key > key_) {
      if (Node* node = list.Allocate(value_)) {
        list.InsertAfter(previous, node);
        inserted_ = node;
      }
      return false;
    }
    if (current->next == nullptr) {
      Append(current, list);
      return false;
    }
    return true;
  }
  void End(List&) override {}
  Node* GetInserted() const { return inserted_; }

 private:
  void Append(Node* tail, List& list) {
    if (Node* node = list.Allocate(value_)) {
      list.InsertAfter(tail, node);
      inserted_ = node;
    }
  }

  T value_;
  float key_;
  KeyOf keyOf_;
  const void* context_;
  Node* inserted_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
