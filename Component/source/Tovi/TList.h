#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Tovi {

// A list that holds definitions by value (each append copies), for one
// owner class. The owner hears of appended and removed index ranges, and
// only while the list has an owner. The first definition is kept in place,
// the rest in a vector: most grids have one column or one row, and a
// menu of a thousand one-column items made and freed a thousand lists.
template <class Owner, class T>
class TList {
 public:
  // (first index, last index) of the appended or removed definitions.
  using RangeCallback = void (Owner::*)(std::int32_t first, std::int32_t last);

  TList() = default;
  TList(Owner* owner, RangeCallback added, RangeCallback removed)
      : owner_(owner), added_(added), removed_(removed) {}

  std::int32_t Count() const { return static_cast<std::int32_t>((first_ ? 1 : 0) + rest_.size()); }

  // Throws std::out_of_range for an index below 0 or not below the count.
  const T& operator[](std::int32_t index) const { return At(*this, index); }
  T& operator[](std::int32_t index) { return At(*this, index); }

  // Appends a copy and answers its index.
  std::int32_t Add(const T& value) {
    if (first_) {
      rest_.push_back(value);
    } else {
      first_.emplace(value);
    }
    const std::int32_t index = Count() - 1;
    Notify(added_, index, index);
    return index;
  }

  // Erases every definition, then reports the range 0 .. old count - 1.
  void Clear() {
    const std::int32_t oldCount = Count();
    rest_.clear();
    first_.reset();
    Notify(removed_, 0, oldCount - 1);
  }

  void SetOwner(Owner* owner) { owner_ = owner; }
  Owner* GetOwner() const { return owner_; }

 private:
  template <class List>
  static auto& At(List& list, std::int32_t index) {
    if (index < 0) {
      throw std::out_of_range("TList index below 0");
    }
    if (!list.first_) {
      throw std::out_of_range("TList index past the end");
    }
    return index == 0 ? *list.first_ : list.rest_.at(static_cast<std::size_t>(index) - 1);
  }
  void Notify(RangeCallback callback, std::int32_t first, std::int32_t last) {
    if (owner_ != nullptr && callback != nullptr) {
      (owner_->*callback)(first, last);
    }
  }

  // Empty while first_ is.
  std::optional<T> first_;
  std::vector<T> rest_;
  Owner* owner_ = nullptr;
  RangeCallback added_ = nullptr;
  RangeCallback removed_ = nullptr;
};

}  // namespace Tovi
