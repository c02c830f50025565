#pragma once

#include <cstddef>

#include "Component/source/Tovi/SmallList.h"

namespace Tovi::Controls {

// A list for one layout walk that holds up to N values in place: most panels
// and grids hold a few children and definitions, and their layout runs every
// frame something changes, so a walk allocates nothing for them.
template <class T, std::size_t N>
using InlineList = SmallList<T, N>;

}  // namespace Tovi::Controls
