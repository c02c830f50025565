#include "src/Vfx/Vek/Graph/RandomSource.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Graph/CurveMath.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

using Common::Random::MersenneTwister;
using namespace Detail;

namespace {

std::atomic<MersenneTwister*> g_generator{nullptr};

constexpr double kSignedScale = 4.656612873077393e-10;
constexpr double kPositiveScale = 2.3283064370807974e-10;
constexpr float kWalkPi = 3.141592025756836f;
constexpr float kWalkTicksPerCurveTime = static_cast<float>(Engine::Common::kTicksPerEffectFrame);
constexpr std::uint16_t kPhaseHalf = 0x800;
constexpr std::uint16_t kPhaseMask = 0xFFF;
constexpr float kPhasePerPeriod = 4096.0f;
constexpr std::uint8_t kSecondHalf = 0x01;

// Draws one component; false for an unknown distribution.
bool DrawOne(std::uint8_t distribution, float& out) {
  const std::uint32_t g = RandomGenerator().GetUInt32();
  switch (distribution) {
    case 0:
      out = static_cast<float>(static_cast<std::int32_t>(g) * kSignedScale);
      return true;
    case 1:
      out = static_cast<float>(g * kPositiveScale);
      return true;
    case 2:
      out = -static_cast<float>(g * kPositiveScale);
      return true;
    default:
      return false;
  }
}

float PositiveDraw() {
  return static_cast<float>(RandomGenerator().GetUInt32() * kPositiveScale);
}

template <int N>
const float* Draw(const RandomBinding* binding, void* state) {
  auto* sample = static_cast<float*>(state);
  for (int i = 0; i < N; ++i) {
    float value = 0.0f;
    if (DrawOne(binding->distribution, value)) {
      sample[i] = value;
    } else if (N == 1) {
      sample[i] = 0.0f;
    }
  }
  if (N > 1 && binding->linkTiming == 1) LinkComponents(binding->linkMasks, sample, N);
  return sample;
}

const float* Keep(const RandomBinding*, void* state) {
  return static_cast<const float*>(state);
}
const float* KeepNextKey(const RandomBinding*, void* state, float) {
  return static_cast<const float*>(state);
}
const float* KeepSample(const RandomBinding*, void* state, float) {
  return static_cast<const float*>(state);
}
const float* KeepRestart(const RandomBinding*, void* state, float, float) {
  return static_cast<const float*>(state);
}
template <int N>
const float* DrawSample(const RandomBinding* binding, void* state, float) {
  return Draw<N>(binding, state);
}

// The smooth walk's state: the output (n floats) first, so that the state is
// the sample vector, then amplitude and centre (n floats each), elapsed and
// last (curve time), phase and flags, in an order that depends on n. Held
// here as the byte positions of the fields per component count.
struct SmoothRandomState {
  std::size_t amplitude, centre, elapsed, last, phase, flags;
};
constexpr SmoothRandomState kWalkLayouts[5] = {
    {0, 0, 0, 0, 0, 0},       {4, 8, 12, 16, 20, 22},   {16, 32, 8, 12, 24, 26},
    {16, 32, 12, 28, 44, 46}, {16, 32, 48, 52, 56, 58},
};

template <int N>
struct Walk {
  static constexpr SmoothRandomState L = kWalkLayouts[N];
  static std::byte* B(void* s) { return static_cast<std::byte*>(s); }
  static std::uint16_t Phase(void* s) {
    std::uint16_t p;
    std::memcpy(&p, B(s) + L.phase, sizeof p);
    return p;
  }
  static void SetPhase(void* s, std::uint16_t p) { std::memcpy(B(s) + L.phase, &p, sizeof p); }
  static std::uint8_t& Flags(void* s) { return reinterpret_cast<std::uint8_t&>(B(s)[L.flags]); }

