#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Sd {

class IntrusiveList;

// The link an element carries for one list; owner is null while unlinked.
struct ListLink {
  void* previous = nullptr;
  void* next = nullptr;
  IntrusiveList* owner = nullptr;
};

// A doubly linked list whose links live inside the elements, at a fixed
// offset. An element knows the list it is in, so membership is one compare.
// No lock: owners lock around it.
class IntrusiveList {
 public:
  IntrusiveList() = default;
  explicit IntrusiveList(std::ptrdiff_t linkOffset) { Init(linkOffset); }
  IntrusiveList(const IntrusiveList&) = delete;
  IntrusiveList& operator=(const IntrusiveList&) = delete;

  void Init(std::ptrdiff_t linkOffset);
  void PushBack(void* element);
  // Unlinks an element of this list; the element that followed it.
  void* Remove(void* element);
  // The first element for null, else the element after it.
  void* Next(const void* element) const;
  void* At(std::int32_t index) const;
  bool Contains(const void* element) const;

  void* First() const { return first_; }
  void* Last() const { return last_; }
  std::int32_t Count() const { return count_; }

  ListLink& LinkOf(void* element) const;
  const ListLink& LinkOf(const void* element) const;

 private:
  void* first_ = nullptr;
  void* last_ = nullptr;
  std::int32_t count_ = 0;
  std::ptrdiff_t linkOffset_ = 0;
};

}  // namespace YORB::Ulka::Engine::Sd
