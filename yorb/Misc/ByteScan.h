#pragma once

#include <cstddef>

namespace Yorb::Misc {

// Index of the first byte where the two texts differ or where both hold a NUL
// (the first byte that ends a comparison of NUL-terminated texts); n when
// neither happens within n bytes. Reads no byte at or past n.
std::size_t FirstStopOfComparison(const char* a, const char* b, std::size_t n);

}  // namespace Yorb::Misc
