#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}
namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IActor;
}

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// The engine's face of an effect; only compared, never used here.
using EngineEffect = ::YORB::Ulka::Engine::Common::ISceneObject::IEffect;

inline constexpr const char kValueReportPath[] = "YORB/Ulka/Engine/Vfx/VekControl/Controls/ValueReport";

// What a value-reporting control hands its actor with Notify(kNotifyGraphValue,
// address of this record): where the value is, the engine face of the effect
// that reports it (the graph compares it with its own effect, so that the
// effects of the graph's users, attached to the same actor, are not taken
// for the graph), and its kind.
struct GraphValue {
  const void* source = nullptr;
  EngineEffect* effect = nullptr;
  std::int32_t kind = 0;
};

inline constexpr std::int32_t kNotifyGraphValue = 2;

// Value kinds: 1 to 4 three floats (the graph copies the first 12 bytes of
// the source), 5 one 32-bit value (the graph copies the source's second
// word).
inline constexpr std::int32_t kFirstVectorKind = 1;
inline constexpr std::int32_t kLastVectorKind = 4;
inline constexpr std::int32_t kWordKind = 5;

// The report buffer (the module's output, first in its data), value slot 0
// (the curve that computes the value: 1 to 4 floats), the actor told of each
// value and the engine face of the effect the control runs in (reference
// entries: the one attaching the effect to its actor sets them, see
// BindValueReport), the kind.
struct ValueReportData {
  alignas(16) float report[4] = {};
  ValueSlot slot;
  IVfxObject::IActor* actor = nullptr;
  EngineEffect* reporter = nullptr;
  std::int32_t kind = kFirstVectorKind;
};

// Parameter block from the effect file: the kind, 1 to 5 (anything else
// refuses the block, the module keeps its kind).
struct ValueReportBlock {
  std::int32_t kind = kFirstVectorKind;
};
static_assert(sizeof(ValueReportBlock) == 4);

bool ReadValueReportBlock(ValueReportData& data, const std::uint8_t* block, std::uint32_t size);

// Sets the two references: the actor the value goes to (the effect's actor
// of slot 0) and the engine face of the control's effect.
void BindValueReport(ValueReportData& data, IVfxObject::IActor* actor, EngineEffect* reporter);

// Takes the slot's value into the report buffer and tells the actor. A slot
// of one float gives it to x, y and z (kinds 1 to 4) or to the word (kind 5,
// the first float); two or more give the leading three components (the
// buffer's fourth float stays 0). Values that are not finite numbers leave the buffer as it was.
// Nothing is told without an actor or a reporter (a graph answers only its
// own effect); the buffer is still filled.
void UpdateValueReport(ValueReportData& data);

enum ValueReportCode : std::int32_t {
  kValueReportGet = 1,  // word 0: the report buffer's address
};

const ControlModuleDescriptor& ValueReportDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
