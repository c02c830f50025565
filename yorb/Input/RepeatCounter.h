#pragma once

// Turns held inputs into periodic repeats, counted in polls: an input held
// without a break fires on its 9th consecutive poll and then on every 2nd.

#include <cstdint>
#include <memory>

namespace Yorb::Input {

class RepeatCounter {
 public:
  static constexpr std::uint8_t kDelay = 8;
  static constexpr std::uint8_t kRate = 7;

  explicit RepeatCounter(std::int32_t count);
  virtual ~RepeatCounter();
  RepeatCounter(const RepeatCounter&) = delete;
  RepeatCounter& operator=(const RepeatCounter&) = delete;

  // One poll of inputs 0 .. count-1 (at most 32) held as the bits of `held`;
  // answers the inputs whose repeat fires now.
  std::uint32_t CountBits(std::uint32_t held);
  // One poll over `count` state words: input i is held when states[i] & mask
  // is non-zero; a firing repeat ORs `repeatBit` into its word (never clears
  // it). Answers the count.
  std::int32_t ApplyToStates(std::uint32_t* states, std::uint32_t heldMask, std::uint32_t repeatBit);

  std::int32_t GetCount() const { return count_; }

 private:
  bool Step(std::int32_t input, bool held);

  std::int32_t count_;
  std::unique_ptr<std::uint8_t[]> counters_;
  std::uint8_t delay_ = kDelay;
  std::uint8_t rate_ = kRate;
};

}  // namespace Yorb::Input
