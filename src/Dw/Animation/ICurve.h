#pragma once

#include <cstdint>

#include "src/Dw/Animation/AnimationMath.h"

namespace YORB::Ulka::Engine::Dw::Animation {

struct QuantizedKeyPairCache;

enum class CurveValueType : int { kScalar = 0, kQuaternion = 1, kFloat3 = 2 };

// A channel of an animation: turns a time in frames into a value.
class ICurve {
 public:
  virtual ~ICurve() = default;
  // The channel name; the curve does not own it.
  virtual const char* GetName() const = 0;
  virtual CurveValueType GetValueType() const = 0;
  virtual float Evaluate(float frame) const = 0;
  virtual void EvaluateQuaternion(Quaternion* out, float frame) const = 0;
  // EvaluateQuaternion for a caller that keeps a key-pair cache for this
  // curve; kinds without decoded keys ignore it.
  virtual void EvaluateQuaternionCached(Quaternion* out, float frame, QuantizedKeyPairCache* cache) const {
    (void)cache;
    EvaluateQuaternion(out, frame);
  }
  virtual void EvaluateFloat3(float* x, float* y, float* z, float frame) const = 0;
  // Re-points the curve at a moved copy of its record; `cursor` starts just
  // after the kind code byte and is advanced past the record.
  virtual void Rebind(const char* name, const std::uint8_t** cursor) {
    (void)name;
    (void)cursor;
  }
  virtual float GetValue(float frame) const { return Evaluate(frame); }
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
