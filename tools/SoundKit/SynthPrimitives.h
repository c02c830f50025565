#pragma once

// The building blocks of the sample data's sounds, in integer arithmetic
// only: a seeded noise source, a sine from a 32-bit phase, note pitches as
// phase increments, one-pole and state-variable filters and exponential
// decays. Samples are Q15 (32768 is full scale) held in 32-bit integers;
// coefficients are Q16. Every result is the same on every compiler and
// machine, so the sounds made from them are reproducible byte for byte.

#include <cstdint>

namespace SoundKit {

inline constexpr std::int32_t kFullScale = 32768;  // Q15 one
inline constexpr std::int32_t kUnity = 65536;      // Q16 one
inline constexpr std::int32_t kPercent = 100;

// xorshift32, seeded (a zero seed is replaced).
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // 0 to n - 1 (n > 0).
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }
  // A white noise sample, -32768 to 32767.
  std::int32_t Noise() { return static_cast<std::int32_t>(Next() >> 16) - kFullScale; }

 private:
  std::uint32_t state_;
};

// A hash of a few words (for per-event choices that depend only on where the
// event lies in a pattern).
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t c = 0);

// sin(2 pi phase / 2^32) in Q15 (a parabola refined once: within 0.1 %).
std::int32_t SineQ15(std::uint32_t phase);
// A rising ramp from -1 to 1 over one period, Q15.
inline std::int32_t SawQ15(std::uint32_t phase) {
  return static_cast<std::int32_t>(phase >> 16) - kFullScale;
}

// The phase step of a frequency in millihertz at a sample rate.
std::uint32_t PhaseIncrement(std::uint64_t milliHertz, std::uint32_t sampleRate);
// The frequency of a MIDI note (69 = A 440 Hz) in millihertz, equal temperament.
std::uint64_t NoteMilliHertz(std::int32_t note);
// A phase step moved by cents (positive: higher).
std::uint32_t Detune(std::uint32_t increment, std::int32_t cents);
// The phase at frame t of a cycle that repeats `cycles` times every `period`
// frames exactly (loops stay seamless however the period divides).
std::uint32_t PeriodicPhase(std::uint64_t frame, std::uint64_t period, std::uint32_t cycles);

// A per-sample factor in Q16 that decays to 1/e after `frames` frames.
std::int32_t DecayFactor(std::uint32_t frames);

// One-pole low-pass, y += a (x - y), with a = w / (1 + w), w = 2 pi fc / fs.
class OnePole {
 public:
  static std::int32_t Coefficient(std::uint32_t cutoffHz, std::uint32_t sampleRate);
  void SetCutoff(std::uint32_t cutoffHz, std::uint32_t sampleRate) {
    coefficient_ = Coefficient(cutoffHz, sampleRate);
  }
  std::int32_t Process(std::int32_t x);
  std::int32_t GetCoefficient() const { return coefficient_; }

 private:
  std::int32_t coefficient_ = kUnity;
  std::int64_t state_ = 0;  // Q15 with 8 extra bits
};

// Chamberlin state-variable filter: band-pass and low-pass outputs of one
// resonance. f = 2 pi fc / fs (kept below 1), damping = 1 / Q.
class StateVariable {
 public:
  void Set(std::uint32_t centreHz, std::uint32_t sampleRate, std::int32_t dampingQ16);
  // Feeds x; answers the band-pass output.
  std::int32_t Process(std::int32_t x);
  std::int32_t GetLowPass() const { return static_cast<std::int32_t>(low_ >> kExtraBits); }

 private:
  static constexpr int kExtraBits = 8;
  std::int32_t f_ = 0;
  std::int32_t damping_ = kUnity;
  std::int64_t low_ = 0;
  std::int64_t band_ = 0;
};

// Clamps a Q15 value into a 16-bit sample.
std::int16_t ToSample(std::int64_t value);

}  // namespace SoundKit
