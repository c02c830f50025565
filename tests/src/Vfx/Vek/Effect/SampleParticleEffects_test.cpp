// The sample particle effects as the writer writes them, played through the
// effects core with a seeded shared generator and checked against a model
// built here from the written parameter blocks: births from the genesis
// curve, start states drawn from a generator seeded alike, the motion
// integrated explicitly in double precision, colour and size from the keys
// at each particle's life fraction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Math/Matrix.h"
#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/UnitNode.h"
#include "src/Vfx/VekControl/Controls/BillboardModule.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/JointAttach.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "src/Vfx/VekControl/Controls/ParticleModules.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"
#include "src/Vfx/VekControl/Controls/Wander.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/EffectData/SampleParticleEffects.h"

namespace YORB::Ulka::Engine::Vfx::Vek::sample_particle_effects_test {
namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace VC = YORB::Ulka::Engine::Vfx::VekControl;
namespace Controls = YORB::Ulka::Engine::Vfx::VekControl::Controls;
namespace Math = YORB::Ulka::Engine::Math;
namespace Tool = Corvane::Tools::EffectData;
using MersenneTwister = YORB::Ulka::Engine::Vfx::Common::Random::MersenneTwister;

constexpr std::int64_t kFrameTicks = YORB::Ulka::Engine::Common::kTicksPerEffectFrame;
constexpr std::uint32_t kSeed = 0x5EED2026u;
constexpr std::int32_t kEndless = 1 << 30;

// What one emitter unit of a written effect asks for, read back from the
// description's parameter blocks and curves.
struct EmitterUnitSpec {
  std::uint32_t unit = 0;  // attribute index
  double birthsPerFrame = 0.0;
  Controls::EmitterSettings emitter;
  double lifeTicks = 0.0;
  std::uint32_t capacity = 0;
  Controls::MotionSettings motion;
  Controls::LifeKeysBlock color, size;
  std::uint32_t flipbookFrames = 0;
};

template <class Block>
Block BlockOf(const Tool::ControlDescription& c) {
  Block b;
  EXPECT_GE(c.parameters.size(), sizeof b) << c.classPath;
  std::memcpy(&b, c.parameters.data(), std::min(sizeof b, c.parameters.size()));
  return b;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

EmitterUnitSpec ReadUnit(const Tool::EffectDescription& d, std::uint32_t unit) {
  EmitterUnitSpec spec;
  spec.unit = unit;
  const Tool::UnitDescription& u = d.units[unit];
  for (std::uint16_t index : u.controls) {
    const Tool::ControlDescription& c = d.controls[index];
    if (EndsWith(c.classPath, "/ParticleEmitter")) {
      // The emission fields lead both block forms.
      const auto e = BlockOf<Controls::ParticleEmissionBlock>(c);
      spec.capacity = e.capacity;
      spec.lifeTicks = e.lifeTicks;
      spec.emitter.shape = static_cast<Controls::EmitterShape>(e.shape);
      std::memcpy(spec.emitter.extent, e.extent, sizeof e.extent);
      std::memcpy(spec.emitter.direction, e.direction, sizeof e.direction);
      spec.emitter.coneAngle = e.coneAngle;
      spec.emitter.speed = e.speed;
      if (c.parameters.size() >= sizeof(Controls::ParticleEmitterBlock)) {
        const auto full = BlockOf<Controls::ParticleEmitterBlock>(c);
        std::memcpy(spec.motion.gravity, full.gravity, sizeof full.gravity);
        std::memcpy(spec.motion.wind, full.wind, sizeof full.wind);
        spec.motion.drag = full.drag;
        spec.color = full.color;
        spec.size = full.size;
        spec.flipbookFrames = full.flipbookFrames;
      }
      // The genesis curve its value slot binds: value, then births a frame.
      const Tool::CurveDescription& births = u.playersA[c.valueSlots.at(0).playerA].curves.at(0);
      float v = 0.0f, s = 0.0f;
      std::memcpy(&v, births.keys.data(), sizeof v);
      std::memcpy(&s, births.keys.data() + sizeof v, sizeof s);
      EXPECT_EQ(v, 0.0f);  // the model below starts its births at curve time 0
      spec.birthsPerFrame = s;
    } else if (EndsWith(c.classPath, "/ParticleMotion")) {
      const auto m = BlockOf<Controls::ParticleMotionBlock>(c);
      std::memcpy(spec.motion.gravity, m.gravity, sizeof m.gravity);
      std::memcpy(spec.motion.wind, m.wind, sizeof m.wind);
      spec.motion.drag = m.drag;
    } else if (EndsWith(c.classPath, "/ParticleOverLife")) {
      const auto o = BlockOf<Controls::ParticleOverLifeBlock>(c);
      spec.color = o.color;
      spec.size = o.size;
      spec.flipbookFrames = o.flipbookFrames;
    }
  }
  return spec;
}

// The keys as a piecewise-linear curve over life, in double precision.
void KeysAt(const Controls::LifeKeysBlock& keys, double f, double out[4]) {
  const std::uint32_t last = keys.count - 1;
  std::uint32_t k = 0;
  if (f <= keys.key[0][0]) {
    k = 0;
  } else if (f >= keys.key[last][0]) {
    k = last;
  } else {
    while (keys.key[k + 1][0] <= f) ++k;
    const double t = (f - keys.key[k][0]) / (static_cast<double>(keys.key[k + 1][0]) - keys.key[k][0]);
    for (int c = 0; c < 4; ++c)
      out[c] = keys.key[k][1 + c] + t * (static_cast<double>(keys.key[k + 1][1 + c]) - keys.key[k][1 + c]);
    return;
  }
  for (int c = 0; c < 4; ++c) out[c] = keys.key[k][1 + c];
}

// One particle of the model: born at curve time tau (frames), its state
// after the steps so far.
struct ModelParticle {
  double tau = 0.0;
  double p[3] = {}, v[3] = {};
};

// One semi-implicit step of dt frames, as the motion equations say.
void Integrate(ModelParticle& m, const Controls::MotionSettings& s, double dt) {
  const double keep = std::max(0.0, 1.0 - static_cast<double>(s.drag) * dt);
  for (int c = 0; c < 3; ++c) {
    m.v[c] = (m.v[c] + (static_cast<double>(s.gravity[c]) + s.wind[c]) * dt) * keep;
    m.p[c] += m.v[c] * dt;
  }
}

// x * M (row vector; w = 1 for a point, 0 for a direction).
void Transform(const Math::Matrix& m, const float in[3], double w, double out[3]) {
  for (int c = 0; c < 3; ++c)
    out[c] = in[0] * static_cast<double>(m.m[0][c]) + in[1] * static_cast<double>(m.m[1][c]) +
             in[2] * static_cast<double>(m.m[2][c]) + w * m.m[3][c];
}

// The model of one emitter: births i = 1, 2, ... at curve time i / rate,
// each drawn (shape and cone) from the reference generator and placed by the
// origin matrix. A frame's births within the step come before its update,
// newest first (the core hands a step's queued births over in that order),
// placed by the origin the previous update left, and live their part of the
// step; a birth at the step's end comes after the update, placed by the
// origin that update left. Then whole frames.
class EmitterModel {
 public:
  EmitterModel(const EmitterUnitSpec& spec, MersenneTwister& reference) : spec_(spec), random_(reference) {}

  // Frame f (curve time f - 1 to f); `origin(k)` is the emitter's origin
  // matrix as frame k's update left it.
  void Frame(int f, const std::function<Math::Matrix(int)>& origin) {
    for (ModelParticle& m : particles_) Integrate(m, spec_.motion, 1.0);
    std::vector<double> within;
    bool atEnd = false;
    for (std::uint32_t i = born_ + 1;; ++i) {
      const double tau = static_cast<double>(i) / spec_.birthsPerFrame;
      if (tau > f) break;
      born_ = i;
      if (tau < f) {
        within.push_back(tau);
      } else {
        atEnd = true;
      }
    }
    for (auto it = within.rbegin(); it != within.rend(); ++it) Birth(*it, origin(f - 1), f - *it);
    if (atEnd) Birth(f, origin(f), 0.0);
    std::erase_if(particles_, [&](const ModelParticle& m) { return AgeTicks(m, f) >= spec_.lifeTicks; });
  }
  double AgeTicks(const ModelParticle& m, int f) const { return (f - m.tau) * kFrameTicks; }
  const std::vector<ModelParticle>& Particles() const { return particles_; }
  const EmitterUnitSpec& Spec() const { return spec_; }

 private:
  void Birth(double tau, const Math::Matrix& origin, double frames) {
    ModelParticle m;
    m.tau = tau;
    float p[3], v[3];
    Controls::EmitParticle(spec_.emitter, random_, p, v);
    Transform(origin, p, 1.0, m.p);
    Transform(origin, v, 0.0, m.v);
    Integrate(m, spec_.motion, frames);
    particles_.push_back(m);
  }

  EmitterUnitSpec spec_;
  MersenneTwister& random_;
  std::vector<ModelParticle> particles_;
  std::uint32_t born_ = 0;
};

// Pairs every model particle with the emitted particle nearest to it (each
// used once) and compares position, velocity, colour, size and flipbook
// cell; answers the pairs (model index -> emitted index).
std::vector<std::uint32_t> Compare(const EmitterModel& model, const Controls::ParticleView& view, int frame,
                                   const char* what) {
  const auto& want = model.Particles();
  std::vector<std::uint32_t> pairs;
  EXPECT_EQ(view.count, want.size()) << what << " frame " << frame;
  if (view.count != want.size()) return pairs;
  std::vector<bool> used(view.count, false);
  for (const ModelParticle& m : want) {
    std::uint32_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::uint32_t i = 0; i < view.count; ++i) {
      if (used[i]) continue;
      double d = 0.0;
      for (int c = 0; c < 3; ++c) d += std::pow(view.particles.position[c][i] - m.p[c], 2.0);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    used[best] = true;
    pairs.push_back(best);
    const Controls::BillboardParticle got = view.particles.Get(best);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(got.position[c], m.p[c], 2e-5 * (1.0 + std::fabs(m.p[c])))
          << what << " frame " << frame << " born " << m.tau << " axis " << c;
      EXPECT_NEAR(got.velocity[c], m.v[c], 2e-6) << what << " frame " << frame << " born " << m.tau;
    }
    const double fraction = model.AgeTicks(m, frame) / model.Spec().lifeTicks;
    double color[4], size[4];
    KeysAt(model.Spec().color, fraction, color);
    KeysAt(model.Spec().size, fraction, size);
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(got.color[c], color[c], 1e-5) << what << " frame " << frame << " fraction " << fraction;
    EXPECT_NEAR(got.size, size[0], 1e-5) << what << " frame " << frame << " fraction " << fraction;
    if (model.Spec().flipbookFrames != 0) {
      const auto cells = static_cast<double>(model.Spec().flipbookFrames);
      EXPECT_EQ(got.frame, static_cast<std::uint32_t>(std::min(std::floor(fraction * cells), cells - 1.0)))
          << what << " frame " << frame << " fraction " << fraction;
    }
  }
  return pairs;
}

// The births the genesis curve asked for by curve time f, less those past
// their life: the count the emitter must hold.
std::uint32_t LiveCount(const EmitterUnitSpec& spec, int f) {
  std::uint32_t n = 0;
  for (std::uint32_t i = 1; i / spec.birthsPerFrame <= f; ++i)
    if ((f - i / spec.birthsPerFrame) * kFrameTicks < spec.lifeTicks) ++n;
  return n;
}

Math::Matrix Translation(double x, double y, double z) {
  Math::Matrix m;
  m.SetIdentity();
  m.m[3][0] = static_cast<float>(x);
  m.m[3][1] = static_cast<float>(y);
  m.m[3][2] = static_cast<float>(z);
  return m;
}

// A core of its own per effect: a fresh manager and shared generator.
struct Core {
  Core() {
    Vek::ManagerStartOptions options;
    options.effectThreads = false;
    options.processorMask = 0xF;
    options.randomSeed = kSeed;
    manager = std::make_unique<Vek::Manager>(&options);
    context = manager->CreateDefaultContext();
    context->SetControlModuleTable(Controls::EngineControlModuleTable());
    Vek::Effect::Install(*context);
  }
  Vek::Effect* Play(const Tool::EffectDescription& d) {
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(d);
    std::string error;
    auto data = context->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data, nullptr) << error;
    if (data == nullptr) return nullptr;
    datas.push_back(std::move(data));
    Vek::Effect* e = Vek::Effect::Create(*context, *datas.back(), nullptr, Vek::Effect::Kind::Full, &error);
    EXPECT_NE(e, nullptr) << error;
    return e;
  }
  void Frame(std::int64_t ticks = kFrameTicks) {
    manager->UpdateRoot(ticks);
    manager->UpdateGraph();
    manager->UpdateLate();
    manager->ConstructDraw();
    context->BuildDrawData();
    manager->Settle();
  }
  static Vek::Unit::UnitNode* EmitterUnit(Vek::Effect& e, std::uint32_t unit) {
    return e.Root()->Children().at(unit - 1);
  }
  static const Controls::ParticleEmitterData& Emitter(Vek::Unit::UnitNode& unit, std::uint32_t control) {
    return *static_cast<const Controls::ParticleEmitterData*>(unit.ControlAt(control)->Data());
  }
  std::vector<std::unique_ptr<Vek::Data::Effect>> datas;
  std::unique_ptr<Vek::Manager> manager;
  Vek::Context* context = nullptr;
};

