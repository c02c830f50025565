#pragma once

#include "src/Dw/Animation/ICurve.h"

namespace YORB::Ulka::Engine::Dw::Animation {

// The ten fade shapes: curve 0 linear over 0..100, curves 1-9 eased
// sixteen-bit Hermite curves over 0..99. Process-wide, created on first use.
class BlendCurveTable {
 public:
  static constexpr int kCurveCount = 10;
  static BlendCurveTable* GetInstance();
  static BlendCurveTable* Existing() { return instance_; }
  static void Release();

  // Curve `kind` (0-9) at progress x 100 (100 - progress x 100 when
  // reversed); results of 0 or less give 0.000001. Other kinds give 1.
  float Evaluate(int kind, float progress, bool reverse) const;

 private:
  BlendCurveTable();
  ~BlendCurveTable();
  ICurve* curves_[kCurveCount] = {};
  static inline BlendCurveTable* instance_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
