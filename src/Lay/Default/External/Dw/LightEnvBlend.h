#pragma once

// The fade of a light-environment parameter block between two weathers: a
// blend holds the block as it was when the fade was prepared and a step per
// frame unit; applying it at time t writes current + step x t.
//
// Two rounding rules, fixed so that every platform fades alike:
// - vectors (an entry's A and C), lane by lane in single precision:
//   step = fl(fl(target - current) / n), value = fl(current + fl(step x t));
// - scalars (q0-q3 and an entry's b0-b2): the difference is rounded to single
//   precision, divided in double precision and rounded; the value is
//   fl(double(step) x double(t) + double(current)).
// An entry's word w and the block's trailing word are never blended.
//
// Entries pair by index up to the current block's count, which is taken
// within 0-8 (a block holds eight entries).

#include <cstdint>

#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

using LightEnvParameter = Fw::Framework::Graphics::LightEnvParameter;
using LightEnvEntry = Fw::Framework::Graphics::LightEnvEntry;

struct LightEnvBlend {
  LightEnvParameter current;
  // Only q0-q3 and the entries below current.count are meaningful; count 0.
  LightEnvParameter step;
};

// The entry count a blend works on: the block's count within 0-8.
std::int32_t BoundedLightEnvCount(std::int32_t count);

// Copies A, b0-b2, w and C.
LightEnvEntry& AssignLightEnvEntry(LightEnvEntry& out, const LightEnvEntry& source);

// (a - b) / n for the four lanes by the vector rule.
Math::Vector ComputeVectorStep(const Math::Vector& a, const Math::Vector& b, float n);
// A and C by the vector rule, b0-b2 by the scalar rule; the step's w is not written.
void ComputeLightEnvEntryStep(const LightEnvEntry& target, const LightEnvEntry& current, float n,
                              LightEnvEntry& step);
// A, b0-b2 and C of `out`; its w keeps its value.
void ApplyLightEnvEntryStep(const LightEnvEntry& step, const LightEnvEntry& current, float t,
                            LightEnvEntry& out);

// Prepares the fade from `current` towards `target` over n frame units. An
// n of 0 (or one that is not finite) has no step: the blend is prepared with
// zero steps, so that it holds the current values, and false is answered.
bool PrepareLightEnvBlend(LightEnvBlend& blend, const LightEnvParameter& target,
                          const LightEnvParameter& current, float n);
// Writes count, q0-q3 and the entries below the count; entries' w, the
// entries past the count and the trailing word of `out` keep their values.
// Nothing clamps t.
void ApplyLightEnvBlend(const LightEnvBlend& blend, LightEnvParameter& out, float t);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
