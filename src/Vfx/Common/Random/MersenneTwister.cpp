#include "src/Vfx/Common/Random/MersenneTwister.h"

#include <cmath>
#include <new>
#include <thread>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Random {

namespace {

constexpr int kN = MersenneTwister::kStateWords;
constexpr int kM = 397;
constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr std::int32_t kFreshCountdown = kN - 1;
constexpr double kTwoToThe32 = 4294967296.0;
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

MersenneTwister* MersenneTwister::Create(std::uint32_t seed) {
  void* block =
      Memory::VfxAllocate(sizeof(MersenneTwister), Memory::kVfxCategoryCommon, alignof(MersenneTwister));
  return block != nullptr ? new (block) MersenneTwister(seed) : nullptr;
}

void MersenneTwister::Destroy(MersenneTwister* generator) {
  if (generator == nullptr) return;
  generator->~MersenneTwister();
  Memory::VfxFree(generator);
}

void MersenneTwister::Seed(std::uint32_t seed) {
  std::uint32_t word = seed;
  state_[0].store(word, std::memory_order_relaxed);
  for (int i = 1; i < kN; ++i) {
    word = 1812433253u * (word ^ (word >> 30)) + static_cast<std::uint32_t>(i);
    state_[i].store(word, std::memory_order_relaxed);
  }
  Regenerate();
}

void MersenneTwister::SeedByArray(const std::uint32_t* key, std::size_t length) {
  std::uint32_t words[kN];
  words[0] = 19650218u;
  for (int i = 1; i < kN; ++i)
    words[i] = 1812433253u * (words[i - 1] ^ (words[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  int i = 1;
  std::size_t j = 0;
  for (std::size_t k = length > static_cast<std::size_t>(kN) ? length : kN; k > 0; --k) {
    words[i] = (words[i] ^ ((words[i - 1] ^ (words[i - 1] >> 30)) * 1664525u)) + (length != 0 ? key[j] : 0u) +
               static_cast<std::uint32_t>(j);
    ++i;
    ++j;
    if (i >= kN) {
      words[0] = words[kN - 1];
      i = 1;
    }
    if (j >= length) j = 0;
  }
  for (int k = kN - 1; k > 0; --k) {
    words[i] =
        (words[i] ^ ((words[i - 1] ^ (words[i - 1] >> 30)) * 1566083941u)) - static_cast<std::uint32_t>(i);
    ++i;
    if (i >= kN) {
      words[0] = words[kN - 1];
      i = 1;
    }
  }
  words[0] = 0x80000000u;
  for (int k = 0; k < kN; ++k) state_[k].store(words[k], std::memory_order_relaxed);
  Regenerate();
}

void MersenneTwister::Regenerate() {
  // Twisted in a plain copy (which the compiler can vectorise), then stored
  // word by word: only this draw writes the block, readers see each word old
  // or new.
  std::uint32_t words[kN];
  for (int i = 0; i < kN; ++i) words[i] = state_[i].load(std::memory_order_relaxed);
  int i = 0;
  for (; i < kN - kM; ++i) {
    const std::uint32_t y = (words[i] & kUpperMask) | (words[i + 1] & kLowerMask);
    words[i] = words[i + kM] ^ (y >> 1) ^ ((words[i + 1] & 1u) != 0 ? kMatrixA : 0u);
  }
  for (; i < kN - 1; ++i) {
    const std::uint32_t y = (words[i] & kUpperMask) | (words[i + 1] & kLowerMask);
    words[i] = words[i + kM - kN] ^ (y >> 1) ^ ((words[i + 1] & 1u) != 0 ? kMatrixA : 0u);
  }
  const std::uint32_t y = (words[kN - 1] & kUpperMask) | (words[0] & kLowerMask);
  words[kN - 1] = words[kM - 1] ^ (y >> 1) ^ ((words[0] & 1u) != 0 ? kMatrixA : 0u);
  for (int k = 0; k < kN; ++k) state_[k].store(words[k], std::memory_order_relaxed);
  // Publishes the new words to every draw that claims one of them.
  countdown_.exchange(kFreshCountdown, std::memory_order_acq_rel);
}

std::uint32_t MersenneTwister::GenerateSlow(std::int32_t k) {
  for (;;) {
    // Only a loaded state can hold a countdown above a fresh block's; a
    // multiple of 624 names word 0 (624 - 0 would read past the state).
    if (k > kFreshCountdown) return Temper(state_[(kN - k % kN) % kN].load(std::memory_order_relaxed));
    if (k > 0) return Temper(state_[kN - k].load(std::memory_order_relaxed));
    if (k == 0) {
      Regenerate();
      return Temper(state_[0].load(std::memory_order_relaxed));
    }
    // Another draw is regenerating the block: wait for it, then claim again.
    while (countdown_.load(std::memory_order_acquire) < 0) std::this_thread::yield();
    k = countdown_.fetch_sub(1, std::memory_order_acq_rel);
  }
}

std::uint32_t MersenneTwister::GetRandomMax(std::uint32_t max) {
  std::uint32_t mask = max;
  mask |= mask >> 1;
  mask |= mask >> 2;
  mask |= mask >> 4;
  mask |= mask >> 8;
  mask |= mask >> 16;
  const std::uint32_t d = max != 0 ? 1u : 0u;
  for (;;) {
    const std::uint32_t r = GenerateUInt32() & mask;
    if (r - d <= max) return r;
  }
}

std::int32_t MersenneTwister::GetRandomSigned(std::uint32_t max) {
  const auto value = static_cast<std::int32_t>(GetRandomMax(max));
  return (GenerateUInt32() & 1u) != 0 ? -value : value;
}

float MersenneTwister::GetGaussian(float mean, float sigma) {
  const double u1 = (static_cast<double>(GenerateUInt32()) + 0.5) / kTwoToThe32;
  const double u2 = static_cast<double>(GenerateUInt32()) / kTwoToThe32;
  return static_cast<float>(mean + sigma * std::sqrt(-2.0 * std::log(1.0 - u1)) * std::cos(kTwoPi * u2));
}

void MersenneTwister::SaveState(StateRecord& out) const {
  for (int i = 0; i < kN; ++i) out[i] = state_[i].load(std::memory_order_relaxed);
  out[kN] = static_cast<std::uint32_t>(countdown_.load(std::memory_order_acquire));
}

void MersenneTwister::LoadState(const StateRecord& in) {
  for (int i = 0; i < kN; ++i) state_[i].store(in[i], std::memory_order_relaxed);
  // A countdown saved while another thread was regenerating is below 0: the
  // block counts as used up, so the next draw regenerates.
  const auto countdown = static_cast<std::int32_t>(in[kN]);
  countdown_.store(countdown < 0 ? 0 : countdown, std::memory_order_release);
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Random
