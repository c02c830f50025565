// The character element's per-tick work and its appearance words against
// the plainest forms of the same work, side by side in one run:
//   - the update of 500 character elements (look-at arbitration over two
//     channels and three sources, two push triggers against the controlled
//     character, the state watch, the move input) against a plain loop of
//     the same arithmetic over flat arrays, once with nobody moving and
//     once with the controlled character moving every tick (so that no
//     trigger test can be skipped);
//   - packing the appearance words of 1,000 characters with the element's
//     packers and reading them back with the visuals' readers against the
//     same fields written with hand-written shifts and masks.
// The elements have no scene sender, so the events cost nothing on either
// side: what is measured is the element's own work.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "Application/Main/Element/ActorAppearanceRecord.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace E = Application::Main::Element;
namespace VP = Application::Scene::Actor::Chara::Visual::Paths;

constexpr std::uint32_t kCharacters = 500;
constexpr std::uint32_t kRecords = 1000;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

struct Population {
  Population() : container(nullptr, config, nullptr) {
    for (std::uint32_t i = 0; i < kCharacters; ++i) {
      const std::uint32_t id = E::MakeId(1, 3 + i);
      E::AcquireElementId(id);
      ids.push_back(id);
      auto chara = std::make_unique<E::CharaElement>(id, nullptr, &container, nullptr);
      const float x = static_cast<float>(i % 25) * 2.0f;
      const float z = static_cast<float>(i / 25) * 2.0f;
      chara->SetPosition({x, 0.0f, z, 1.0f});
      chara->SetDirection(static_cast<float>(i) * 0.01f);
      chara->SetPushTriggerCircle("near", 6.0f, 2.0f);
      chara->SetPushTriggerFan("ahead", 10.0f, 2.0f, 0.0f, kQuarterTurn);
      for (std::int32_t s = 0; s < 3; ++s) chara->SetStateWatch(s, true);
      chara->LookAtCharacter(1, E::MakeId(1, 3 + (i + 1) % kCharacters), 1.0f, false);
      chara->SetStickInput(static_cast<std::int32_t>(i % 7) - 3, 5);
      elements.push_back(std::move(chara));
    }
    container.SetActiveElement(elements[kCharacters / 2].get());
  }
  ~Population() {
    container.SetActiveElement(nullptr);
    elements.clear();
    for (const std::uint32_t id : ids) E::ReleaseElementId(id);
  }
  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container;
  std::vector<std::uint32_t> ids;
  std::vector<std::unique_ptr<E::CharaElement>> elements;
};

Population& Shared() {
  static Population population;
  return population;
}

// The controlled character steps this far and back on alternate ticks in
// the moving runs, so that every character's triggers test anew each tick.
constexpr float kStep = 0.5f;

void CharaElementUpdate(benchmark::State& state) {
  Population& population = Shared();
  for (auto _ : state) {
    for (const auto& chara : population.elements) chara->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCharacters);
}
BENCHMARK(CharaElementUpdate);

void CharaElementUpdateMovingSubject(benchmark::State& state) {
  Population& population = Shared();
  E::CharaElement& subject = *population.elements[kCharacters / 2];
  const E::RelativeElement::Position home = subject.GetPosition(false);
  E::RelativeElement::Position away = home;
  away[0] += kStep;
  bool out = false;
  for (auto _ : state) {
    out = !out;
    subject.SetPosition(out ? away : home);
    for (const auto& chara : population.elements) chara->Update();
    benchmark::ClobberMemory();
  }
  subject.SetPosition(home);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCharacters);
}
BENCHMARK(CharaElementUpdateMovingSubject);

// The same state as flat arrays: per character three priorities, decays
// and current bits per channel, two trigger zones with their flags, the
// state bits and the stick.
struct FlatCharacters {
  FlatCharacters() {
    for (std::uint32_t i = 0; i < kCharacters; ++i) {
      x[i] = static_cast<float>(i % 25) * 2.0f;
      z[i] = static_cast<float>(i / 25) * 2.0f;
      direction[i] = static_cast<float>(i) * 0.01f;
      for (std::uint32_t c = 0; c < 2; ++c) {
        priority[i][c] = {100, 0, 1};
        decay[i][c] = {0, 0, 0};
      }
      stickX[i] = static_cast<std::int32_t>(i % 7) - 3;
      stickY[i] = 5;
    }
  }
  std::array<float, kCharacters> x{}, y{}, z{}, direction{};
  std::array<std::array<std::array<std::uint8_t, 3>, 2>, kCharacters> priority{}, decay{};
  std::array<std::array<std::uint8_t, 2>, kCharacters> current{};
  std::array<std::array<std::uint32_t, 2>, kCharacters> zone{};
  std::array<std::uint8_t, kCharacters> stateCurrent{}, stateReported{};
  std::array<std::int32_t, kCharacters> stickX{}, stickY{};
  std::array<std::array<std::int32_t, 2>, kCharacters> sent{};
  std::uint32_t events = 0;
};

