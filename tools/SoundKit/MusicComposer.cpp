#include "tools/SoundKit/MusicComposer.h"

#include <algorithm>
#include <array>

#include "tools/SoundKit/SynthPrimitives.h"

namespace SoundKit {

namespace {

constexpr std::uint32_t kBeatsPerBar = 4;
constexpr std::int32_t kScaleDegrees = 7;
constexpr std::int32_t kMajorScale[kScaleDegrees] = {0, 2, 4, 5, 7, 9, 11};
constexpr std::int32_t kMinorScale[kScaleDegrees] = {0, 2, 3, 5, 7, 8, 10};
// Rows 0-2 major (I-V-vi-IV, I-vi-IV-V, IV-I-V-vi), 3-5 natural minor
// (i-VI-III-VII, i-iv-VI-v, i-VII-VI-VII).
constexpr std::int32_t kProgressions[kProgressionCount][4] = {
    {0, 4, 5, 3}, {0, 5, 3, 4}, {3, 0, 4, 5}, {0, 5, 2, 6}, {0, 3, 5, 4}, {0, 6, 5, 6},
};
constexpr std::uint32_t kMinorRows = 3;
constexpr std::size_t kArpTones = 6;
// Peak of the finished mix (0.7 of full scale).
constexpr std::int32_t kMusicPeak = 22938;

// Levels (Q15 amplitudes before the mix is normalised).
constexpr std::int64_t kPadLevel = 3000;
constexpr std::int64_t kBassLevel = 4200;
constexpr std::int64_t kArpLevel = 5200;
constexpr std::int64_t kKickLevel = 11000;
constexpr std::int64_t kHatLevel = 2600;
constexpr std::int64_t kSnareLevel = 3800;
constexpr std::int32_t kPadDetuneCents = 7;
constexpr std::int32_t kArpRestPercent = 12;

// Times in thousandths of a second.
constexpr std::uint32_t kPadAttackMs = 400;
constexpr std::uint32_t kPadReleaseMs = 600;
constexpr std::uint32_t kArpAttackMs = 5;
constexpr std::uint32_t kArpDecayMs = 160;
constexpr std::uint32_t kKickLengthMs = 350;
constexpr std::uint32_t kKickDecayMs = 90;
constexpr std::uint32_t kKickSweepMs = 30;
constexpr std::uint32_t kHatLengthMs = 80;
constexpr std::uint32_t kHatDecayMs = 18;
constexpr std::uint32_t kSnareLengthMs = 200;
constexpr std::uint32_t kSnareDecayMs = 55;
constexpr std::uint32_t kFadeFrames = 64;
constexpr std::uint64_t kKickHighMilliHertz = 110000;
constexpr std::uint64_t kKickLowMilliHertz = 45000;
constexpr std::uint64_t kSnareToneMilliHertz = 190000;
constexpr std::uint32_t kHatHighPassHz = 5000;
constexpr std::uint32_t kSnareBandHz = 1800;

std::uint32_t Ms(std::uint32_t ms, std::uint32_t rate) {
  return static_cast<std::uint32_t>(std::uint64_t{ms} * rate / 1000u);
}

// The mix being built: interleaved stereo, Q15 with headroom.
class Mixdown {
 public:
  explicit Mixdown(std::size_t frames) : mix_(frames * kStereo, 0), frames_(frames) {}
  bool Inside(std::size_t frame) const { return frame < frames_; }
  // pan: 0 left to 100 right (equal-gain).
  void Add(std::size_t frame, std::int64_t value, std::int32_t pan) {
    mix_[frame * kStereo] += value * (kPercent - pan) / kPercent;
    mix_[frame * kStereo + 1] += value * pan / kPercent;
  }
  void AddStereo(std::size_t frame, std::int64_t left, std::int64_t right) {
    mix_[frame * kStereo] += left;
    mix_[frame * kStereo + 1] += right;
  }
  std::vector<std::int64_t>& Samples() { return mix_; }

