#include "yorb/Input/RepeatCounter.h"

#include <cstring>

namespace Yorb::Input {

RepeatCounter::RepeatCounter(std::int32_t count)
    : count_(count < 0 ? 0 : count),
      counters_(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(count_))) {}

RepeatCounter::~RepeatCounter() = default;

bool RepeatCounter::Step(std::int32_t input, bool held) {
  std::uint8_t& counter = counters_[static_cast<std::size_t>(input)];
  if (!held) {
    counter = 0;
    return false;
  }
  ++counter;
  if (counter <= delay_) return false;
  counter = rate_;
  return true;
}

std::uint32_t RepeatCounter::CountBits(std::uint32_t held) {
  std::uint32_t fired = 0;
  const std::int32_t inputs = count_ < 32 ? count_ : 32;
  for (std::int32_t i = 0; i < inputs; ++i)
    if (Step(i, (held & (1u << i)) != 0)) fired |= 1u << i;
  return fired;
}

std::int32_t RepeatCounter::ApplyToStates(std::uint32_t* states, std::uint32_t heldMask,
                                          std::uint32_t repeatBit) {
  // The keyboard runs this over 144 words every tick, nearly all of them
  // keys that are up with their counters at 0: eight of those are passed
  // over with one test.
  std::uint8_t* counters = counters_.get();
  const std::int32_t count = count_;
  constexpr std::int32_t kGroup = 8;
  std::int32_t i = 0;
  for (; i + kGroup <= count; i += kGroup) {
    std::uint64_t running = 0;
    std::memcpy(&running, counters + i, sizeof running);
    std::uint32_t held = 0;
    for (std::int32_t k = 0; k < kGroup; ++k) held |= states[i + k];
    if (running == 0 && (held & heldMask) == 0) continue;
    for (std::int32_t k = i; k < i + kGroup; ++k)
      if (Step(k, (states[k] & heldMask) != 0)) states[k] |= repeatBit;
  }
  for (; i < count; ++i)
    if (Step(i, (states[i] & heldMask) != 0)) states[i] |= repeatBit;
  return count;
}

}  // namespace Yorb::Input
