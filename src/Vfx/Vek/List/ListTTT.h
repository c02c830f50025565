#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Vek::List {

// Singly linked intrusive lists over a tag type T (a struct with `T* next`,
// see Tag.h). Removing a tag that is not in the list is not allowed: owners
// that are not sure test with Contains first. Destroying a list never touches
// its elements.
template <class T>
class ListTTT {
 public:
  virtual void PushBack(T* tag) = 0;
  virtual void Remove(T* tag) = 0;
  virtual T* PopFront() = 0;
  virtual void RemoveAfter(T* prev) = 0;
  virtual ~ListTTT() = default;

 protected:
  ListTTT() = default;
  ListTTT(const ListTTT&) = delete;
  ListTTT& operator=(const ListTTT&) = delete;
};

// With a tail link: PushBack appends in constant time. `tail_` points at the
// `next` word of the last tag, or at `head_` itself while the list is empty.
template <class T>
class QueueListTTT final : public ListTTT<T> {
 public:
  QueueListTTT() = default;

  void PushBack(T* tag) override {
    tag->next = nullptr;
    *tail_ = tag;
    tail_ = &tag->next;
  }
  void Remove(T* tag) override {
    if (tag == head_) {
      PopFront();
      return;
    }
    T* prev = head_;
    while (prev->next != tag) prev = prev->next;
    RemoveAfter(prev);
  }
  T* PopFront() override {
    T* first = head_;
    head_ = first->next;
    first->next = first;
    if (head_ == nullptr) tail_ = &head_;
    return first;
  }
  void RemoveAfter(T* prev) override {
    T* removed = prev->next;
    if (tail_ == &removed->next) tail_ = &prev->next;
    prev->next = removed->next;
    removed->next = removed;
  }

  T* GetHead() const { return head_; }
  bool IsEmpty() const { return head_ == nullptr; }
  bool Contains(const T* tag) const {
    for (const T* p = head_; p != nullptr; p = p->next)
      if (p == tag) return true;
    return false;
  }
  void PushFront(T* tag) {
    if (head_ == nullptr) {
      PushBack(tag);
      return;
    }
    tag->next = head_;
    head_ = tag;
  }
  // Links `tag` right after `prev`, which must be in the list.
  void InsertAfter(T* prev, T* tag) {
    tag->next = prev->next;
    prev->next = tag;
    if (tail_ == &prev->next) tail_ = &tag->next;
  }
  // Unlinks every tag in one walk and empties the list.
  void Clear() {
    for (T* p = head_; p != nullptr;) {
      T* next = p->next;
      p->next = p;
      p = next;
    }
    head_ = nullptr;
    tail_ = &head_;
  }

 private:
  T* head_ = nullptr;
  T** tail_ = &head_;
};

// Without a tail: PushBack pushes at the front.
template <class T>
class StackListTTT final : public ListTTT<T> {
 public:
  StackListTTT() = default;

  void PushBack(T* tag) override {
    tag->next = head_;
    head_ = tag;
  }
  void Remove(T* tag) override {
    if (tag == head_) {
      PopFront();
      return;
    }
    T* prev = head_;
    while (prev->next != tag) prev = prev->next;
    RemoveAfter(prev);
  }
  T* PopFront() override {
    T* first = head_;
    head_ = first->next;
    first->next = first;
    return first;
  }
  void RemoveAfter(T* prev) override {
    T* removed = prev->next;
    prev->next = removed->next;
    removed->next = removed;
  }

  T* GetHead() const { return head_; }
  bool IsEmpty() const { return head_ == nullptr; }
  bool Contains(const T* tag) const {
    for (const T* p = head_; p != nullptr; p = p->next)
      if (p == tag) return true;
    return false;
  }
  void Clear() {
    for (T* p = head_; p != nullptr;) {
      T* next = p->next;
      p->next = p;
      p = next;
    }
    head_ = nullptr;
  }

 private:
  T* head_ = nullptr;
};

// Doubly linked intrusive lists over a tag type T with `T* next` and `T* prev`.
template <class T>
class BothListTTT {
 public:
  virtual void PushBack(T* tag) = 0;
  virtual void Remove(T* tag) = 0;
  virtual void Swap(T* a, T* b) = 0;
  virtual ~BothListTTT() = default;

 protected:
  BothListTTT() = default;
  BothListTTT(const BothListTTT&) = delete;
  BothListTTT& operator=(const BothListTTT&) = delete;
};

template <class T>
class BothQueueListTTT final : public BothListTTT<T> {
 public:
  BothQueueListTTT() = default;

  void PushBack(T* tag) override {
    if (head_ == nullptr) head_ = tag;
    tag->prev = tail_;
    tag->next = nullptr;
    if (tail_ != nullptr) tail_->next = tag;
    tail_ = tag;
    ++count_;
  }
  void Remove(T* tag) override {
    if (tag->prev != nullptr)
      tag->prev->next = tag->next;
    else
      head_ = tag->next;
    if (tag->next != nullptr)
      tag->next->prev = tag->prev;
    else
      tail_ = tag->prev;
    --count_;
    tag->prev = nullptr;
    tag->next = tag;
  }
  // Exchanges the positions of two tags of this list.
  void Swap(T* a, T* b) override {
    if (a == b) return;
    if (a->next == b) {
      Remove(b);
      InsertBefore(a, b);
      return;
    }
    if (b->next == a) {
      Remove(a);
      InsertBefore(b, a);
      return;
    }
    T* afterA = a->next;
    T* afterB = b->next;
    Remove(a);
    Remove(b);
    InsertBeforeOrAppend(afterB, a);
    InsertBeforeOrAppend(afterA, b);
  }
  // Links tag just before position (a tag of this list).
  void InsertBefore(T* position, T* tag) {
    if (head_ == nullptr) {
      PushBack(tag);
      return;
    }
    T* before = position->prev;
    tag->prev = before;
    tag->next = position;
    position->prev = tag;
    if (before != nullptr)
      before->next = tag;
    else
      head_ = tag;
    ++count_;
  }

  T* GetHead() const { return head_; }
  T* GetTail() const { return tail_; }
  std::int32_t GetCount() const { return count_; }
  bool Contains(const T* tag) const {
    for (const T* p = head_; p != nullptr; p = p->next)
      if (p == tag) return true;
    return false;
  }
  void Clear() {
    for (T* p = head_; p != nullptr;) {
      T* next = p->next;
      p->next = p;
      p->prev = nullptr;
      p = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
  }

 private:
  void InsertBeforeOrAppend(T* position, T* tag) {
    if (position != nullptr)
      InsertBefore(position, tag);
    else
      PushBack(tag);
  }

  T* head_ = nullptr;
  T* tail_ = nullptr;
  std::int32_t count_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::List
