#include "src/Common/Random.h"

#include <bit>

namespace YORB::Ulka::Engine::Common {
namespace {

constexpr int kLag = 3;
constexpr int kWarmUpSteps = 310;

thread_local RandomState t_random;

}  // namespace

void RandomState::Seed(std::uint32_t seed) {
  words[0] = seed;
  index = 2;
  seeded = 1;
  for (int i = 1; i < kWordCount; ++i) words[i] = words[i - 1] * 1103515245u + 12345u;
  for (int i = 0; i < kWarmUpSteps; ++i) Step();
}

std::uint32_t RandomState::Step() {
  index = static_cast<std::uint8_t>(index + 1 == kWordCount ? 0 : index + 1);
  words[index] += words[(index + kWordCount - kLag) % kWordCount];
  return words[index];
}

std::uint32_t RandomState::Next32() {
  if (!seeded) Seed(kDefaultSeed);
  std::uint32_t low = (Step() >> 7) & 0xFFFFu;
  std::uint32_t high = (Step() >> 7) & 0xFFFFu;
  return low | (high << 16);
}

void RandomSeed(std::uint32_t seed) {
  t_random.Seed(seed);
}

std::uint32_t RandomNext32() {
  return t_random.Next32();
}

std::uint32_t RandomUInt32() {
  return t_random.Next32();
}

float RandomFloat() {
  std::uint32_t bits = 0x3F800000u | (RandomNext32() & 0x007FFFFFu);
  return std::bit_cast<float>(bits) - 1.0f;
}

std::int32_t RandomInt(std::int32_t minimum, std::int32_t maximum) {
  std::int32_t low = static_cast<std::int16_t>(minimum);
  std::int32_t high = static_cast<std::int16_t>(maximum);
  std::int64_t r = RandomNext32() & 0xFFFFu;
  // The product can exceed 32 bits for spans above 32768; computing it wider
  // keeps the result inside [minimum, maximum).
  return low + static_cast<std::int32_t>((r * (high - low)) / 65536);
}

}  // namespace YORB::Ulka::Engine::Common