constexpr std::uint32_t kSubject = kCharacters / 2;

void FlatTick(FlatCharacters& f) {
  const std::uint32_t subject = kSubject;
  const float radius[2] = {6.0f, 10.0f};
  const float height = 2.0f;
  for (std::uint32_t i = 0; i < kCharacters; ++i) {
    for (std::uint32_t c = 0; c < 2; ++c) {
      std::uint8_t best = 0, bestPriority = 0;
      for (std::uint8_t s = 0; s < 3; ++s) {
        std::uint8_t& p = f.priority[i][c][s];
        if (p > bestPriority) {
          best = s;
          bestPriority = p;
        }
        if (p > 0) p = static_cast<std::uint8_t>(p > f.decay[i][c][s] ? p - f.decay[i][c][s] : 0);
      }
      if (bestPriority != 0 && f.current[i][c] != best + 1) {
        f.current[i][c] = static_cast<std::uint8_t>(best + 1);
        ++f.events;
      }
    }
    for (std::uint32_t t = 0; t < 2; ++t) {
      bool inside = false;
      if (i != subject) {
        const float dx = f.x[subject] - f.x[i], dy = f.y[subject] - f.y[i], dz = f.z[subject] - f.z[i];
        inside = std::fabs(dy) <= height && dx * dx + dy * dy + dz * dz <= radius[t] * radius[t];
        if (inside && t == 1) {
          const float h = std::sqrt(dx * dx + dz * dz);
          const float cosine =
              h > 0.0f ? (std::sin(f.direction[i]) * dx + std::cos(f.direction[i]) * dz) / h : 1.0f;
          inside = std::acos(std::fmin(1.0f, std::fmax(-1.0f, cosine))) < kQuarterTurn;
        }
      }
      const std::uint32_t was = f.zone[i][t];
      f.zone[i][t] = inside ? 1u : 0u;
      if (was != f.zone[i][t]) ++f.events;
    }
    if (f.stateCurrent[i] != f.stateReported[i]) {
      f.stateReported[i] = f.stateCurrent[i];
      ++f.events;
    }
    f.sent[i] = {f.stickX[i], f.stickY[i]};
    ++f.events;
  }
}

void FlatArraysUpdate(benchmark::State& state) {
  static FlatCharacters f;
  for (auto _ : state) {
    FlatTick(f);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(f.events);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCharacters);
}
BENCHMARK(FlatArraysUpdate);

void FlatArraysUpdateMovingSubject(benchmark::State& state) {
  static FlatCharacters f;
  const float home = f.x[kSubject];
  bool out = false;
  for (auto _ : state) {
    out = !out;
    f.x[kSubject] = out ? home + kStep : home;
    FlatTick(f);
    benchmark::ClobberMemory();
  }
  f.x[kSubject] = home;
  benchmark::DoNotOptimize(f.events);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCharacters);
}
BENCHMARK(FlatArraysUpdateMovingSubject);

struct Fields {
  std::uint32_t face[3];
  std::uint32_t hair[2];
  std::uint32_t weapons[7][3];
  std::uint32_t equipment[6][2];
  std::uint32_t accessories[9];
};

const std::vector<Fields>& SampleFields() {
  static const std::vector<Fields> fields = [] {
    std::vector<Fields> out(kRecords);
    std::uint32_t seed = 7;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    for (Fields& f : out) {
      for (auto& v : f.face) v = next();
      for (auto& v : f.hair) v = next();
      for (auto& w : f.weapons)
        for (auto& v : w) v = next();
      for (auto& e : f.equipment)
        for (auto& v : e) v = next();
      for (auto& v : f.accessories) v = next();
    }
    return out;
  }();
  return fields;
}

