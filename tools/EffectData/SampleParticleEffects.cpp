#include "tools/EffectData/SampleParticleEffects.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/VekControl/Controls/BillboardModule.h"
#include "src/Vfx/VekControl/Controls/JointAttach.h"
#include "src/Vfx/VekControl/Controls/ModelModule.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "src/Vfx/VekControl/Controls/ParticleModules.h"
#include "src/Vfx/VekControl/Controls/Wander.h"

namespace Record = YORB::Ulka::Engine::Vfx::Vek::Data;

namespace Corvane::Tools::EffectData {

// Named, so that the unity build's other files' helpers do not clash.
namespace particle_samples {
namespace {

namespace Fx = YORB::Ulka::Engine::Vfx::VekControl::Controls;
using Record::CodeForm;
using Record::kNoRandomPlayer;

constexpr auto kFrameTicks = static_cast<float>(YORB::Ulka::Engine::Common::kTicksPerEffectFrame);
constexpr std::uint16_t kStandardLinearGenesis = 0x15;
constexpr std::uint8_t kLockedPass = 0x8;
constexpr std::uint8_t kDrawableUnit = 0x3;          // enabled, drawable
constexpr std::uint8_t kAlwaysPrepareDrawing = 0x2;  // billboard definition flag

std::string Path(const char* name) {
  return std::string("YORB/Ulka/Engine/Vfx/VekControl/Controls/") + name;
}

template <class Block>
std::vector<std::uint8_t> Bytes(const Block& b) {
  std::vector<std::uint8_t> bytes(sizeof b);
  std::memcpy(bytes.data(), &b, sizeof b);
  return bytes;
}

struct Key {
  float fraction;
  std::array<float, 4> value;
};

Fx::LifeKeysBlock Keys(const std::vector<Key>& keys) {
  Fx::LifeKeysBlock b;
  b.count = static_cast<std::uint32_t>(keys.size());
  for (std::size_t k = 0; k < keys.size() && k < Fx::LifeKeys::kMostKeys; ++k) {
    b.key[k][0] = keys[k].fraction;
    for (int c = 0; c < 4; ++c) b.key[k][1 + c] = keys[k].value[c];
  }
  return b;
}

enum class Anchor { kPosition, kWander, kJoint };

// One emitter unit of a sample.
struct EmitterUnit {
  Anchor anchor = Anchor::kPosition;
  std::array<float, 3> position{};  // kPosition
  Fx::WanderBlock wander;           // kWander
  Fx::JointMatrixBlock joint;       // kJoint
  float birthsPerFrame = 1.0f;
  Fx::ParticleEmissionBlock emission;
  Fx::ParticleMotionBlock motion;
  Fx::ParticleOverLifeBlock overLife;
  Fx::BillboardBlock look;
};

PlayerDescription GenesisPlayer(float birthsPerFrame) {
  PlayerDescription p;
  p.typeCode = kStandardLinearGenesis;
  p.passFlags = kLockedPass;
  const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(false, p.typeCode);
  CurveDescription births;
  births.keys.assign(type == nullptr ? 8 : type->keyStride, 0);  // value 0, then the slope
  std::memcpy(births.keys.data() + sizeof(float), &birthsPerFrame, sizeof birthsPerFrame);
  births.times = {0};
  p.curves.push_back(births);
  return p;
}

CodeDescription ControlCode(std::uint16_t unit, std::uint16_t control) {
  return {CodeForm::Control, unit, control, "", 0, false};
}
CodeDescription ModuleCode(const char* name) {
  return {CodeForm::Module, 0, 0, Path(name), 0, false};
}

// Appends the unit's six controls and the unit itself (attribute `unit`).
void AddEmitterUnit(EffectDescription& d, const EmitterUnit& e, std::uint16_t unit,
                    std::int32_t lengthTicks) {
  UnitDescription u;
  u.flags = kDrawableUnit;
  u.length = lengthTicks;
  const auto first = static_cast<std::uint16_t>(d.controls.size());
  for (std::uint16_t i = 0; i < 6; ++i) u.controls.push_back(static_cast<std::uint16_t>(first + i));

  ControlDescription anchor;
  ControlDescription matrix;
  matrix.classPath = Path("MatrixRoot:MatrixRoot");
  std::uint8_t genesisPlayer = 0;
  switch (e.anchor) {
    case Anchor::kPosition:
      anchor.classPath = Path("Position3D:CoordRoot");
      anchor.valueSlots = {{0, 0, kNoRandomPlayer, 0, 0, 0, 0, 0}};
      u.playersA.push_back(LinearPlayer(false, {e.position[0], e.position[1], e.position[2]}, {0, 0, 0}));
      genesisPlayer = 1;
      break;
    case Anchor::kWander:
      anchor.classPath = Path("Wander");
      anchor.parameters = Bytes(e.wander);
      break;
    case Anchor::kJoint:
      anchor.classPath = Path("JointMatrix");
      anchor.parameters = Bytes(e.joint);
      break;
  }
  if (e.anchor == Anchor::kJoint) {
    matrix.links = {ModuleCode("Position3D:CoordRoot"), ModuleCode("Angle3D:CoordRoot"),
                    ModuleCode("Scale3D:CoordRoot"), ControlCode(unit, kSampleAnchor)};
  } else {
    matrix.links = {ControlCode(unit, kSampleAnchor), ModuleCode("Angle3D:CoordRoot"),
                    ModuleCode("Scale3D:CoordRoot"), ModuleCode("AbstractMatrix3D")};
  }
  u.playersA.push_back(GenesisPlayer(e.birthsPerFrame));

  ControlDescription emitter;
  emitter.classPath = Path("ParticleEmitter");
  emitter.links = {ControlCode(unit, kSampleMatrix)};
  emitter.valueSlots = {{genesisPlayer, 0, kNoRandomPlayer, 0, 0, 0, 0, 0}};
  emitter.parameters = Bytes(e.emission);
  ControlDescription motion;
  motion.classPath = Path("ParticleMotion");
  motion.links = {ControlCode(unit, kSampleEmitter)};
  motion.parameters = Bytes(e.motion);
  ControlDescription overLife;
  overLife.classPath = Path("ParticleOverLife");
  overLife.links = {ControlCode(unit, kSampleEmitter)};
  overLife.parameters = Bytes(e.overLife);
  ControlDescription billboard;
  billboard.classPath = Path("Billboard");
  billboard.links = {ControlCode(unit, kSampleEmitter)};
  billboard.parameters = Bytes(e.look);
  billboard.definitionFlags = kAlwaysPrepareDrawing;

  for (ControlDescription* c : {&anchor, &matrix, &emitter, &motion, &overLife, &billboard})
    d.controls.push_back(*c);
  d.units.push_back(u);
  d.attributes.push_back(AttributeFor(unit));
  d.units[0].children.push_back({0, unit});
}

EffectDescription Effect(const std::vector<EmitterUnit>& units, std::int32_t lengthTicks) {
  EffectDescription d;
  UnitDescription root;
  root.length = lengthTicks;
  d.units.push_back(root);
  d.attributes.push_back(AttributeFor(0));
  for (std::size_t i = 0; i < units.size(); ++i)
    AddEmitterUnit(d, units[i], static_cast<std::uint16_t>(i + 1), lengthTicks);
  d.lifeLength = static_cast<std::uint32_t>(lengthTicks);
  return d;
}

Fx::ParticleEmissionBlock Emission(std::uint32_t capacity, float lifeFrames, Fx::EmitterShape shape,
                                   float extent, float cone, float speed) {
  Fx::ParticleEmissionBlock b;
  b.capacity = capacity;
  b.lifeTicks = lifeFrames * kFrameTicks;
  b.shape = static_cast<std::uint32_t>(shape);
  b.extent[0] = b.extent[1] = b.extent[2] = extent;
  b.coneAngle = cone;
  b.speed = speed;
  return b;
}

}  // namespace
}  // namespace particle_samples

using namespace particle_samples;

EffectDescription SampleSparksEffect(std::int32_t lengthTicks) {
  EmitterUnit e;
  e.position = {0.0f, 0.3f, 0.0f};
  e.birthsPerFrame = 3.0f;
  e.emission = Emission(256, 40.0f, Fx::EmitterShape::Sphere, 0.05f, 0.6f, 0.12f);
  e.motion.gravity[1] = -0.006f;
  e.motion.drag = 0.01f;
  e.overLife.color = Keys({{0.0f, {1.0f, 0.95f, 0.6f, 1.0f}},
                           {0.5f, {1.0f, 0.6f, 0.15f, 1.0f}},
                           {1.0f, {0.8f, 0.2f, 0.05f, 0.0f}}});
  e.overLife.size = Keys({{0.0f, {0.04f, 0, 0, 0}}, {1.0f, {0.015f, 0, 0, 0}}});
  e.look.stretch = 1.5f;
  e.look.blend = static_cast<std::uint32_t>(Fx::BillboardBlend::Additive);
  return Effect({e}, lengthTicks);
}

EffectDescription SampleSmokeEffect(std::int32_t lengthTicks) {
  EmitterUnit e;
  e.position = {0.0f, 0.8f, 0.0f};
  e.birthsPerFrame = 0.5f;
  e.emission = Emission(128, 120.0f, Fx::EmitterShape::Disc, 0.15f, 0.25f, 0.02f);
  e.motion.gravity[1] = 0.0004f;  // buoyancy
  e.motion.wind[0] = 0.0003f;
  e.motion.wind[2] = 0.0001f;
  e.motion.drag = 0.02f;
  e.overLife.color = Keys({{0.0f, {0.3f, 0.3f, 0.3f, 0.0f}},
                           {0.15f, {0.35f, 0.35f, 0.35f, 0.5f}},
                           {1.0f, {0.5f, 0.5f, 0.5f, 0.0f}}});
  e.overLife.size = Keys({{0.0f, {0.2f, 0, 0, 0}}, {1.0f, {1.2f, 0, 0, 0}}});
  e.overLife.flipbookFrames = 4;
  e.look.atlasColumns = 2;
  e.look.atlasRows = 2;
  e.look.blend = static_cast<std::uint32_t>(Fx::BillboardBlend::Alpha);
  return Effect({e}, lengthTicks);
}

EffectDescription SampleFirefliesEffect(std::int32_t lengthTicks) {
  // Centres over a clearing, each firefly in its own box.
  constexpr float kCentres[kSampleFireflyCount][3] = {{-2.0f, 1.0f, -1.5f}, {1.5f, 1.4f, -2.0f},
                                                      {2.5f, 0.8f, 1.0f},   {-1.0f, 1.2f, 2.0f},
                                                      {0.0f, 1.6f, 0.0f},   {-2.5f, 0.9f, 0.5f}};
  std::vector<EmitterUnit> units;
  for (std::uint32_t i = 0; i < kSampleFireflyCount; ++i) {
    EmitterUnit e;
    e.anchor = Anchor::kWander;
    std::memcpy(e.wander.centre, kCentres[i], sizeof e.wander.centre);
    e.wander.bounds[0] = 1.5f;
    e.wander.bounds[1] = 0.5f;
    e.wander.bounds[2] = 1.5f;
    e.wander.periodTicks = static_cast<std::int32_t>((180 + 20 * i) * kFrameTicks);
    e.birthsPerFrame = 0.5f;
    e.emission = Emission(32, 30.0f, Fx::EmitterShape::Point, 0.0f, 0.0f, 0.0f);
    e.overLife.color = Keys({{0.0f, {0.7f, 1.0f, 0.3f, 0.0f}},
                             {0.3f, {0.7f, 1.0f, 0.3f, 1.0f}},
                             {1.0f, {0.4f, 0.8f, 0.1f, 0.0f}}});
    e.overLife.size = Keys({{0.0f, {0.06f, 0, 0, 0}}, {1.0f, {0.02f, 0, 0, 0}}});
    units.push_back(e);
  }
  return Effect(units, lengthTicks);
}

EffectDescription SampleCandleEffect(std::int32_t lengthTicks) {
  EmitterUnit e;
  e.anchor = Anchor::kJoint;
  e.joint.nameLength = sizeof kSampleJointName - 1;
  std::memcpy(e.joint.name, kSampleJointName, e.joint.nameLength);
  e.joint.offset[1] = 0.02f;
  e.birthsPerFrame = 1.0f;
  e.emission = Emission(32, 20.0f, Fx::EmitterShape::Point, 0.0f, 0.1f, 0.006f);
  e.motion.gravity[1] = 0.0008f;  // the hot gas rises
  e.motion.drag = 0.05f;
  e.overLife.color = Keys(
      {{0.0f, {1.0f, 0.9f, 0.5f, 1.0f}}, {0.6f, {1.0f, 0.5f, 0.1f, 0.8f}}, {1.0f, {0.6f, 0.1f, 0.0f, 0.0f}}});
  e.overLife.size = Keys({{0.0f, {0.05f, 0, 0, 0}}, {1.0f, {0.01f, 0, 0, 0}}});
  return Effect({e}, lengthTicks);
}

EffectDescription SampleGlowCubeEffect(std::int32_t lengthTicks) {
  EffectDescription d;
  UnitDescription root;
  root.length = lengthTicks;
  root.children.push_back({0, 1});
  d.units.push_back(root);
  d.attributes.push_back(AttributeFor(0));

  UnitDescription u;
  u.flags = kDrawableUnit;
  u.length = lengthTicks;
  u.controls = {0, 1, 2};
  u.playersA.push_back(LinearPlayer(false, {0.0f, 0.5f, 0.0f}, {0, 0, 0}));
  ControlDescription anchor;
  anchor.classPath = Path("Position3D:CoordRoot");
  anchor.valueSlots = {{0, 0, kNoRandomPlayer, 0, 0, 0, 0, 0}};
  ControlDescription matrix;
  matrix.classPath = Path("MatrixRoot:MatrixRoot");
  matrix.links = {ControlCode(1, kSampleGlowAnchor), ModuleCode("Angle3D:CoordRoot"),
                  ModuleCode("Scale3D:CoordRoot"), ModuleCode("AbstractMatrix3D")};
  ControlDescription model;
  model.classPath = Path("Model");
  model.links = {ControlCode(1, kSampleGlowMatrix)};
  model.parameters = Bytes(Fx::ModelBlock{static_cast<std::uint32_t>(Fx::ModelShape::Cube),
                                          static_cast<std::uint32_t>(Fx::ModelBlend::Additive)});
  d.controls = {anchor, matrix, model};
  d.units.push_back(u);
  d.attributes.push_back(AttributeFor(1));
  d.lifeLength = static_cast<std::uint32_t>(lengthTicks);
  return d;
}

}  // namespace Corvane::Tools::EffectData
