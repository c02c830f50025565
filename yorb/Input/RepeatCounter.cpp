#include "yorb/Input/RepeatCounter.h"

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
  for (std::int32_t i = 0; i < count_; ++i)
    if (Step(i, (states[i] & heldMask) != 0)) states[i] |= repeatBit;
  return count_;
}

}  // namespace Yorb::Input
