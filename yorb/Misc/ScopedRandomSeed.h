#pragma once

namespace Yorb::Misc {

// Thin wrapper over the run-time library's pseudo-random generator (the MSVC
// generator of the platform layer, one state per thread). The word filter
// draws from the same generator.
class ScopedRandomSeed {
 public:
  explicit ScopedRandomSeed(unsigned int seed) { Reseed(seed); }
  ~ScopedRandomSeed() = default;
  ScopedRandomSeed(const ScopedRandomSeed&) = delete;
  ScopedRandomSeed& operator=(const ScopedRandomSeed&) = delete;

  static void Reseed(unsigned int seed);
  // 0 to 32767.
  static int Next();
};

}  // namespace Yorb::Misc
