#include "tools/SoundKit/AmbienceMaker.h"

#include <algorithm>
#include <vector>

#include "tools/SoundKit/SynthPrimitives.h"

namespace SoundKit {

namespace {

// Filter coefficients are recomputed this often while a cutoff sweeps.
constexpr std::uint32_t kSweepStride = 32;

// Peaks of the finished loops (Q15).
constexpr std::int32_t kWindPeak = 16384;
constexpr std::int32_t kCrowdPeak = 14746;
constexpr std::int32_t kFirePeak = 19661;
constexpr std::int32_t kRoomPeak = 983;

constexpr std::uint32_t kWindLowHz = 180;
constexpr std::uint32_t kWindSweepHz = 320;
constexpr std::uint32_t kCrowdTalkers = 8;
constexpr std::uint32_t kFireCracklesPerSecond = 22;
constexpr std::uint32_t kFireRumbleHz = 150;
constexpr std::uint32_t kFireHissHz = 2500;
constexpr std::uint32_t kCrackleHighPassHz = 1500;
constexpr std::uint32_t kRoomBrownHz = 120;
constexpr std::uint32_t kRoomAirHz = 3000;
constexpr std::uint32_t kHumHz = 50;

// The noise of a loop: `frames` samples from a seeded source, read round.
class NoiseTable {
 public:
  NoiseTable(std::size_t frames, std::uint32_t seed) : samples_(frames) {
    Random random(seed);
    for (std::int32_t& s : samples_) s = random.Noise();
  }
  std::int32_t At(std::size_t frame) const { return samples_[frame % samples_.size()]; }

