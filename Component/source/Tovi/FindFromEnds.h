#pragma once

#include <cstddef>
#include <vector>

namespace Tovi {

// The position of `value` in a list that holds it at most once, looked for
// from both ends at a time: a child list taken apart from either end (a
// panel's children leaving first to last, or last to first) finds each one
// at once instead of searching the whole list, which made emptying a large
// panel quadratic. The end iterator when it is missing; a const list gives
// a const iterator.
template <class Items, class Value>
auto FindFromEnds(Items& items, const Value& value) -> decltype(items.begin()) {
  std::size_t front = 0;
  std::size_t back = items.size();
  while (front < back) {
    if (items[front] == value) {
      return items.begin() + static_cast<std::ptrdiff_t>(front);
    }
    --back;
    if (items[back] == value) {
      return items.begin() + static_cast<std::ptrdiff_t>(back);
    }
    ++front;
  }
  return items.end();
}

}  // namespace Tovi
