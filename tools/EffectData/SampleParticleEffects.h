#pragma once

// The sample particle effects written with the engine's documented module
// set (docs in src/Vfx/VekControl/NOTES.md): sparks, smoke, fireflies and a
// candle flame, beside the fire of EffectRecordWriter.h (which keeps the
// emitter's older full parameter block).
//
// Every effect has a root unit (no controls) whose child schedule starts
// its emitter units at once; each emitter unit carries, in this order:
//   0 the anchor: Position3D:CoordRoot (a constant position curve), Wander
//     (fireflies) or JointMatrix (the candle, on joint kSampleJointName);
//   1 MatrixRoot:MatrixRoot (linked to a position anchor, or parented to the
//     joint matrix);
//   2 ParticleEmitter (emission block only; linked to the matrix; value slot
//     0 bound to a linear genesis curve, births a frame its slope);
//   3 ParticleMotion, 4 ParticleOverLife, 5 Billboard (each linked to the
//     emitter).
// Units run for `lengthTicks` (5000 a frame); the effect's life is the same.

#include <cstdint>

#include "tools/EffectData/EffectRecordWriter.h"

namespace Corvane::Tools::EffectData {

enum SampleUnitControl : std::uint16_t {
  kSampleAnchor = 0,
  kSampleMatrix = 1,
  kSampleEmitter = 2,
  kSampleMotion = 3,
  kSampleOverLife = 4,
  kSampleBillboard = 5,
};

// The players of an emitter unit: A player 0 the anchor's position curve
// (a constant; absent for Wander and JointMatrix anchors, whose units have
// only the genesis player, then at index 0).
inline constexpr char kSampleJointName[] = "wick";
inline constexpr std::uint32_t kSampleFireflyCount = 6;

// Fast sparks from a small sphere at (0, 0.3, 0), thrown up in a cone,
// falling under gravity with a little drag, stretched along their motion,
// additive, white-yellow to dark orange.
EffectDescription SampleSparksEffect(std::int32_t lengthTicks);
// Slow smoke from a disc at (0, 0.8, 0), rising with buoyancy and drifting
// with the wind, growing, alpha blended, a four-cell flipbook.
EffectDescription SampleSmokeEffect(std::int32_t lengthTicks);
// kSampleFireflyCount fireflies, each a unit wandering in its own box and
// leaving a short glowing trail that stays where it is born.
EffectDescription SampleFirefliesEffect(std::int32_t lengthTicks);
// A small flame on an actor's joint (kSampleJointName, 0.02 above it),
// rising a little, yellow to red.
EffectDescription SampleCandleEffect(std::int32_t lengthTicks);

// The controls of the glow cube's one drawing unit (unit 1).
enum SampleGlowControl : std::uint16_t {
  kSampleGlowAnchor = 0,  // Position3D:CoordRoot at (0, 0.5, 0)
  kSampleGlowMatrix = 1,  // MatrixRoot:MatrixRoot linked to the anchor
  kSampleGlowModel = 2,   // Model: the unit cube, additive, linked to the matrix
};
// A white unit cube glowing (additive) at (0, 0.5, 0), drawn by the model
// module.
EffectDescription SampleGlowCubeEffect(std::int32_t lengthTicks);

}  // namespace Corvane::Tools::EffectData
