#include "src/Lay/Interfaces/TDynamicArray.h"

#include <algorithm>
#include <utility>

#include "src/Lay/Interfaces/LayoutGlobals.h"
#include "src/Memory/LayoutMemoryManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

namespace {
constexpr std::uint32_t kCountTopByte = 0x04000000u;
}

TDynamicArrayBase::TDynamicArrayBase(std::size_t elementSize)
    : elementSize_(elementSize),
      countWord_(kCountTopByte),
      capacityWord_(kCapacityTopByte | kConstructed | kOwnsStorage) {}

TDynamicArrayBase::TDynamicArrayBase(std::size_t elementSize, void* buffer, std::uint32_t capacity)
    : storage_(static_cast<std::uint8_t*>(buffer)),
      elementSize_(elementSize),
      countWord_(kCountTopByte),
      capacityWord_(kCapacityTopByte | kConstructed |
                    (buffer != nullptr ? std::min(capacity, kCapacityMask) : 0u)) {}

TDynamicArrayBase::~TDynamicArrayBase() {
  FreeStorage();
}

void TDynamicArrayBase::FreeStorage() {
  if (OwnsStorage() && storage_ != nullptr) {
    API::AddDynamicArrayBytes(-static_cast<std::int32_t>(GetCapacity() * elementSize_));
    LayoutMemoryManager::Instance().Free(storage_);
    storage_ = nullptr;
    capacityWord_ &= ~kCapacityMask;
  }
}

void TDynamicArrayBase::ClearAndFree() {
  Clear();
  FreeStorage();
}

bool TDynamicArrayBase::Grow(std::uint32_t needed) {
  if (!OwnsStorage() || needed > kMaxElements) return false;
  const std::uint64_t doubled = 2ull * GetCapacity();
  const auto capacity = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::max<std::uint64_t>(doubled, needed), kMaxElements));
  const std::size_t bytes = static_cast<std::size_t>(capacity) * elementSize_;
  auto* fresh = static_cast<std::uint8_t*>(LayoutMemoryManager::Instance().Allocate(bytes, kCategory));
  if (fresh == nullptr) return false;
  API::AddDynamicArrayBytes(static_cast<std::int32_t>(bytes));
  if (storage_ != nullptr) std::memcpy(fresh, storage_, static_cast<std::size_t>(GetCount()) * elementSize_);
  FreeStorage();
  storage_ = fresh;
  capacityWord_ = (capacityWord_ & ~kCapacityMask) | capacity;
  return true;
}

bool TDynamicArrayBase::Resize(std::uint32_t n, bool keepCount) {
  const std::uint32_t count = GetCount();
  if (n == count) return true;
  if (n == 0) {
    Clear();
    return true;
  }
  if (n > GetCapacity() && !Grow(n)) return false;
  if (n > count) std::memset(ElementAt(count), 0, static_cast<std::size_t>(n - count) * elementSize_);
  if (!keepCount) countWord_ = (countWord_ & ~kCountMask) | n;
  return true;
}

bool TDynamicArrayBase::AppendBytes(const void* element) {
  const std::uint32_t count = GetCount();
  if (!Resize(count + 1)) return false;
  std::memcpy(ElementAt(count), element, elementSize_);
  return true;
}

bool TDynamicArrayBase::RemoveAt(std::uint32_t index) {
  const std::uint32_t count = GetCount();
  if (index >= count) return false;
  if (index != count - 1) std::memcpy(ElementAt(index), ElementAt(count - 1), elementSize_);
  countWord_ = (countWord_ & ~kCountMask) | (count - 1);
  return true;
}

void TDynamicArrayBase::Swap(TDynamicArrayBase& other) {
  std::swap(storage_, other.storage_);
  std::swap(countWord_, other.countWord_);
  std::swap(capacityWord_, other.capacityWord_);
}

bool TDynamicArrayBase::CopyFrom(const TDynamicArrayBase& other) {
  if (&other == this) return true;
  if (other.elementSize_ != elementSize_) return false;
  const std::uint32_t n = other.GetCount();
  if (n > GetCapacity() && !Grow(n)) return false;
  if (n > 0) std::memcpy(storage_, other.storage_, static_cast<std::size_t>(n) * elementSize_);
  countWord_ = (countWord_ & ~kCountMask) | n;
  return true;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
