#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Tovi {

// A list that holds definitions by value (each append copies), for one
// owner class. The owner hears of appended and removed index ranges, and
// only while the list has an owner.
template <class Owner, class T>
class TList {
 public:
  // (first index, last index) of the appended or removed definitions.
  using RangeCallback = void (Owner::*)(std::int32_t first, std::int32_t last);

  TList() = default;
  TList(Owner* owner, RangeCallback added, RangeCallback removed)
      : owner_(owner), added_(added), removed_(removed) {}

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

  // Throws std::out_of_range for an index below 0 or not below the count.
  const T& operator[](std::int32_t index) const { return items_.at(Checked(index)); }
  T& operator[](std::int32_t index) { return items_.at(Checked(index)); }

  // Appends a copy and answers its index.
  std::int32_t Add(const T& value) {
    items_.push_back(value);
    const std::int32_t index = Count() - 1;
    Notify(added_, index, index);
    return index;
  }

  // Erases every definition, then reports the range 0 .. old count - 1.
  void Clear() {
    const std::int32_t oldCount = Count();
    items_.clear();
    Notify(removed_, 0, oldCount - 1);
  }

  void SetOwner(Owner* owner) { owner_ = owner; }
  Owner* GetOwner() const { return owner_; }

 private:
  static std::size_t Checked(std::int32_t index) {
    if (index < 0) {
      throw std::out_of_range("TList index below 0");
    }
    return static_cast<std::size_t>(index);
  }
  void Notify(RangeCallback callback, std::int32_t first, std::int32_t last) {
    if (owner_ != nullptr && callback != nullptr) {
      (owner_->*callback)(first, last);
    }
  }

  std::vector<T> items_;
  Owner* owner_ = nullptr;
  RangeCallback added_ = nullptr;
  RangeCallback removed_ = nullptr;
};

}  // namespace Tovi
