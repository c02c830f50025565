#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

struct CurveHeader;
class IGenesisTarget;

// Curve operations. `data` is a curve's instance data (value first, then the
// owner word, then the type's own state); keys are read where the curve's key
// block puts them. Times are curve time (ticks / 5000) from the start of the
// key concerned.
using SetOwnerFn = void (*)(void* data, CurveHeader* header);
using GetOwnerFn = CurveHeader* (*)(const void* data);
using InitializeFn = void (*)(void* data, const void* firstKey);
using EvaluateFn = void (*)(void* data, const void* key, float t, const void* context);
using EnterKeyFn = void (*)(void* data, const void* key, const void* previousKey, float previousDuration,
                            const void* context);
using CarryLoopFn = void (*)(void* data, const void* currentKey, const void* loopKey, float tCurrent,
                             float tLoop, const void* context);
using GetSlopeFn = void (*)(const void* data, const void* key, float t, float* out);
// `count` curves of one player at once, each with its own data, key and
// time, as that many Evaluate calls in order would.
using EvaluateManyFn = void (*)(void* const* data, const void* const* keys, const float* times,
                                std::size_t count, const void* context);

enum class GraphKind : std::uint8_t { Immediate = 0, Linear = 1, Parabolical = 2, Polynomial = 3 };
enum class GraphElement : std::uint8_t {
  ObjectRef = 0,
  Float32 = 1,
  Float32X2 = 2,
  Float32X3 = 3,
  Float32X4 = 4,
  Genesis = 5,
  SureGenesis = 6,
};

constexpr std::uint8_t kGraphFlagStrideFromKey = 0x01;
constexpr std::uint8_t kGraphFlagSizeFromKey = 0x02;
constexpr std::uint8_t kGraphFlagGenesis = 0x0C;
constexpr std::uint8_t kGraphFlagSureGenesis = 0x10;
constexpr std::size_t kGraphTypeCount = 64;

constexpr GraphKind KindOf(std::uint8_t code) {
  return static_cast<GraphKind>((code >> 4) & 0x3);
}
constexpr GraphElement ElementOf(std::uint8_t code) {
  return static_cast<GraphElement>(code & 0x0F);
}

struct GraphType {
  std::uint8_t code;
  std::uint8_t flags;
  std::uint16_t instanceAlignment;
  std::uint16_t instanceSize;
  std::uint16_t instanceSizeCopy;
  std::uint16_t keyAlignment;
  std::uint16_t keySize;
  std::uint16_t keyStride;
  std::uint16_t reserved;
  const char* name;
  SetOwnerFn SetOwner;
  GetOwnerFn GetOwner;
  InitializeFn Initialize;
  EvaluateFn Evaluate;
  EnterKeyFn EnterKey;
  CarryLoopFn CarryLoop;
  GetSlopeFn GetSlope;
  // Null: Evaluate per curve (EvaluateCurves below chooses).
  EvaluateManyFn EvaluateMany = nullptr;

  bool IsEmpty() const { return Initialize == nullptr && SetOwner == nullptr; }
};

using GraphTypeTable = std::array<GraphType, kGraphTypeCount>;
// Empty slots are named "...none" and hold zero everywhere else.
extern const GraphTypeTable StandardGraphTypes;
extern const GraphTypeTable RandomGraphTypes;

// The record of `code` in the standard or random table; null for codes
// outside the table and for empty slots. A resource whose graph names such a
// code cannot be evaluated: the effect-data build refuses it with this check.
const GraphType* FindGraphType(bool random, unsigned code);

// Evaluates `count` curves of `type` through its EvaluateMany, or one
// Evaluate after the other when it has none.
inline void EvaluateCurves(const GraphType& type, void* const* data, const void* const* keys,
                           const float* times, std::size_t count, const void* context) {
  if (type.EvaluateMany != nullptr) {
    type.EvaluateMany(data, keys, times, count, context);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) type.Evaluate(data[i], keys[i], times[i], context);
}

// Context of the genesis graphs; other graphs pass the wrap mode word alone.
struct GenesisContext {
  std::uint32_t wrapMode;
  std::uint32_t sure;
  float spanStart;
  float spanEnd;
  float stepLength;
};

// The control a standard genesis curve's births go to: stored in the curve's
// instance data by the control's value-slot binding, read back when its
// spawn requests are run.
void BindGenesisTarget(void* curveData, IGenesisTarget* target);
IGenesisTarget* GenesisTargetOf(const void* curveData);

// Carried offsets beyond +-1 000 000 are folded back: mode 0 modulo
// 1 000 000, mode 1 modulo 2 pi (as a float); other modes keep them.
float WrapCarry(float x, std::uint32_t mode);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

// Where a standard curve's carried offset lies in its instance data: packed
// after the owner word for Float32 and Polynomial curves, on the next 16-byte
// boundary for the other vectors.
std::size_t StandardCarryPosition(GraphKind kind, int components);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
