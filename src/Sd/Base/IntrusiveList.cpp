#include "src/Sd/Base/IntrusiveList.h"

namespace YORB::Ulka::Engine::Sd {

void IntrusiveList::Init(std::ptrdiff_t linkOffset) {
  first_ = nullptr;
  last_ = nullptr;
  count_ = 0;
  linkOffset_ = linkOffset;
}

ListLink& IntrusiveList::LinkOf(void* element) const {
  return *reinterpret_cast<ListLink*>(static_cast<std::uint8_t*>(element) + linkOffset_);
}

const ListLink& IntrusiveList::LinkOf(const void* element) const {
  return *reinterpret_cast<const ListLink*>(static_cast<const std::uint8_t*>(element) + linkOffset_);
}

void IntrusiveList::PushBack(void* element) {
  ListLink& link = LinkOf(element);
  link.previous = last_;
  link.next = nullptr;
  link.owner = this;
  if (last_) {
    LinkOf(last_).next = element;
  } else {
    first_ = element;
  }
  last_ = element;
  ++count_;
}

void* IntrusiveList::Remove(void* element) {
  ListLink& link = LinkOf(element);
  void* next = link.next;
  if (link.previous) {
    LinkOf(link.previous).next = next;
  } else {
    first_ = next;
  }
  if (next) {
    LinkOf(next).previous = link.previous;
  } else {
    last_ = link.previous;
  }
  link = ListLink{};
  --count_;
  return next;
}

void* IntrusiveList::Next(const void* element) const {
  return element ? LinkOf(element).next : first_;
}

void* IntrusiveList::At(std::int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  if (index < count_ / 2) {
    void* element = first_;
    for (std::int32_t i = 0; i < index; ++i) element = LinkOf(element).next;
    return element;
  }
  void* element = last_;
  for (std::int32_t i = count_ - 1; i > index; --i) element = LinkOf(element).previous;
  return element;
}

bool IntrusiveList::Contains(const void* element) const {
  return element && LinkOf(element).owner == this;
}

}  // namespace YORB::Ulka::Engine::Sd