 private:
  std::vector<std::int64_t> mix_;
  std::size_t frames_;
};

// The chord's notes: the triad on the degree, as semitones above the tonic.
std::array<std::int32_t, 3> Triad(std::int32_t degree, bool minor) {
  const std::int32_t* scale = minor ? kMinorScale : kMajorScale;
  std::array<std::int32_t, 3> notes{};
  for (std::int32_t k = 0; k < 3; ++k) {
    const std::int32_t step = degree + 2 * k;
    notes[static_cast<std::size_t>(k)] = scale[step % kScaleDegrees] + 12 * (step / kScaleDegrees);
  }
  return notes;
}

// Two saws a few cents apart, each through a two-pole low-pass, one leaning
// left and one right; a linear attack and a release past the note's end.
void RenderPadNote(Mixdown& mix, std::size_t start, std::uint32_t length, std::int32_t note,
                   std::int64_t level, std::uint32_t cutoffHz, std::uint32_t rate, std::uint32_t seed) {
  const std::uint32_t step = PhaseIncrement(NoteMilliHertz(note), rate);
  const std::uint32_t stepA = Detune(step, kPadDetuneCents);
  const std::uint32_t stepB = Detune(step, -kPadDetuneCents);
  std::uint32_t phaseA = Mix(seed, 1);
  std::uint32_t phaseB = Mix(seed, 2);
  OnePole a1, a2, b1, b2;
  for (OnePole* filter : {&a1, &a2, &b1, &b2}) filter->SetCutoff(cutoffHz, rate);
  const std::uint32_t attack = std::max<std::uint32_t>(1, Ms(kPadAttackMs, rate));
  const std::uint32_t release = std::max<std::uint32_t>(1, Ms(kPadReleaseMs, rate));
  const std::uint32_t total = length + release;
  for (std::uint32_t i = 0; i < total && mix.Inside(start + i); ++i) {
    std::int64_t envelope = kUnity;
    if (i < attack) {
      envelope = std::int64_t{i} * kUnity / attack;
    } else if (i >= length) {
      envelope = std::int64_t{total - i} * kUnity / release;
    }
    const std::int64_t a = a2.Process(a1.Process(SawQ15(phaseA)));
    const std::int64_t b = b2.Process(b1.Process(SawQ15(phaseB)));
    phaseA += stepA;
    phaseB += stepB;
    const std::int64_t scale = level * envelope;
    const std::int64_t va = (a * scale) >> 31;
    const std::int64_t vb = (b * scale) >> 31;
    mix.AddStereo(start + i, (va * 7 + vb * 3) / 10, (va * 3 + vb * 7) / 10);
  }
}

// A sine with a third of its octave, a quick attack and an exponential decay.
void RenderArpNote(Mixdown& mix, std::size_t start, std::uint32_t length, std::int32_t note,
                   std::int64_t level, std::int32_t pan, std::uint32_t rate) {
  const std::uint32_t step = PhaseIncrement(NoteMilliHertz(note), rate);
  std::uint32_t phase = 0;
  const std::uint32_t attack = std::max<std::uint32_t>(1, Ms(kArpAttackMs, rate));
  const std::int32_t decay = DecayFactor(Ms(kArpDecayMs, rate));
  std::int64_t envelope = kUnity;
  for (std::uint32_t i = 0; i < length && mix.Inside(start + i); ++i) {
    std::int64_t gain = i < attack ? std::int64_t{i} * kUnity / attack : envelope;
    if (i >= attack) envelope = (envelope * decay) >> 16;
    if (length - i < kFadeFrames) gain = gain * (length - i) / kFadeFrames;
    const std::int64_t tone = SineQ15(phase) + SineQ15(phase * 2) * 3 / 10;
    phase += step;
    mix.Add(start + i, (tone * level * gain) >> 31, pan);
  }
}

void RenderKick(Mixdown& mix, std::size_t start, std::int64_t level, std::uint32_t rate) {
  const std::uint32_t length = Ms(kKickLengthMs, rate);
  const std::int64_t high = PhaseIncrement(kKickHighMilliHertz, rate);
  const std::int64_t low = PhaseIncrement(kKickLowMilliHertz, rate);
  const std::int32_t sweep = DecayFactor(Ms(kKickSweepMs, rate));
  const std::int32_t decay = DecayFactor(Ms(kKickDecayMs, rate));
  std::int64_t pitch = kUnity;
  std::int64_t envelope = kUnity;
  std::uint32_t phase = 0;
  for (std::uint32_t i = 0; i < length && mix.Inside(start + i); ++i) {
    std::int64_t gain = envelope;
    if (length - i < kFadeFrames) gain = gain * (length - i) / kFadeFrames;
    mix.Add(start + i, (SineQ15(phase) * level * gain) >> 31, 50);
    phase += static_cast<std::uint32_t>(low + (((high - low) * pitch) >> 16));
    pitch = (pitch * sweep) >> 16;
    envelope = (envelope * decay) >> 16;
  }
}

// High-passed noise (the noise less its low-pass), short decay.
void RenderHat(Mixdown& mix, std::size_t start, std::int64_t level, std::uint32_t rate, std::uint32_t seed) {
  const std::uint32_t length = Ms(kHatLengthMs, rate);
  const std::int32_t decay = DecayFactor(Ms(kHatDecayMs, rate));
  Random noise(seed);
  OnePole low;
  low.SetCutoff(kHatHighPassHz, rate);
  std::int64_t envelope = kUnity;
  for (std::uint32_t i = 0; i < length && mix.Inside(start + i); ++i) {
    const std::int32_t x = noise.Noise();
    const std::int64_t high = x - low.Process(x);
    mix.Add(start + i, (high * level * envelope) >> 31, 62);
    envelope = (envelope * decay) >> 16;
  }
}

void RenderSnare(Mixdown& mix, std::size_t start, std::int64_t level, std::uint32_t rate,
                 std::uint32_t seed) {
  const std::uint32_t length = Ms(kSnareLengthMs, rate);
  const std::int32_t decay = DecayFactor(Ms(kSnareDecayMs, rate));
  const std::uint32_t toneStep = PhaseIncrement(kSnareToneMilliHertz, rate);
  Random noise(seed);
  StateVariable band;
  band.Set(kSnareBandHz, rate, kUnity);
  std::int64_t envelope = kUnity;
  std::uint32_t phase = 0;
  for (std::uint32_t i = 0; i < length && mix.Inside(start + i); ++i) {
    const std::int64_t body = band.Process(noise.Noise()) + SineQ15(phase) / 2;
    phase += toneStep;
    mix.Add(start + i, (body * level * envelope) >> 31, 45);
    envelope = (envelope * decay) >> 16;
  }
}

}  // namespace

const char* MoodName(MusicMood mood) {
  switch (mood) {
    case MusicMood::kMorning:
      return "morning";
    case MusicMood::kDusk:
      return "dusk";
    case MusicMood::kNight:
      return "night";
    case MusicMood::kHall:
      return "hall";
    case MusicMood::kResult:
      return "result";
  }
  return "music";
}

MusicStyle StyleOf(MusicMood mood, std::uint32_t seed) {
  Random random(Mix(seed, 0x5EED));
  MusicStyle style;
  // Tempos whose beat is a whole number of frames at 32 kHz.
  switch (mood) {
    case MusicMood::kMorning:
      style.tempo = random.Below(2) == 0 ? 80 : 96;
      style.padCutoffHz = 1600;
      style.beatLevel = 70;
      break;
    case MusicMood::kDusk:
      style.tempo = random.Below(2) == 0 ? 96 : 100;
      style.padCutoffHz = 2000;
      style.arpStepsPerBeat = 4;
      style.snare = true;
      break;
    case MusicMood::kNight:
      style.minor = true;
      style.tempo = random.Below(2) == 0 ? 64 : 75;
      style.padCutoffHz = 800;
      style.beatLevel = 50;
      break;
    case MusicMood::kHall:
      style.minor = true;
      style.tempo = random.Below(2) == 0 ? 75 : 80;
      style.padCutoffHz = 1100;
      style.beatLevel = 40;
      break;
    case MusicMood::kResult:
      style.tempo = 80;
      style.padCutoffHz = 1400;
      style.beatLevel = 60;
      break;
  }
  style.root = 45 + static_cast<std::int32_t>(random.Below(7));  // A2 to D#3
  style.progression = random.Below(kMinorRows) + (style.minor ? kMinorRows : 0);
  style.arpPattern = random.Below(3);
  return style;
}

const std::int32_t* ProgressionDegrees(std::uint32_t progression) {
  return kProgressions[progression % kProgressionCount];
}

std::uint32_t FramesPerBar(const MusicStyle& style, std::uint32_t sampleRate) {
  return static_cast<std::uint32_t>(std::uint64_t{sampleRate} * 60u * kBeatsPerBar /
                                    std::max(1u, style.tempo));
}

StereoClip ComposeMusic(const MusicOptions& options) {
  const MusicStyle style = StyleOf(options.mood, options.seed);
  const std::uint32_t rate = options.sampleRate;
  const std::uint32_t loopBars = std::max(1u, options.loopBars);
  const std::uint32_t bar = FramesPerBar(style, rate);
  const std::uint32_t beat = bar / kBeatsPerBar;
  const std::uint32_t arpStep = beat / style.arpStepsPerBeat;
  const std::size_t frames = std::size_t{bar} * (loopBars + 1);
  Mixdown mix(frames);

  // The arpeggio's order of the six chord tones.
  std::array<std::size_t, kArpTones> order{};
  for (std::size_t i = 0; i < kArpTones; ++i) order[i] = i;
  Random shuffle(Mix(options.seed, 0xA4));
  for (std::size_t i = kArpTones - 1; i > 0; --i)
    std::swap(order[i], order[shuffle.Below(static_cast<std::uint32_t>(i + 1))]);
  constexpr std::size_t kUpDown[] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};