void AppearancePackersAndReaders(benchmark::State& state) {
  const std::vector<Fields>& fields = SampleFields();
  E::ActorAppearanceRecord record;
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const Fields& f : fields) {
      auto& w = record.words;
      w[3] = E::Appearance::PackTriple15(f.face[0], f.face[1], f.face[2]);
      w[4] = E::Appearance::PackPair(f.hair[0], f.hair[1]);
      for (int s = 0; s < 7; ++s)
        w[6 + s] = E::Appearance::PackTriple10(f.weapons[s][0], f.weapons[s][1], f.weapons[s][2]);
      for (int s = 0; s < 6; ++s) w[13 + s] = E::Appearance::PackPair(f.equipment[s][0], f.equipment[s][1]);
      for (int s = 0; s < 9; ++s) w[19 + s] = E::Appearance::PackSingle(f.accessories[s]);
      benchmark::ClobberMemory();
      const VP::AppearanceTriple face = VP::ReadAppearanceTriple15(w[3]);
      sum += face.tag + face.high + face.middle + face.low;
      const VP::AppearancePair hair = VP::ReadAppearancePair(w[4]);
      sum += hair.tag + hair.high + hair.low;
      for (int s = 0; s < 7; ++s) {
        const VP::AppearanceTriple t = VP::ReadAppearanceTriple10(w[6 + s]);
        sum += t.tag + t.high + t.middle + t.low;
      }
      for (int s = 0; s < 6; ++s) {
        const VP::AppearancePair p = VP::ReadAppearancePair(w[13 + s]);
        sum += p.tag + p.high + p.low;
      }
      for (int s = 0; s < 9; ++s) {
        const VP::AppearanceSingle a = VP::ReadAppearanceSingle(w[19 + s]);
        sum += a.tag + a.value;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(AppearancePackersAndReaders);

void HandWrittenShifts(benchmark::State& state) {
  const std::vector<Fields>& fields = SampleFields();
  std::uint32_t w[29] = {};
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const Fields& f : fields) {
      w[3] = ((f.face[0] & 0x7FFFu) << 14) | ((f.face[1] & 0x3Fu) << 8) | (f.face[2] & 0xFFu);
      w[4] = ((f.hair[0] & 0x3FFu) << 10) | (f.hair[1] & 0x3FFu);
      for (int s = 0; s < 7; ++s)
        w[6 + s] = ((f.weapons[s][0] & 0x3FFu) << 20) | ((f.weapons[s][1] & 0x3FFu) << 10) |
                   (f.weapons[s][2] & 0x3FFu);
      for (int s = 0; s < 6; ++s)
        w[13 + s] = ((f.equipment[s][0] & 0x3FFu) << 10) | (f.equipment[s][1] & 0x3FFu);
      for (int s = 0; s < 9; ++s) w[19 + s] = (f.accessories[s] & 0x3FFu) << 10;
      benchmark::ClobberMemory();
      sum += (w[3] >> 30) + ((w[3] >> 14) & 0x7FFFu) + ((w[3] >> 8) & 0x3Fu) + (w[3] & 0xFFu);
      sum += (w[4] >> 30) + ((w[4] >> 10) & 0x3FFu) + (w[4] & 0x3FFu);
      for (int s = 0; s < 7; ++s)
        sum += (w[6 + s] >> 30) + ((w[6 + s] >> 20) & 0x3FFu) + ((w[6 + s] >> 10) & 0x3FFu) +
               (w[6 + s] & 0x3FFu);
      for (int s = 0; s < 6; ++s)
        sum += (w[13 + s] >> 30) + ((w[13 + s] >> 10) & 0x3FFu) + (w[13 + s] & 0x3FFu);
      for (int s = 0; s < 9; ++s) sum += (w[19 + s] >> 30) + ((w[19 + s] >> 10) & 0x3FFu);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords);
}
BENCHMARK(HandWrittenShifts);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Character element (goals: update 1.3, appearance words 1.0)");
  summary.PrintRatio("update of 500 character elements / flat arrays of the same arithmetic",
                     "CharaElementUpdate", "FlatArraysUpdate");
  summary.PrintRatio("the same with the controlled character moving every tick / flat arrays",
                     "CharaElementUpdateMovingSubject", "FlatArraysUpdateMovingSubject");
  summary.PrintRatio("appearance words packed and read / hand-written shifts and masks",
                     "AppearancePackersAndReaders", "HandWrittenShifts");
  benchmark::Shutdown();
  return 0;
}
