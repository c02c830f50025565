#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "tools/SoundKit/AmbienceMaker.h"
#include "tools/SoundKit/MusicComposer.h"
#include "tools/SoundKit/SynthPrimitives.h"

namespace SoundKit {
namespace {

constexpr std::uint32_t kRate = 32000;

// --- The integer blocks against double precision ---

TEST(SynthPrimitives, SineFollowsTheDoubleSine) {
  double worst = 0.0;
  for (std::uint64_t p = 0; p < (std::uint64_t{1} << 32); p += 0x00100003u) {
    const double expected = std::sin(2.0 * std::numbers::pi * static_cast<double>(p) / 4294967296.0);
    const double got = SineQ15(static_cast<std::uint32_t>(p)) / 32768.0;
    worst = std::max(worst, std::abs(got - expected));
  }
  EXPECT_LT(worst, 0.0015);
}

TEST(SynthPrimitives, NotesAreEqualTemperedAroundConcertA) {
  for (std::int32_t note = 21; note <= 108; ++note) {
    const double expected = 440000.0 * std::pow(2.0, (note - 69) / 12.0);
    EXPECT_NEAR(static_cast<double>(NoteMilliHertz(note)), expected, expected * 1e-6 + 1.0) << note;
  }
  // A 440 Hz step at 32 kHz advances 440/32000 of a turn a frame.
  EXPECT_NEAR(PhaseIncrement(440000, kRate), 440.0 / kRate * 4294967296.0, 1.0);
  // Seven cents up, within a twentieth of a cent.
  const std::uint32_t step = PhaseIncrement(440000, kRate);
  EXPECT_NEAR(static_cast<double>(Detune(step, 7)), step * std::pow(2.0, 7.0 / 1200.0), step * 3e-5);
  EXPECT_NEAR(static_cast<double>(Detune(step, -7)), step * std::pow(2.0, -7.0 / 1200.0), step * 3e-5);
}

TEST(SynthPrimitives, DecayFactorIsExpOfMinusOneOverN) {
  // The decays in use are tens of frames and longer.
  for (std::uint32_t n : {10u, 32u, 160u, 4800u}) {
    EXPECT_NEAR(DecayFactor(n) / 65536.0, std::exp(-1.0 / n), 3e-4) << n;
  }
  // A loop repeated a whole number of times: the phase at the loop's end is its start.
  EXPECT_EQ(PeriodicPhase(0, 96000, 3), PeriodicPhase(96000, 96000, 3));
  EXPECT_EQ(PeriodicPhase(12345, 96000, 7), PeriodicPhase(12345 + 96000, 96000, 7));
}

// The steady amplitude of a filter fed a full-scale sine.
template <class Filter>
double SteadyGain(Filter& filter, double frequency) {
  const std::uint32_t step = PhaseIncrement(static_cast<std::uint64_t>(frequency * 1000.0), kRate);
  std::uint32_t phase = 0;
  double peak = 0.0;
  for (int i = 0; i < 3 * static_cast<int>(kRate); ++i) {
    const std::int32_t y = filter(SineQ15(phase) / 2);
    phase += step;
    if (i > 2 * static_cast<int>(kRate)) peak = std::max(peak, std::abs(static_cast<double>(y)));
  }
  return peak / 16384.0;
}

TEST(SynthPrimitives, OnePoleResponseMatchesItsTransferFunction) {
  struct Case {
    const char* name;
    std::uint32_t cutoff;
    double probe;
  };
  for (const Case& c : {Case{"at the cutoff", 1000, 1000.0}, Case{"an octave above", 300, 600.0},
                        Case{"far above", 200, 4000.0}, Case{"below", 4000, 250.0}}) {
    OnePole pole;
    pole.SetCutoff(c.cutoff, kRate);
    auto run = [&pole](std::int32_t x) { return pole.Process(x); };
    const double a = pole.GetCoefficient() / 65536.0;
    // H(z) = a / (1 - (1 - a) z^-1).
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * c.probe / kRate);
    const double expected = std::abs(a / (1.0 - (1.0 - a) * z));
    EXPECT_NEAR(SteadyGain(run, c.probe), expected, 0.01) << c.name;
  }
  // The coefficient is the RC form of the cutoff.
  const double w = 2.0 * std::numbers::pi * 1000.0 / kRate;
  EXPECT_NEAR(OnePole::Coefficient(1000, kRate) / 65536.0, w / (1.0 + w), 1e-4);
}

TEST(SynthPrimitives, StateVariableBandPassPeaksAtItsCentre) {
  for (std::uint32_t centre : {400u, 1200u, 2500u}) {
    auto gainAt = [centre](double frequency) {
      StateVariable band;
      band.Set(centre, kRate, kUnity / 3);
      auto run = [&band](std::int32_t x) { return band.Process(x); };
      return SteadyGain(run, frequency);
    };
    const double atCentre = gainAt(centre);
    EXPECT_GT(atCentre, 2.0 * gainAt(centre / 4.0)) << centre;
    EXPECT_GT(atCentre, 2.0 * gainAt(centre * 4.0)) << centre;
  }
}

// --- Spectra, computed here with a plain radix-2 FFT in double precision ---

void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// Power per bin (averaged Hann-windowed frames of the left and right mean).
std::vector<double> PowerSpectrum(const StereoClip& clip, std::size_t from) {
  constexpr std::size_t kSize = 4096;
  std::vector<double> power(kSize / 2, 0.0);
  for (std::size_t start = from; start + kSize <= clip.Frames(); start += kSize) {
    std::vector<std::complex<double>> frame(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kSize - 1));
      const double mono = (clip.samples[(start + i) * 2] + clip.samples[(start + i) * 2 + 1]) / 65536.0;
      frame[i] = mono * hann;
    }
    Fft(frame);
    for (std::size_t k = 0; k < kSize / 2; ++k) power[k] += std::norm(frame[k]);
  }
  return power;
}