// Sparks, smoke and the fire (whose emitter keeps the older full block with
// motion and colours folded in), frame by frame: counts follow the genesis
// curve and the life, every particle's position and velocity equal the
// explicit integration, colour, size and flipbook cell the keys at its life
// fraction.
TEST(SampleEffects, EmittersFollowTheirCurvesAndEquations) {
  struct Case {
    const char* name;
    Tool::EffectDescription effect;
    std::uint16_t emitterControl;
    int frames;
    // The origin as frame f's update left it.
    std::function<Math::Matrix(int f)> origin;
  };
  const Case cases[] = {
      {"sparks", Tool::SampleSparksEffect(kEndless), Tool::kSampleEmitter, 70,
       [](int) { return Translation(0.0, 0.3, 0.0); }},
      {"smoke", Tool::SampleSmokeEffect(kEndless), Tool::kSampleEmitter, 150,
       [](int) { return Translation(0.0, 0.8, 0.0); }},
      // The fire's origin sways 0.001 a frame along x.
      {"fire", Tool::SampleFireEffect(256, 4.0f, 10 * kFrameTicks, kEndless), 2, 30,
       [](int f) { return Translation(0.001 * f, 0.0, 0.0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Core run;
    Vek::Effect* e = run.Play(c.effect);
    ASSERT_NE(e, nullptr);
    const EmitterUnitSpec spec = ReadUnit(c.effect, 1);
    MersenneTwister reference(kSeed);
    EmitterModel model(spec, reference);
    e->Play();
    run.Frame(1);
    Vek::Unit::UnitNode* unit = Core::EmitterUnit(*e, 1);
    for (int f = 1; f <= c.frames; ++f) {
      run.Frame();
      model.Frame(f, c.origin);
      const Controls::ParticleEmitterData& emitter = Core::Emitter(*unit, c.emitterControl);
      ASSERT_EQ(emitter.view.count, LiveCount(spec, f)) << "frame " << f;
      Compare(model, emitter.view, f, c.name);
      ASSERT_EQ(emitter.dropped, 0u);
      if (HasFailure()) return;
    }
  }
}

// An effect file of the first form (the emitter's full block, motion and
// colours folded in) and the same effect split into emitter, motion and
// over-life modules give the same particles, byte for byte, frame by frame.
TEST(SampleEffects, SplitModulesEqualTheFoldedEmitter) {
  const Tool::EffectDescription folded = Tool::SampleFireEffect(256, 4.0f, 10 * kFrameTicks, kEndless);
  Tool::EffectDescription split = folded;
  constexpr std::uint16_t kEmitter = 2;  // the fire's emitter: control 2 of its unit
  const std::uint16_t emitterIndex = split.units[1].controls[kEmitter];
  const auto full = BlockOf<Controls::ParticleEmitterBlock>(split.controls[emitterIndex]);
  split.controls[emitterIndex].parameters.resize(sizeof(Controls::ParticleEmissionBlock));
  Controls::ParticleMotionBlock motion;
  std::memcpy(motion.gravity, full.gravity, sizeof motion.gravity);
  std::memcpy(motion.wind, full.wind, sizeof motion.wind);
  motion.drag = full.drag;
  Controls::ParticleOverLifeBlock overLife;
  overLife.color = full.color;
  overLife.size = full.size;
  overLife.flipbookFrames = full.flipbookFrames;
  const auto add = [&](const char* path, const auto& block) {
    Tool::ControlDescription c;
    c.classPath = path;
    c.links = {{Vek::Data::CodeForm::Control, 1, kEmitter, "", 0, false}};
    c.parameters.resize(sizeof block);
    std::memcpy(c.parameters.data(), &block, sizeof block);
    split.units[1].controls.push_back(static_cast<std::uint16_t>(split.controls.size()));
    split.controls.push_back(c);
  };
  add(Controls::kParticleMotionPath, motion);
  add(Controls::kParticleOverLifePath, overLife);

  // One core at a time: each seeds the shared generator and frees it.
  auto first = std::make_unique<Core>();
  Vek::Effect* a = first->Play(folded);
  ASSERT_NE(a, nullptr);
  a->Play();
  first->Frame(1);
  std::vector<std::vector<Controls::BillboardParticle>> frames;
  for (int f = 1; f <= 25; ++f) {
    first->Frame();
    const auto& view = Core::Emitter(*Core::EmitterUnit(*a, 1), kEmitter).view;
    frames.emplace_back();
    Controls::GatherParticles(view.particles, view.count, frames.back());
  }
  first.reset();
  Core second;
  Vek::Effect* b = second.Play(split);
  ASSERT_NE(b, nullptr);
  b->Play();
  second.Frame(1);
  for (int f = 1; f <= 25; ++f) {
    second.Frame();
    const auto& emitter = Core::Emitter(*Core::EmitterUnit(*b, 1), kEmitter);
    EXPECT_FALSE(emitter.ownMotion);
    ASSERT_EQ(emitter.view.count, frames[f - 1].size()) << "frame " << f;
    std::vector<Controls::BillboardParticle> particles;
    Controls::GatherParticles(emitter.view.particles, emitter.view.count, particles);
    EXPECT_EQ(std::memcmp(particles.data(), frames[f - 1].data(),
                          frames[f - 1].size() * sizeof(Controls::BillboardParticle)),
              0)
        << "frame " << f;
  }
}

// The sparks rise and then fall: every spark past half its life moves
// down, and the oldest are below where they were thrown from.
TEST(SampleEffects, SparksFall) {
  Core core;
  const Tool::EffectDescription d = Tool::SampleSparksEffect(kEndless);
  const EmitterUnitSpec spec = ReadUnit(d, 1);
  Vek::Effect* e = core.Play(d);
  ASSERT_NE(e, nullptr);
  e->Play();
  core.Frame(1);
  for (int f = 1; f <= 60; ++f) core.Frame();
  const auto& view = Core::Emitter(*Core::EmitterUnit(*e, 1), Tool::kSampleEmitter).view;
  ASSERT_GT(view.count, 100u);
  int old = 0, low = 0;
  for (std::uint32_t i = 0; i < view.count; ++i) {
    const double age = view.lifeFractions[i] * spec.lifeTicks;
    if (age < 0.5 * spec.lifeTicks) continue;
    ++old;
    EXPECT_LT(view.particles.velocity[1][i], 0.0f) << "age " << age;
    if (age > 0.95 * spec.lifeTicks && view.particles.position[1][i] < 0.3f - 0.05f) ++low;
  }
  EXPECT_GT(old, 40);
  EXPECT_GT(low, 0);
}

// Each firefly wanders inside its box; its trail particles (no motion) stay
// where it was when they were born: at one of the places its updates gave. The
// counts follow the genesis curve of each firefly.
TEST(SampleEffects, FirefliesStayInsideTheirWanderBounds) {
  Core core;
  const Tool::EffectDescription d = Tool::SampleFirefliesEffect(kEndless);
  Vek::Effect* e = core.Play(d);
  ASSERT_NE(e, nullptr);
  e->Play();
  core.Frame(1);
  constexpr std::uint32_t kUnits = Tool::kSampleFireflyCount;
  std::vector<std::vector<Math::Vector>> places(kUnits);
  std::vector<double> reach(kUnits, 0.0);
  for (int f = 1; f <= 400; ++f) {
    core.Frame();
    for (std::uint32_t u = 0; u < kUnits; ++u) {
      const EmitterUnitSpec spec = ReadUnit(d, u + 1);
      const auto block =
          BlockOf<Controls::WanderBlock>(d.controls[d.units[u + 1].controls[Tool::kSampleAnchor]]);
      Vek::Unit::UnitNode* unit = Core::EmitterUnit(*e, u + 1);
      const auto& wander =
          *static_cast<const Controls::WanderData*>(unit->ControlAt(Tool::kSampleAnchor)->Data());
      places[u].push_back(wander.position);  // where births at this frame's end start
      const float at[3] = {wander.position.x, wander.position.y, wander.position.z};
      for (int c = 0; c < 3; ++c) {
        const double offset = std::fabs(at[c] - static_cast<double>(block.centre[c]));
        ASSERT_LE(offset, block.bounds[c] * (1.0 + 1e-6))
            << "firefly " << u << " frame " << f << " axis " << c;
        reach[u] = std::max(reach[u], offset / block.bounds[c]);
      }
      const auto& view = Core::Emitter(*unit, Tool::kSampleEmitter).view;
      ASSERT_EQ(view.count, LiveCount(spec, f)) << "firefly " << u << " frame " << f;
      for (std::uint32_t i = 0; i < view.count; ++i) {
        const float p[3] = {view.particles.position[0][i], view.particles.position[1][i],
                            view.particles.position[2][i]};
        bool found = false;
        for (const Math::Vector& q : places[u])
          found = found || (std::fabs(p[0] - q.x) < 1e-6 && std::fabs(p[1] - q.y) < 1e-6 &&
                            std::fabs(p[2] - q.z) < 1e-6);
        ASSERT_TRUE(found) << "firefly " << u << " frame " << f << " particle " << i;
      }
    }
  }
  // The walk uses its box, not just its centre.
  for (std::uint32_t u = 0; u < kUnits; ++u) EXPECT_GT(reach[u], 0.3) << "firefly " << u;
}

// An actor with one joint that moves along a circle and turns about y.
class MovingJoint : public Controls::IJointSource {
 public:
  static constexpr std::int32_t kWick = 7;
  std::int32_t FindJoint(const char* name, std::size_t length) override {
    ++lookups;
    return std::string(name, length) == Tool::kSampleJointName ? kWick : kNoJoint;
  }
  const Math::Matrix* GetJointMatrix(std::int32_t joint) const override {
    return joint == kWick ? &matrix : nullptr;
  }
  void MoveTo(int f) {
    const double turn = 0.05 * f;
    matrix.SetIdentity();
    matrix.m[0][0] = static_cast<float>(std::cos(turn));
    matrix.m[0][2] = static_cast<float>(-std::sin(turn));
    matrix.m[2][0] = static_cast<float>(std::sin(turn));
    matrix.m[2][2] = static_cast<float>(std::cos(turn));
    matrix.m[3][0] = static_cast<float>(0.5 * std::cos(0.03 * f));
    matrix.m[3][1] = static_cast<float>(1.0 + 0.002 * f);
    matrix.m[3][2] = static_cast<float>(0.5 * std::sin(0.03 * f));
  }
  Math::Matrix matrix;
  int lookups = 0;
};

// The candle flame on a joint that moves every frame: the flame's matrix is
// the joint's (0.02 above it) after each update, and every flame particle
// equals the explicit integration from the joint's place and turn before
// its birth frame.
TEST(SampleEffects, CandleFlameFollowsAMovingJoint) {
  Core core;
  const Tool::EffectDescription d = Tool::SampleCandleEffect(kEndless);
  const EmitterUnitSpec spec = ReadUnit(d, 1);
  Vek::Effect* e = core.Play(d);
  ASSERT_NE(e, nullptr);
  Vek::Unit::UnitNode* unit = Core::EmitterUnit(*e, 1);
  MovingJoint joint;
  VC::ControlCommand bind;
  bind.code = Controls::kJointMatrixSetSource;
  bind.words[0].SetPointer(static_cast<Controls::IJointSource*>(&joint));
  const auto* anchor = unit->ControlAt(Tool::kSampleAnchor);
  anchor->Module()->functions.command(anchor->Data(), bind);
  MersenneTwister reference(kSeed);
  EmitterModel model(spec, reference);
  joint.MoveTo(0);
  e->Play();
  core.Frame(1);
  // The flame's matrix: 0.02 above the joint, turned with it.
  const auto flameMatrix = [&](int f) {
    MovingJoint at;
    at.MoveTo(f);
    Math::Matrix local = Translation(0.0, 0.02, 0.0);
    Math::Matrix world;
    at.matrix.Multiply(world, local);
    return world;
  };
  for (int f = 1; f <= 60; ++f) {
    joint.MoveTo(f);
    core.Frame();
    model.Frame(f, flameMatrix);
    const auto& world =
        static_cast<const Controls::MatrixRootData*>(unit->ControlAt(Tool::kSampleMatrix)->Data())->world;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(world.m[3][c], joint.matrix.m[3][c] + 0.02 * joint.matrix.m[1][c], 1e-6) << "frame " << f;
    const auto& view = Core::Emitter(*unit, Tool::kSampleEmitter).view;
    ASSERT_EQ(view.count, LiveCount(spec, f)) << "frame " << f;
    Compare(model, view, f, "candle");
    if (HasFailure()) return;
  }
  EXPECT_EQ(joint.lookups, 1);  // looked up once by name
}

// The written effects draw: after a draw preparation with a camera, each
// billboard holds four vertices a particle of its emitter, in its blend.
TEST(SampleEffects, BillboardsQuadTheirEmittersParticles) {
  struct Case {
    const char* name;
    Tool::EffectDescription effect;
    Controls::BillboardBlend blend;
  };
  const Case cases[] = {
      {"sparks", Tool::SampleSparksEffect(kEndless), Controls::BillboardBlend::Additive},
      {"smoke", Tool::SampleSmokeEffect(kEndless), Controls::BillboardBlend::Alpha},
      {"fireflies", Tool::SampleFirefliesEffect(kEndless), Controls::BillboardBlend::Additive},
  };
  Math::Matrix view;
  view.SetLookAt(Math::Vector{3, 2, -6, 1}, Math::Vector{0, 1, 0, 1}, Math::Vector{0, 1, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Core run;
    Vek::Effect* e = run.Play(c.effect);
    ASSERT_NE(e, nullptr);
    e->Play();
    run.Frame(1);
    for (int f = 0; f < 20; ++f) run.Frame();
    for (Vek::Unit::UnitNode* unit : e->Root()->Children()) {
      const auto* quads = unit->ControlAt(Tool::kSampleBillboard);
      ASSERT_EQ(quads->unresolvedLinks, 0u);
      VC::ControlCommand setView;
      setView.code = Controls::kBillboardSetView;
      setView.words[0].SetPointer(&view);
      quads->Module()->functions.command(quads->Data(), setView);
      unit->PrepareDrawing();
      const auto& out = static_cast<const Controls::BillboardData*>(quads->Data())->output;
      const auto& particles = Core::Emitter(*unit, Tool::kSampleEmitter).view;
      EXPECT_GT(particles.count, 0u);
      EXPECT_EQ(out.count, Controls::kBillboardCorners * particles.count);
      EXPECT_EQ(out.blend, c.blend);
    }
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::sample_particle_effects_test
