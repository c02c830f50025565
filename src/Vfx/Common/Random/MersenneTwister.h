#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Common::Random {

// MT19937 shared by all threads that update effects. Only the countdown is an
// interlocked value; a thread claims word 624 - k of the current block by
// decrementing it from k. The single draw that takes the countdown from 0 to
// -1 regenerates the block (and uses word 0); draws that find it below 0
// meanwhile wait for the new block and claim again. The state words are
// atomics read and written relaxed, so a draw that claimed a word just before
// another thread regenerates may read the word of the next block (both are
// random) but never a torn or raced value. One thread alone draws exactly the
// plain MT19937 sequence from its second output on (word 0 of the first block
// after a seed is never handed out).
class MersenneTwister {
 public:
  static constexpr int kStateWords = 624;
  static constexpr std::uint32_t kDefaultSeed = 22254641u;
  // SaveState / LoadState record: the 624 words, then the countdown.
  using StateRecord = std::uint32_t[kStateWords + 1];

  MersenneTwister() { SeedDefault(); }
  explicit MersenneTwister(std::uint32_t seed) { Seed(seed); }
  MersenneTwister(const MersenneTwister&) = delete;
  MersenneTwister& operator=(const MersenneTwister&) = delete;

  // A generator in its own block of the common category, seeded; null when
  // the block cannot be had. Destroy frees it.
  static MersenneTwister* Create(std::uint32_t seed);
  static void Destroy(MersenneTwister* generator);

  // Seeding and state loading are not safe against concurrent draws.
  void Seed(std::uint32_t seed);
  void SeedByArray(const std::uint32_t* key, std::size_t length);
  void SeedDefault() { Seed(kDefaultSeed); }

  std::uint32_t GenerateUInt32() {
    const std::int32_t k = countdown_.fetch_sub(1, std::memory_order_acq_rel);
    if (k > 0 && k < kStateWords) return Temper(state_[kStateWords - k].load(std::memory_order_relaxed));
    return GenerateSlow(k);
  }
  std::uint32_t GetUInt32() { return GenerateUInt32(); }
  // 0 for max 0; otherwise a value in 1 .. min(mask, max + 1), mask = max
  // with every bit below its top bit set.
  std::uint32_t GetRandomMax(std::uint32_t max);
  // GetRandomMax(max), negated when the next draw is odd.
  std::int32_t GetRandomSigned(std::uint32_t max);
  // Box-Muller, cosine branch.
  float GetGaussian(float mean, float sigma);

  void SaveState(StateRecord& out) const;
  void LoadState(const StateRecord& in);

  std::int32_t GetCountdown() const { return countdown_.load(std::memory_order_relaxed); }

 private:
  static std::uint32_t Temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }
  // The draws that find the block used up (or a loaded countdown).
  std::uint32_t GenerateSlow(std::int32_t k);
  void Regenerate();

  std::atomic<std::uint32_t> state_[kStateWords];
  // Its own cache line: every draw of every thread writes it.
  alignas(64) std::atomic<std::int32_t> countdown_{0};
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Random