double ShareBetween(const std::vector<double>& power, std::uint32_t rate, double low, double high) {
  const double binHz = static_cast<double>(rate) / (2.0 * power.size());
  double inside = 0.0, total = 0.0;
  for (std::size_t k = 1; k < power.size(); ++k) {
    const double f = k * binHz;
    total += power[k];
    if (f >= low && f < high) inside += power[k];
  }
  return total > 0.0 ? inside / total : 0.0;
}

struct Level {
  double rms = 0.0;
  double peak = 0.0;
};

Level LevelOf(const StereoClip& clip, std::size_t from) {
  Level level;
  double sum = 0.0;
  for (std::size_t i = from * 2; i < clip.samples.size(); ++i) {
    const double v = clip.samples[i] / 32768.0;
    sum += v * v;
    level.peak = std::max(level.peak, std::abs(v));
  }
  level.rms = std::sqrt(sum / static_cast<double>(clip.samples.size() - from * 2));
  return level;
}

// How alike the two channels are (1: identical).
double ChannelCorrelation(const StereoClip& clip) {
  double lr = 0.0, ll = 0.0, rr = 0.0;
  for (std::size_t f = 0; f < clip.Frames(); ++f) {
    const double l = clip.samples[f * 2], r = clip.samples[f * 2 + 1];
    lr += l * r;
    ll += l * l;
    rr += r * r;
  }
  return lr / std::sqrt(ll * rr);
}

TEST(Ambience, EachKindHasTheSpectrumItWasMadeFor) {
  struct Case {
    AmbienceKind kind;
    double lowHz, highHz, minShare;  // share of the power inside the band
    double maxRms;
    double minCrest;  // peak over RMS
  };
  const Case cases[] = {
      // Low-passed wind: nearly everything below 1 kHz.
      {AmbienceKind::kWind, 0.0, 1000.0, 0.9, 1.0, 0.0},
      // Talkers' formants: the speech band.
      {AmbienceKind::kCrowd, 200.0, 3000.0, 0.75, 1.0, 0.0},
      // Crackles: a real share above 2 kHz, and spiky.
      {AmbienceKind::kFire, 2000.0, 16000.0, 0.08, 1.0, 5.0},
      // Room tone: quiet and low.
      {AmbienceKind::kRoomTone, 0.0, 500.0, 0.8, 0.02, 0.0},
  };
  for (const Case& c : cases) {
    const char* name = AmbienceName(c.kind);
    AmbienceOptions options;
    options.kind = c.kind;
    options.seed = 0x1234;
    options.loopSeconds = 2;
    const StereoClip clip = MakeAmbience(options);
    ASSERT_EQ(clip.Frames(), clip.loopEnd) << name;
    ASSERT_EQ(clip.loopStart, kRate / 2) << name;
    ASSERT_EQ(clip.loopEnd - clip.loopStart, 2 * kRate) << name;
    const std::vector<double> power = PowerSpectrum(clip, clip.loopStart);
    EXPECT_GE(ShareBetween(power, kRate, c.lowHz, c.highHz), c.minShare) << name;
    const Level level = LevelOf(clip, clip.loopStart);
    EXPECT_GT(level.rms, 0.0005) << name << " is silent";
    EXPECT_LE(level.rms, c.maxRms) << name;
    if (c.minCrest > 0.0) {
      EXPECT_GE(level.peak / level.rms, c.minCrest) << name;
    }
    EXPECT_LT(ChannelCorrelation(clip), 0.98) << name << ": the two channels should differ";
    // The signal repeats with the loop: the lead-in's end is the loop's end.
    int worst = 0;
    for (std::size_t f = clip.loopStart * 3 / 4; f < clip.loopStart; ++f)
      for (std::size_t ch = 0; ch < 2; ++ch)
        worst = std::max(worst, std::abs(clip.samples[f * 2 + ch] -
                                         clip.samples[(f + clip.loopEnd - clip.loopStart) * 2 + ch]));
    EXPECT_LE(worst, 2) << name << ": the loop does not join";
  }
  // Wind is lower than the crowd.
  AmbienceOptions wind, crowd;
  wind.loopSeconds = crowd.loopSeconds = 2;
  crowd.kind = AmbienceKind::kCrowd;
  EXPECT_GT(ShareBetween(PowerSpectrum(MakeAmbience(wind), kRate / 2), kRate, 0.0, 1000.0),
            ShareBetween(PowerSpectrum(MakeAmbience(crowd), kRate / 2), kRate, 0.0, 1000.0));
}