  static const float* Start(const RandomBinding*, void* state) {
    for (int i = 0; i < N; ++i) {
      StoreFloat(state, 4 * i, 0.0f);
      StoreFloat(state, L.amplitude + 4 * i, 0.5f);
      StoreFloat(state, L.centre + 4 * i, 0.5f);
    }
    StoreFloat(state, L.elapsed, 0.0f);
    StoreFloat(state, L.last, 0.0f);
    SetPhase(state, kPhaseHalf);
    Flags(state) = kSecondHalf;
    return static_cast<const float*>(state);
  }
  static const float* NextKey(const RandomBinding*, void* state, float previousDuration) {
    const float elapsed = LoadFloat(state, L.elapsed);
    if (elapsed >= 0.0f) StoreFloat(state, L.elapsed, elapsed + previousDuration);
    return static_cast<const float*>(state);
  }
  static const float* Restart(const RandomBinding*, void* state, float, float tLoop) {
    StoreFloat(state, L.elapsed, -1.0f);
    StoreFloat(state, L.last, tLoop);
    return static_cast<const float*>(state);
  }
  static const float* Sample(const RandomBinding* binding, void* state, float t) {
    float elapsed = LoadFloat(state, L.elapsed);
    if (elapsed < 0.0f) {
      elapsed = 0.0f;
      StoreFloat(state, L.elapsed, elapsed);
    }
    const float now = elapsed + t;
    const float dt = now - LoadFloat(state, L.last);
    StoreFloat(state, L.last, now);
    const float period = static_cast<float>(*binding->parameters) / kWalkTicksPerCurveTime;
    const float ratio = dt / period;
    float targets[4] = {};
    float sign = 1.0f;
    bool newHalf = false;
    std::uint16_t p = 0;
    if (!(ratio < 0.5f)) {  // also a ratio that is not a number
      Flags(state) |= kSecondHalf;
      SetPhase(state, kPhaseHalf);
      for (int i = 0; i < N; ++i) targets[i] = PositiveDraw();
      p = kPhaseHalf;
      newHalf = true;
    } else {
      const auto step = static_cast<std::uint16_t>(static_cast<std::int32_t>(ratio * kPhasePerPeriod));
      const auto phase = static_cast<std::uint16_t>(Phase(state) + step);
      SetPhase(state, phase);
      p = phase & kPhaseMask;
      const bool second = (Flags(state) & kSecondHalf) != 0;
      if (!second && p >= kPhaseHalf) {
        Flags(state) |= kSecondHalf;
        for (int i = 0; i < N; ++i)
          targets[i] = LoadFloat(state, L.centre + 4 * i) - LoadFloat(state, L.amplitude + 4 * i);
        newHalf = true;
      } else if (second && p < kPhaseHalf) {
        Flags(state) &= static_cast<std::uint8_t>(~kSecondHalf);
        for (int i = 0; i < N; ++i)
          targets[i] = LoadFloat(state, L.centre + 4 * i) + LoadFloat(state, L.amplitude + 4 * i);
        sign = -1.0f;
        newHalf = true;
      }
    }
    if (newHalf) {
      for (int i = 0; i < N; ++i) {
        const float u = PositiveDraw();
        const float h = (u - targets[i]) * 0.5f;
        StoreFloat(state, L.centre + 4 * i, targets[i] + h);
        StoreFloat(state, L.amplitude + 4 * i, sign * h);
      }
    }
    const float theta = static_cast<float>(static_cast<double>(p) * kWalkPi / 2048.0);
    float out[4];
    for (int i = 0; i < N; ++i) {
      const float w =
          static_cast<float>(static_cast<double>(LoadFloat(state, L.amplitude + 4 * i)) * std::cos(theta) +
                             LoadFloat(state, L.centre + 4 * i));
      switch (binding->distribution) {
        case 0:
          out[i] = (w - 0.5f) * 2.0f;
          break;
        case 1:
          out[i] = w;
          break;
        case 2:
          out[i] = -w;
          break;
        default:
          out[i] = LoadFloat(state, 4 * i);
          break;
      }
    }
    if (N > 1 && binding->linkTiming == 1) LinkComponents(binding->linkMasks, out, N);
    for (int i = 0; i < N; ++i) StoreFloat(state, 4 * i, out[i]);
    return static_cast<const float*>(state);
  }
};

constexpr RandomSource kNone{};

template <int N>
constexpr RandomSource Once() {
  constexpr std::uint8_t size = N == 1 ? 4 : 16;
  return RandomSource{N == 1 ? 4 : 16, size,         size, kSourceSampleKeepsState, &Draw<N>, &KeepNextKey,
                      &KeepSample,     &KeepRestart, &Keep};
}
template <int N>
constexpr RandomSource PerUpdate() {
  constexpr std::uint8_t size = N == 1 ? 4 : 16;
  return RandomSource{N == 1 ? 4 : 16, size,           size,         0,    &Draw<N>,
                      &KeepNextKey,    &DrawSample<N>, &KeepRestart, &Keep};
}
template <int N>
constexpr RandomSource Walker() {
  constexpr std::uint8_t size = N == 1 ? 24 : N == 4 ? 64 : 48;
  return RandomSource{N == 1 ? 4 : 16,   size, size, 0, &Walk<N>::Start, &Walk<N>::NextKey, &Walk<N>::Sample,
                      &Walk<N>::Restart, &Keep};
}

}  // namespace

const RandomSource RandomSources[kRandomSourceCount] = {
    kNone, Once<1>(),      Once<2>(),      Once<3>(),      Once<4>(),      kNone, kNone, kNone,
    kNone, kNone,          kNone,          kNone,          kNone,          kNone, kNone, kNone,
    kNone, PerUpdate<1>(), PerUpdate<2>(), PerUpdate<3>(), PerUpdate<4>(), kNone, kNone, kNone,
    kNone, kNone,          kNone,          kNone,          kNone,          kNone, kNone, kNone,
    kNone, Walker<1>(),    Walker<2>(),    Walker<3>(),    Walker<4>(),    kNone, kNone, kNone,
};

void SetRandomGenerator(MersenneTwister* generator) {
  g_generator.store(generator, std::memory_order_release);
}

MersenneTwister& RandomGenerator() {
  MersenneTwister* generator = g_generator.load(std::memory_order_acquire);
  if (generator != nullptr) return *generator;
  static MersenneTwister fallback;
  return fallback;
}

void LinkComponents(std::uint8_t masks, float* vector, int n) {
  if (masks == 0) return;
  for (const int mask : {masks & 0x0F, (masks >> 4) & 0x0F}) {
    int lowest = -1;
    int bits = 0;
    for (int i = 0; i < 4; ++i) {
      if ((mask & (1 << i)) == 0) continue;
      if (lowest < 0) lowest = i;
      ++bits;
    }
    if (bits < 2 || lowest >= n) continue;
    for (int i = lowest + 1; i < n; ++i)
      if ((mask & (1 << i)) != 0) vector[i] = vector[lowest];
  }
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
