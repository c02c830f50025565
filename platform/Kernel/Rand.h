#pragma once

namespace Platform {

// The MSVC run time's generator: state = state * 214013 + 2531011, result bits
// 16-30. One state per thread, starting at 1 like the multithreaded run time.
inline constexpr int kRandMax = 32767;

void srand(unsigned int seed);
int rand();

}  // namespace Platform
