#pragma once

#include <cstdint>
#include <cstring>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Base/Messages.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// Fixed-size records addressed by index. A taken slot keeps its index until
// it is freed; the lowest free index is handed out first. Growth doubles the
// capacity and moves the records (indices stay valid, addresses do not).
template <typename T>
class SlotPool {
 public:
  explicit SlotPool(std::size_t capacity) {
    if (!items_.Resize(capacity, T{}) || !used_.Reserve(capacity)) {
      Base::Misc::ReportError("SlotPool: no memory for %zu records\n", capacity);
    }
  }
  ~SlotPool() {
    Reset();
    items_.Release();
    used_.Release();
  }
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;

  // A zero-filled record, or null when the pool cannot grow (reported).
  T* Allocate() {
    if (static_cast<std::size_t>(count_) >= used_.Capacity()) {
      const std::size_t capacity = used_.Capacity() == 0 ? 1 : 2 * used_.Capacity();
      if (!items_.Resize(capacity, T{}) || !used_.Reserve(capacity)) return nullptr;
    }
    const std::int32_t pos = firstFree_;
    if (static_cast<std::size_t>(pos) < used_.Size()) {
      used_[static_cast<std::size_t>(pos)] = 1;
    } else if (!used_.PushBack(1)) {
      return nullptr;
    }
    firstFree_ = pos + 1;
    while (static_cast<std::size_t>(firstFree_) < used_.Size() &&
           used_[static_cast<std::size_t>(firstFree_)] == 1)
      ++firstFree_;
    ++count_;
    T* record = &items_[static_cast<std::size_t>(pos)];
    std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
  }

  void Free(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= used_.Size() ||
        used_[static_cast<std::size_t>(index)] == 0)
      return;
    used_[static_cast<std::size_t>(index)] = 0;
    --count_;
    if (index < firstFree_) firstFree_ = index;
  }

  std::int32_t IndexOf(const T* record) const { return static_cast<std::int32_t>(record - items_.Begin()); }

  void Reset() {
    items_.Release();
    used_.Release();
    items_.Resize(kResetRecords, T{});
    count_ = firstFree_ = 0;
  }

  T& operator[](std::int32_t index) { return items_[static_cast<std::size_t>(index)]; }
  const T& operator[](std::int32_t index) const { return items_[static_cast<std::size_t>(index)]; }
  T* Items() { return items_.Begin(); }
  const T* Items() const { return items_.Begin(); }
  bool IsUsed(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < used_.Size() &&
           used_[static_cast<std::size_t>(index)] != 0;
  }
  // Slots ever handed out: the bound of every taken index.
  std::int32_t SlotCount() const { return static_cast<std::int32_t>(used_.Size()); }
  std::int32_t Count() const { return count_; }
  std::size_t Capacity() const { return used_.Capacity(); }

 private:
  static constexpr std::size_t kResetRecords = 32;

  Base::BaseArray<T> items_;
  Base::BaseArray<std::uint8_t> used_;
  std::int32_t count_ = 0;
  std::int32_t firstFree_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
