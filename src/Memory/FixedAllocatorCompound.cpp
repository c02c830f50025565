#include "src/Memory/FixedAllocatorCompound.h"

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

namespace {

std::size_t ElementSizeFor(std::size_t requested) {
  const std::size_t word = sizeof(void*);
  std::size_t size = (requested + word - 1) / word * word;
  return size < 2 * word ? 2 * word : size;
}

}  // namespace

FixedAllocatorCompound::FixedAllocatorCompound(MemorySpace* space, std::size_t elementSize,
                                               std::size_t totalBytes)
    : space_(space), elementSize_(ElementSizeFor(elementSize)) {
  const std::size_t count = totalBytes / elementSize_;
  if (space_ == nullptr || count == 0) return;
  memory_ = space_->Allocate(count * elementSize_, {16, kCategory});
  if (memory_ == nullptr) return;
  elementCount_ = count;
  char* base = static_cast<char*>(memory_);
  auto at = [&](std::size_t i) { return reinterpret_cast<Element*>(base + i * elementSize_); };
  for (std::size_t i = 0; i < count; ++i) {
    at(i)->previous = at(i == 0 ? count - 1 : i - 1);
    at(i)->next = at(i + 1 == count ? 0 : i + 1);
  }
}

FixedAllocatorCompound::~FixedAllocatorCompound() {
  SpinLockGuard guard(lock_);
  if (memory_ != nullptr) space_->Free(memory_);
  memory_ = nullptr;
  elementCount_ = 0;
}

void* FixedAllocatorCompound::Take() {
  SpinLockGuard guard(lock_);
  if (memory_ == nullptr) return nullptr;
  auto* head = static_cast<Element*>(memory_);
  Element* element = head->next;
  if (element == head) return nullptr;
  head->next = element->next;
  element->next->previous = head;
  element->previous = element->next = nullptr;
  return element;
}

void FixedAllocatorCompound::Give(void* memory) {
  if (memory == nullptr) return;
  SpinLockGuard guard(lock_);
  auto* head = static_cast<Element*>(memory_);
  auto* element = static_cast<Element*>(memory);
  element->previous = head;
  element->next = head->next;
  head->next->previous = element;
  head->next = element;
}

bool FixedAllocatorCompound::Contains(const void* address) const {
  const char* base = static_cast<const char*>(memory_);
  const char* p = static_cast<const char*>(address);
  return base != nullptr && p >= base && p < base + elementCount_ * elementSize_;
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