TEST(Ambience, TheSameSeedGivesTheSameSamples) {
  AmbienceOptions options;
  options.kind = AmbienceKind::kFire;
  options.loopSeconds = 1;
  options.seed = 7;
  const StereoClip a = MakeAmbience(options);
  EXPECT_EQ(a.samples, MakeAmbience(options).samples);
  options.seed = 8;
  EXPECT_NE(a.samples, MakeAmbience(options).samples);
}

// --- Music ---

TEST(Music, LoopsSeamlesslyOnWholeBarsInStereo) {
  for (MusicMood mood :
       {MusicMood::kMorning, MusicMood::kDusk, MusicMood::kNight, MusicMood::kHall, MusicMood::kResult}) {
    MusicOptions options;
    options.mood = mood;
    options.seed = 0xC0FFEE;
    options.loopBars = 2;
    const StereoClip clip = ComposeMusic(options);
    const MusicStyle style = StyleOf(mood, options.seed);
    const std::size_t bar = FramesPerBar(style, kRate);
    const char* name = MoodName(mood);
    EXPECT_EQ(bar, static_cast<std::size_t>(kRate) * 240 / style.tempo) << name;
    EXPECT_EQ(clip.loopStart, bar) << name;
    EXPECT_EQ(clip.loopEnd, 3 * bar) << name;
    EXPECT_EQ(clip.Frames(), clip.loopEnd) << name;
    const Level level = LevelOf(clip, 0);
    EXPECT_NEAR(level.peak, 22938 / 32768.0, 1e-4) << name;
    EXPECT_GT(level.rms, 0.03) << name << " is too quiet";
    EXPECT_LT(ChannelCorrelation(clip), 0.995) << name << ": pad and arpeggio are spread";
    // The lead-in bar is the pattern's last bar: once the tails of what came
    // before it have died away it equals the clip's last bar, so the music
    // goes on from the loop start as it would have from the loop end.
    const std::size_t settled = static_cast<std::size_t>(kRate) * 9 / 10;
    ASSERT_LT(settled, bar) << name;
    for (std::size_t f = settled; f < bar; ++f) {
      ASSERT_EQ(clip.samples[f * 2], clip.samples[(f + 2 * bar) * 2]) << name << " frame " << f;
      ASSERT_EQ(clip.samples[f * 2 + 1], clip.samples[(f + 2 * bar) * 2 + 1]) << name << " frame " << f;
    }
    // The pad sits low and the arpeggio above it: most power below 2 kHz.
    EXPECT_GT(ShareBetween(PowerSpectrum(clip, 0), kRate, 30.0, 2000.0), 0.8) << name;
  }
}

TEST(Music, StylesFollowTheMoodAndTheSeedChoosesWithinIt) {
  for (std::uint32_t seed = 1; seed < 40; ++seed) {
    EXPECT_TRUE(StyleOf(MusicMood::kNight, seed).minor);
    EXPECT_TRUE(StyleOf(MusicMood::kHall, seed).minor);
    EXPECT_FALSE(StyleOf(MusicMood::kMorning, seed).minor);
    EXPECT_GE(StyleOf(MusicMood::kNight, seed).progression, 3u);
    EXPECT_LT(StyleOf(MusicMood::kDusk, seed).progression, 3u);
  }
  MusicOptions a;
  a.loopBars = 1;
  a.seed = 3;
  MusicOptions b = a;
  EXPECT_EQ(ComposeMusic(a).samples, ComposeMusic(b).samples);
  b.seed = 4;
  EXPECT_NE(ComposeMusic(a).samples, ComposeMusic(b).samples);
}

}  // namespace
}  // namespace SoundKit