  const std::int32_t* degrees = ProgressionDegrees(style.progression);
  const std::int64_t beatLevel = style.beatLevel;
  for (std::uint32_t b = 0; b <= loopBars; ++b) {
    // Bar 0 is the lead-in: the pattern's last bar.
    const std::uint32_t patternBar = (b + loopBars - 1) % loopBars;
    const std::size_t barStart = std::size_t{b} * bar;
    const std::int32_t degree = degrees[patternBar % 4];
    // The second time round the progression, the pad opens a little.
    const std::uint32_t cutoff = style.padCutoffHz + (patternBar / 4 % 2) * style.padCutoffHz / 4;
    const std::array<std::int32_t, 3> triad = Triad(degree, style.minor);
    for (std::size_t k = 0; k < triad.size(); ++k) {
      RenderPadNote(mix, barStart, bar, style.root + 12 + triad[k], kPadLevel, cutoff, rate,
                    Mix(options.seed, patternBar, static_cast<std::uint32_t>(k)));
    }
    RenderPadNote(mix, barStart, bar, style.root + triad[0], kBassLevel, cutoff / 2, rate,
                  Mix(options.seed, patternBar, 7));

    const std::uint32_t steps = kBeatsPerBar * style.arpStepsPerBeat;
    for (std::uint32_t s = 0; s < steps; ++s) {
      const std::uint32_t choice = Mix(options.seed, patternBar, 100 + s);
      if (choice % kPercent < kArpRestPercent) continue;
      std::size_t index = s % kArpTones;
      if (style.arpPattern == 1) index = kUpDown[s % std::size(kUpDown)];
      if (style.arpPattern == 2) index = order[s % kArpTones];
      const std::int32_t note =
          style.root + 24 + triad[index % 3] + 12 * static_cast<std::int32_t>(index / 3);
      const std::int64_t velocity = 80 + (choice >> 8) % 21;
      RenderArpNote(mix, barStart + std::size_t{s} * arpStep, arpStep * 2, note,
                    kArpLevel * velocity / kPercent, s % 2 == 0 ? 30 : 70, rate);
    }

    for (std::uint32_t k = 0; k < kBeatsPerBar; ++k) {
      const std::size_t at = barStart + std::size_t{k} * beat;
      if (k % 2 == 0) RenderKick(mix, at, kKickLevel * beatLevel / kPercent, rate);
      if (k % 2 == 1 && style.snare)
        RenderSnare(mix, at, kSnareLevel * beatLevel / kPercent, rate,
                    Mix(options.seed, patternBar, 200 + k));
      RenderHat(mix, at + beat / 2, kHatLevel * beatLevel / kPercent, rate,
                Mix(options.seed, patternBar, 300 + k));
    }
  }

  StereoClip clip;
  clip.sampleRate = rate;
  clip.loopStart = bar;
  clip.loopEnd = frames;
  NormalisePeak(mix.Samples(), kMusicPeak, &clip.samples);
  return clip;
}

}  // namespace SoundKit
