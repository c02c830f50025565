#pragma once

// A dynamic_cast whose answer is kept for the last class it met. The
// managers and definitions a kind reaches on every move of its parent are
// always of the same few classes, and a cross cast walks the class hierarchy
// comparing type names each time. What the cast answers depends only on the
// object's dynamic type and on which of its subobjects the pointer names, so
// the kept answer (found or not, and the distance to the target) is reused
// while both are the same: the type is compared by its type_info and the
// subobject by its distance from the whole object (both read from the
// object's class table, no walk). Another class casts again. Kept per thread
// and per pair of types, so callers need no lock.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds {

template <class To, class From>
To* KeptCast(From* from) {
  static_assert(std::is_polymorphic_v<From>, "a cast from a class with a class table");
  if (from == nullptr) return nullptr;
  struct Kept {
    const std::type_info* type = nullptr;
    std::ptrdiff_t subobject = 0;
    std::ptrdiff_t target = 0;
    bool found = false;
  };
  thread_local Kept kept;
  const std::type_info* type = &typeid(*from);
  const auto self = reinterpret_cast<std::uintptr_t>(from);
  const auto whole = reinterpret_cast<std::uintptr_t>(dynamic_cast<const volatile void*>(from));
  const auto subobject = static_cast<std::ptrdiff_t>(self - whole);
  if (type != kept.type || subobject != kept.subobject) {
    To* to = dynamic_cast<To*>(from);
    kept.type = type;
    kept.subobject = subobject;
    kept.found = to != nullptr;
    kept.target =
        to != nullptr ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(to) - self) : 0;
    return to;
  }
  return kept.found ? reinterpret_cast<To*>(self + static_cast<std::uintptr_t>(kept.target)) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds
