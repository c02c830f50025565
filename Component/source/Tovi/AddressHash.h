#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Tovi {

// A hash for maps keyed by an object's address. The standard hash of a
// pointer is the address itself, and a table of prime size then files
// objects made in a regular pattern (a list's items, each built from the same
// sequence of allocations, so a fixed number of bytes apart) into a few
// buckets whenever that spacing is a multiple of the bucket count: chains
// of hundreds of entries, and every look-up walking them. Multiplying by an
// odd constant and folding the high half down spreads such runs evenly.
struct AddressHash {
  static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

  std::size_t operator()(std::uintptr_t address) const noexcept {
    const std::uint64_t mixed = static_cast<std::uint64_t>(address) * kMultiplier;
    return static_cast<std::size_t>(mixed ^ (mixed >> 32));
  }
  template <class T>
  std::size_t operator()(T* pointer) const noexcept {
    return (*this)(reinterpret_cast<std::uintptr_t>(pointer));
  }
};

}  // namespace Tovi