 private:
  std::vector<std::int32_t> samples_;
};

// A Q15 sine LFO that runs `cycles` times a loop, mapped to 0 .. 1 (Q15).
std::int64_t Lfo(std::size_t frame, std::size_t loop, std::uint32_t cycles, std::uint32_t offset = 0) {
  return (SineQ15(PeriodicPhase(frame, loop, cycles) + offset) + kFullScale) / 2;
}

struct Layout {
  std::uint32_t rate;
  std::size_t loop;    // frames
  std::size_t leadIn;  // frames
  std::size_t frames;
};

void MakeWind(const Layout& at, std::uint32_t seed, std::vector<std::int64_t>& mix) {
  const NoiseTable left(at.loop, Mix(seed, 1));
  const NoiseTable right(at.loop, Mix(seed, 2));
  OnePole l1, l2, r1, r2;
  for (std::size_t t = 0; t < at.frames; ++t) {
    if (t % kSweepStride == 0) {
      const auto cutoff =
          static_cast<std::uint32_t>(kWindLowHz + kWindSweepHz * Lfo(t, at.loop, 3) / kFullScale);
      for (OnePole* filter : {&l1, &l2, &r1, &r2}) filter->SetCutoff(cutoff, at.rate);
    }
    // Gusts: a slow swell with a faster one over it, the right side a little later.
    const std::int64_t gustL =
        std::max<std::int64_t>(2600, (Lfo(t, at.loop, 2) * 6 + Lfo(t, at.loop, 5, 0x40000000u) * 4) / 10);
    const std::int64_t gustR = std::max<std::int64_t>(
        2600, (Lfo(t, at.loop, 2, 0x08000000u) * 6 + Lfo(t, at.loop, 5, 0x48000000u) * 4) / 10);
    mix[t * kStereo] = l2.Process(l1.Process(left.At(t))) * gustL / kFullScale;
    mix[t * kStereo + 1] = r2.Process(r1.Process(right.At(t))) * gustR / kFullScale;
  }
}

// One talker's syllables over a loop: Q15 gains, read round.
std::vector<std::int32_t> SyllableEnvelope(std::size_t loop, std::uint32_t rate, std::uint32_t seed) {
  std::vector<std::int32_t> envelope(loop, 0);
  Random random(seed);
  std::size_t cursor = random.Below(static_cast<std::uint32_t>(rate / 2));
  while (cursor < loop) {
    const std::uint32_t length = rate * (90 + random.Below(170)) / 1000;
    const std::int64_t loudness = 50 + random.Below(51);
    for (std::uint32_t i = 0; i < length; ++i) {
      // Half a sine over the syllable.
      const auto phase = static_cast<std::uint32_t>((std::uint64_t{i} << 31) / length);
      envelope[(cursor + i) % loop] = static_cast<std::int32_t>(SineQ15(phase) * loudness / kPercent);
    }
    cursor += length + rate * (30 + random.Below(120)) / 1000;
    // Now and then a breath.
    if (random.Below(kPercent) < 15) cursor += rate * (400 + random.Below(800)) / 1000;
  }
  return envelope;
}

void MakeCrowd(const Layout& at, std::uint32_t seed, std::vector<std::int64_t>& mix) {
  const NoiseTable noise(at.loop, Mix(seed, 1));
  const NoiseTable bedLeft(at.loop, Mix(seed, 2));
  const NoiseTable bedRight(at.loop, Mix(seed, 3));
  struct Talker {
    StateVariable first, second;
    std::vector<std::int32_t> envelope;
    std::size_t offset;
    std::int32_t pan;
  };
  std::vector<Talker> talkers(kCrowdTalkers);
  Random random(Mix(seed, 4));
  for (std::uint32_t i = 0; i < kCrowdTalkers; ++i) {
    Talker& talker = talkers[i];
    talker.first.Set(300 + random.Below(500), at.rate, kUnity / 3);
    talker.second.Set(1000 + random.Below(1200), at.rate, kUnity / 3);
    talker.envelope = SyllableEnvelope(at.loop, at.rate, Mix(seed, 10 + i));
    talker.offset = random.Below(static_cast<std::uint32_t>(at.loop));
    talker.pan = static_cast<std::int32_t>(10 + random.Below(81));
  }
  StateVariable bedL, bedR;
  bedL.Set(500, at.rate, kUnity * 14 / 10);
  bedR.Set(500, at.rate, kUnity * 14 / 10);
  for (std::size_t t = 0; t < at.frames; ++t) {
    std::int64_t left = bedL.Process(bedLeft.At(t)) / 4;
    std::int64_t right = bedR.Process(bedRight.At(t)) / 4;
    for (Talker& talker : talkers) {
      const std::int32_t x = noise.At(t + talker.offset);
      const std::int64_t voiced = talker.first.Process(x) + talker.second.Process(x) / 2;
      const std::int64_t value = voiced * talker.envelope[t % at.loop] / kFullScale;
      left += value * (kPercent - talker.pan) / kPercent;
      right += value * talker.pan / kPercent;
    }
    mix[t * kStereo] = left;
    mix[t * kStereo + 1] = right;
  }
}

// The crackles of a loop, stereo, read round.
std::vector<std::int64_t> Crackles(std::size_t loop, std::uint32_t rate, std::uint32_t seed) {
  std::vector<std::int64_t> out(loop * kStereo, 0);
  Random random(seed);
  const std::uint64_t count = std::uint64_t{loop} * kFireCracklesPerSecond / rate;
  for (std::uint64_t n = 0; n < count; ++n) {
    const std::size_t start = random.Below(static_cast<std::uint32_t>(loop));
    // Mostly small ones, a few loud pops.
    const std::int64_t u = 10 + random.Below(91);
    const std::int64_t level = u * u / kPercent;
    const std::uint32_t tau = rate * (1 + random.Below(5)) / 1000;
    const std::int32_t decay = DecayFactor(std::max(1u, tau));
    const auto pan = static_cast<std::int32_t>(20 + random.Below(61));
    Random grain(random.Next());
    OnePole low;
    low.SetCutoff(kCrackleHighPassHz, rate);
    std::int64_t envelope = kUnity;
    for (std::uint32_t i = 0; i < tau * 6; ++i) {
      const std::int32_t x = grain.Noise();
      const std::int64_t value = ((x - low.Process(x)) * level / kPercent * envelope) >> 16;
      const std::size_t frame = (start + i) % loop;
      out[frame * kStereo] += value * (kPercent - pan) / kPercent;
      out[frame * kStereo + 1] += value * pan / kPercent;
      envelope = (envelope * decay) >> 16;
    }
  }
  return out;
}

void MakeFire(const Layout& at, std::uint32_t seed, std::vector<std::int64_t>& mix) {
  const NoiseTable left(at.loop, Mix(seed, 1));
  const NoiseTable right(at.loop, Mix(seed, 2));
  const std::vector<std::int64_t> crackles = Crackles(at.loop, at.rate, Mix(seed, 3));
  OnePole l1, l2, r1, r2, hissL, hissR;
  for (OnePole* filter : {&l1, &l2, &r1, &r2}) filter->SetCutoff(kFireRumbleHz, at.rate);
  hissL.SetCutoff(kFireHissHz, at.rate);
  hissR.SetCutoff(kFireHissHz, at.rate);
  for (std::size_t t = 0; t < at.frames; ++t) {
    const std::int64_t flicker = kFullScale * 6 / 10 + Lfo(t, at.loop, 7) * 4 / 10;
    const std::int32_t nl = left.At(t);
    const std::int32_t nr = right.At(t);
    const std::size_t c = (t % at.loop) * kStereo;
    mix[t * kStereo] =
        l2.Process(l1.Process(nl)) * 3 * flicker / kFullScale + (nl - hissL.Process(nl)) / 14 + crackles[c];
    mix[t * kStereo + 1] = r2.Process(r1.Process(nr)) * 3 * flicker / kFullScale +
                           (nr - hissR.Process(nr)) / 14 + crackles[c + 1];
  }
}

void MakeRoomTone(const Layout& at, std::uint32_t seed, std::vector<std::int64_t>& mix) {
  const NoiseTable left(at.loop, Mix(seed, 1));
  const NoiseTable right(at.loop, Mix(seed, 2));
  OnePole l1, l2, r1, r2;
  for (OnePole* filter : {&l1, &l2, &r1, &r2}) filter->SetCutoff(kRoomBrownHz, at.rate);
  StateVariable airL, airR;
  airL.Set(kRoomAirHz, at.rate, kUnity * 3 / 2);
  airR.Set(kRoomAirHz, at.rate, kUnity * 3 / 2);
  const auto humCycles = static_cast<std::uint32_t>(std::uint64_t{at.loop} * kHumHz / at.rate);
  for (std::size_t t = 0; t < at.frames; ++t) {
    const std::int64_t hum = SineQ15(PeriodicPhase(t, at.loop, humCycles)) / 5 +
                             SineQ15(PeriodicPhase(t, at.loop, humCycles * 2)) / 10;
    mix[t * kStereo] = l2.Process(l1.Process(left.At(t))) * 2 + hum + airL.Process(left.At(t + 7)) / 30;
    mix[t * kStereo + 1] = r2.Process(r1.Process(right.At(t))) * 2 + hum + airR.Process(right.At(t + 7)) / 30;
  }
}

}  // namespace

const char* AmbienceName(AmbienceKind kind) {
  switch (kind) {
    case AmbienceKind::kWind:
      return "wind";
    case AmbienceKind::kCrowd:
      return "crowd";
    case AmbienceKind::kFire:
      return "fire";
    case AmbienceKind::kRoomTone:
      return "room tone";
  }
  return "ambience";
}

StereoClip MakeAmbience(const AmbienceOptions& options) {
  Layout at{};
  at.rate = options.sampleRate;
  at.loop = std::size_t{std::max(1u, options.loopSeconds)} * at.rate;
  at.leadIn = at.rate / 2;
  at.frames = at.leadIn + at.loop;
  std::vector<std::int64_t> mix(at.frames * kStereo, 0);
  std::int32_t peak = kWindPeak;
  switch (options.kind) {
    case AmbienceKind::kWind:
      MakeWind(at, options.seed, mix);
      break;
    case AmbienceKind::kCrowd:
      MakeCrowd(at, options.seed, mix);
      peak = kCrowdPeak;
      break;
    case AmbienceKind::kFire:
      MakeFire(at, options.seed, mix);
      peak = kFirePeak;
      break;
    case AmbienceKind::kRoomTone:
      MakeRoomTone(at, options.seed, mix);
      peak = kRoomPeak;
      break;
  }
  StereoClip clip;
  clip.sampleRate = at.rate;
  clip.loopStart = at.leadIn;
  clip.loopEnd = at.frames;
  NormalisePeak(mix, peak, &clip.samples);
  return clip;
}

}  // namespace SoundKit
