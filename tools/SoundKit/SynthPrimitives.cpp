#include "tools/SoundKit/SynthPrimitives.h"

#include <algorithm>

namespace SoundKit {

namespace {

// 2 pi in Q16.
constexpr std::int64_t kTwoPiQ16 = 411775;
// The refinement weight of the parabolic sine (0.225 in Q15).
constexpr std::int64_t kSineRefine = 7373;
// 2^(k/12) for k = 0..11 in Q30.
constexpr std::uint64_t kSemitoneQ30[12] = {
    1073741824u, 1137589835u, 1205234447u, 1276901417u, 1352829926u, 1433273380u,
    1518500250u, 1608794974u, 1704458901u, 1805811301u, 1913190429u, 2026954652u,
};
constexpr std::uint64_t kConcertA = 440000;  // mHz
constexpr std::int32_t kConcertANote = 69;
// 2^(1/1200) - 1 in units of 1/2^24 (a cent).
constexpr std::int64_t kCentQ24 = 9694;

}  // namespace

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // Murmur3's finaliser over the three words.
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

std::int32_t SineQ15(std::uint32_t phase) {
  // x in [-1, 1) (Q15) stands for the angle x pi.
  const std::int64_t x = static_cast<std::int32_t>(phase) >> 16;
  const std::int64_t ax = x < 0 ? -x : x;
  std::int64_t y = 4 * x - ((x * ax) >> 13);
  const std::int64_t ay = y < 0 ? -y : y;
  y += (kSineRefine * (((y * ay) >> 15) - y)) >> 15;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(y, -kFullScale + 1, kFullScale - 1));
}

std::uint32_t PhaseIncrement(std::uint64_t milliHertz, std::uint32_t sampleRate) {
  if (sampleRate == 0) return 0;
  return static_cast<std::uint32_t>((milliHertz << 32) / (std::uint64_t{sampleRate} * 1000u));
}

std::uint64_t NoteMilliHertz(std::int32_t note) {
  const std::int32_t d = note - kConcertANote;
  const std::int32_t octave = (d >= 0 ? d : d - 11) / 12;
  const std::int32_t semitone = d - octave * 12;
  // One shift for the ratio's fraction and the octave, so that high notes
  // keep every bit (a note above 2^30 times concert A has no use).
  const std::int32_t shift = std::clamp(30 - octave, 0, 63);
  return (kConcertA * kSemitoneQ30[semitone]) >> shift;
}

std::uint32_t Detune(std::uint32_t increment, std::int32_t cents) {
  const std::int64_t step = static_cast<std::int64_t>(increment);
  return static_cast<std::uint32_t>(step + ((step * cents * kCentQ24) >> 24));
}

std::uint32_t PeriodicPhase(std::uint64_t frame, std::uint64_t period, std::uint32_t cycles) {
  if (period == 0) return 0;
  const std::uint64_t at = frame % period;
  // at x cycles stays below 2^32 for any loop of minutes at audio rates, so
  // the shifted product fits 64 bits.
  return static_cast<std::uint32_t>(((at * cycles) << 32) / period);
}

std::int32_t DecayFactor(std::uint32_t frames) {
  if (frames == 0) return 0;
  // exp(-1/n) ~ 1 - 1/n + 1/(2 n^2).
  const std::int64_t n = frames;
  const std::int64_t factor = kUnity - kUnity / n + kUnity / (2 * n * n);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(factor, 0, kUnity - 1));
}

std::int32_t OnePole::Coefficient(std::uint32_t cutoffHz, std::uint32_t sampleRate) {
  if (sampleRate == 0) return kUnity;
  const std::int64_t w = kTwoPiQ16 * cutoffHz;  // 2 pi fc in Q16
  return static_cast<std::int32_t>(w / (std::int64_t{sampleRate} + (w >> 16)));
}

std::int32_t OnePole::Process(std::int32_t x) {
  const std::int64_t target = std::int64_t{x} << 8;
  state_ += (std::int64_t{coefficient_} * (target - state_)) >> 16;
  return static_cast<std::int32_t>(state_ >> 8);
}

void StateVariable::Set(std::uint32_t centreHz, std::uint32_t sampleRate, std::int32_t dampingQ16) {
  const std::int64_t f = sampleRate != 0 ? kTwoPiQ16 * centreHz / sampleRate : 0;
  f_ = static_cast<std::int32_t>(std::min<std::int64_t>(f, kUnity * 9 / 10));
  damping_ = dampingQ16;
}

std::int32_t StateVariable::Process(std::int32_t x) {
  const std::int64_t in = std::int64_t{x} << kExtraBits;
  low_ += (f_ * band_) >> 16;
  const std::int64_t high = in - low_ - ((damping_ * band_) >> 16);
  band_ += (f_ * high) >> 16;
  return static_cast<std::int32_t>(band_ >> kExtraBits);
}

std::int16_t ToSample(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -kFullScale, kFullScale - 1));
}

}  // namespace SoundKit
