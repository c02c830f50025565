#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Vfx/Vek/Data/InstanceRecord.h"

namespace Corvane::Tools::EffectData {

// One code of a control's link or reference list. Module and parameter codes
// name their module by class path; the writer numbers the module references.
struct CodeDescription {
  YORB::Ulka::Engine::Vfx::Vek::Data::CodeForm form = YORB::Ulka::Engine::Vfx::Vek::Data::CodeForm::Control;
  std::uint16_t unit = 0;  // Control: unit index
  std::uint16_t low = 0;   // Control: control index; Parameter: parameter id
  std::string classPath;   // Module, Parameter
  std::uint32_t raw = 0;   // written as it stands when `useRaw`
  bool useRaw = false;
};

// Value slot i of a control: the i-th entry of its list. It is driven by
// curve `curve` of the unit's standard player `playerA` (plus that curve of
// random player `playerB` unless it is YORB::Ulka::Engine::Vfx::Vek::Data::kNoRandomPlayer).
struct ValueSlotDescription {
  std::uint8_t playerA = 0;
  std::uint8_t curve = 0;
  std::uint8_t playerB = YORB::Ulka::Engine::Vfx::Vek::Data::kNoRandomPlayer;
  std::uint8_t randomMode = 0;
  std::uint8_t distribution = 0;
  std::uint8_t linkTiming = 0;
  std::uint8_t linkMasks = 0;
  std::int32_t period = 0;
};

struct ControlDescription {
  std::string classPath;
  std::array<std::uint8_t, 4> versionBytes{};
  std::uint16_t versionWord = 0;
  std::vector<std::uint8_t> parameters;
  std::vector<CodeDescription> links;
  std::vector<CodeDescription> references;
  std::int16_t id = 0;
  std::int16_t exclusion = 0;
  std::uint8_t definitionFlags = 0;
  std::uint16_t optionWord = 0;
  std::uint8_t entryFlags = 0;
  // Written in the record's extension; a record without any value slot has
  // no extension (and is byte for byte what earlier writers wrote).
  std::vector<ValueSlotDescription> valueSlots;
};

struct CurveDescription {
  std::vector<std::uint8_t> keys;  // keyCount keys at the type's stride
  std::vector<std::int32_t> times;
};

struct PlayerDescription {
  std::uint16_t typeCode = 0;
  std::uint8_t wrapMode = 0;
  std::uint8_t passFlags = 0;
  std::vector<CurveDescription> curves;
};

struct ChildDescription {
  std::int32_t birthFrame = 0;
  std::uint16_t child = 0;  // unit attribute index
};

struct UnitDescription {
  std::uint8_t flags = 1;
  std::uint8_t loopCount = 0;
  std::vector<std::uint16_t> controls;  // indices into EffectDescription::controls
  std::int32_t length = 0;
  std::int32_t loopStart = 0;
  std::int32_t loopLength = 0;
  std::uint32_t extraSize = 0;
  std::vector<ChildDescription> children;
  std::vector<PlayerDescription> playersA;
  std::vector<PlayerDescription> playersB;
};

struct NameDescription {
  std::string text;
  std::uint16_t byteSize = 0;
  std::int32_t number = 0;
};

struct EffectDescription {
  std::vector<YORB::Ulka::Engine::Vfx::Vek::Data::ResourceReferenceRecord> models;
  std::vector<YORB::Ulka::Engine::Vfx::Vek::Data::ResourceReferenceRecord> textures;
  std::vector<ControlDescription> controls;
  std::vector<UnitDescription> units;
  std::vector<YORB::Ulka::Engine::Vfx::Vek::Data::UnitAttributeRecord> attributes;
  std::vector<NameDescription> names;
  std::uint32_t lifeLength = YORB::Ulka::Engine::Vfx::Vek::Data::kLifeNever;
  std::uint8_t option = 0;
  std::uint8_t layerKind = 0;
  std::array<float, 4> boxMin{-1.0f, -1.0f, -1.0f, 1.0f};
  std::array<float, 4> boxMax{1.0f, 1.0f, 1.0f, 1.0f};
};

// A unit attribute naming `unit` with everything else zero.
YORB::Ulka::Engine::Vfx::Vek::Data::UnitAttributeRecord AttributeFor(std::uint16_t unit);

// The instance record image of `description`: header, then the arrays and
// texts, each 4-byte aligned. Module references are shared by class path and
// version. Nothing is checked here, so that tests can write damaged records.
std::vector<std::uint8_t> WriteInstanceRecord(const EffectDescription& description);

// A small effect: a root unit with one leaf-life control and two children,
// one looping endlessly, one born after 10000 ticks with a float curve.
EffectDescription SampleEffect();

// A unit whose controls are driven through value slots: a position along a
// line (standard curve), a uniform scale from one float and a colour varied
// once by a random curve, with a matrix root linked to position and scale.
// It uses the engine's transform modules.
EffectDescription SampleDrivenEffect();

// A fire-like effect: a root unit and one burning unit whose particle emitter
// (the engine's ParticleEmitter) gets `ratePerFrame` births a frame from a
// linear genesis curve, lets them rise against gravity for `lifeTicks` and
// fade from yellow to dark red, from an origin that a position curve sways
// (Position3D:CoordRoot and MatrixRoot, the emitter linked to the matrix).
// Both units run for `lengthTicks`.
EffectDescription SampleFireEffect(std::uint32_t capacity, float ratePerFrame, float lifeTicks,
                                   std::int32_t lengthTicks);

// The ParticleEmitter parameter block of `capacity` particles living
// `lifeTicks`, rising at `speed` in a cone of `coneAngle` from a sphere of
// `radius`, under `gravity` (y, per frame squared), colour from `from` to `to`
// and size from `sizeFrom` to `sizeTo` over life.
std::vector<std::uint8_t> EmitterParameters(std::uint32_t capacity, float lifeTicks, float speed,
                                            float coneAngle, float radius, float gravity,
                                            const std::array<float, 4>& from, const std::array<float, 4>& to,
                                            float sizeFrom, float sizeTo);

// A player of one linear curve of `values.size()` (1 to 4) components with
// one key at time 0: the values, then their slopes per 5000 ticks.
PlayerDescription LinearPlayer(bool random, const std::vector<float>& values,
                               const std::vector<float>& slopes);

}  // namespace Corvane::Tools::EffectData
