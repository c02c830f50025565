#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "src/Dw/Animation/FixedCurves.h"

namespace YORB::Ulka::Engine::Dw::Animation {

// Curve kinds with key lists of their own, made by converting other curves:
// Euler or component curves baked into quaternion keys, quaternion keys
// reduced within a tolerance, quantised into the packed 48-bit form, and
// scalar curves compressed into 255-frame segments. Each lives in its class's
// unit heap.

// Whether a curve with whole-frame keys (FixedCurve16, LinearCurve16) has a
// key exactly at the frame; false for other kinds.
bool HasKeyAtFrame(const ICurve& curve, int frame);

class QuaternionCurve : public QuaternionValuedCurve, public UnitHeapTObject<QuaternionCurve, 100> {
 public:
  using UnitHeapTObject<QuaternionCurve, 100>::operator new;
  using UnitHeapTObject<QuaternionCurve, 100>::operator delete;

  struct Key {
    float time = 0.0f;
    Quaternion value;
  };

  // Bakes three Euler curves (degrees) into a key at every frame 0 ..
  // last - first where one of them has a key.
  QuaternionCurve(const char* name, const ICurve& rx, const ICurve& ry, const ICurve& rz, float firstFrame,
                  float lastFrame);
  // The same over four component curves, each key normalised.
  QuaternionCurve(const char* name, const ICurve& qx, const ICurve& qy, const ICurve& qz, const ICurve& qw,
                  float firstFrame, float lastFrame);
  // Takes the keys, then drops each (from the second, or the third when
  // keepSecond) that the others reproduce within the tolerance in every
  // component; two keys left that agree within the tolerance become one.
  QuaternionCurve(const char* name, const std::vector<Key>& keys, float tolerance, bool keepSecond);

  // Without keys the output is left as it is.
  void EvaluateQuaternion(Quaternion* out, float frame) const override;
  const std::vector<Key>& GetKeys() const { return keys_; }

 private:
  void Insert(const Key& key);
  std::vector<Key> keys_;
};

class QuantizedQuaternionCurve : public QuaternionValuedCurve,
                                 public UnitHeapTObject<QuantizedQuaternionCurve, 1> {
 public:
  using UnitHeapTObject<QuantizedQuaternionCurve, 1>::operator new;
  using UnitHeapTObject<QuantizedQuaternionCurve, 1>::operator delete;
  using PackedKey = std::array<std::uint8_t, 6>;

  // Every key of the source packed into its 32-frame block; a block without
  // a key gets one at its first frame.
  QuantizedQuaternionCurve(const char* name, const QuaternionCurve& source);

  void EvaluateQuaternion(Quaternion* out, float frame) const override;
  const std::vector<std::vector<PackedKey>>& GetBlocks() const { return blocks_; }

 private:
  std::vector<std::vector<PackedKey>> blocks_;
};

class Float3Curve : public ICurve, public UnitHeapTObject<Float3Curve, 100> {
 public:
  using UnitHeapTObject<Float3Curve, 100>::operator new;
  using UnitHeapTObject<Float3Curve, 100>::operator delete;

  Float3Curve(const char* name, const ICurve& x, const ICurve& y, const ICurve& z, float firstFrame,
              float lastFrame);

  const char* GetName() const override { return name_; }
  CurveValueType GetValueType() const override { return CurveValueType::kFloat3; }
  float Evaluate(float) const override { return 0.0f; }
  void EvaluateQuaternion(Quaternion*, float) const override {}
  void EvaluateFloat3(float* x, float* y, float* z, float frame) const override;
  const std::vector<std::int16_t>& GetFrames() const { return frames_; }

 private:
  const char* name_;
  std::vector<std::int16_t> frames_;
  std::vector<float> x_, y_, z_;
};

class CompressedCurve : public ScalarCurve, public UnitHeapTObject<CompressedCurve, 100> {
 public:
  using UnitHeapTObject<CompressedCurve, 100>::operator new;
  using UnitHeapTObject<CompressedCurve, 100>::operator delete;

  static constexpr std::uint16_t kWideSign = 0x8000;
  static constexpr std::uint16_t kNarrowSign = 0x80;
  static constexpr float kWideScale = 32767.0f;
  static constexpr float kNarrowScale = 127.0f;

  struct Segment {
    std::vector<std::uint8_t> offsets;  // frames within the segment
    std::vector<std::uint16_t> values;  // sign and magnitude
  };

  // From a curve with whole-frame keys: values are stored relative to the
  // middle of their range, 16-bit when the range exceeds the threshold.
  CompressedCurve(const char* name, const ICurve& source, float threshold);

  // This kind is a store for conversion, not an evaluator: it answers 0.
  float Evaluate(float) const override { return 0.0f; }
  float GetCenter() const { return center_; }
  float GetHalfRange() const { return halfRange_; }
  bool IsWide() const { return wide_; }
  const std::vector<Segment>& GetSegments() const { return segments_; }

 private:
  std::uint16_t Encode(float value) const;

  float center_ = 0.0f;
  float halfRange_ = 0.0f;
  bool wide_ = false;
  std::vector<Segment> segments_;
};

class CompressedQuatCurve : public QuaternionValuedCurve, public UnitHeapTObject<CompressedQuatCurve, 100> {
 public:
  using UnitHeapTObject<CompressedQuatCurve, 100>::operator new;
  using UnitHeapTObject<CompressedQuatCurve, 100>::operator delete;

  CompressedQuatCurve(const char* name, const ICurve& x, const ICurve& y, const ICurve& z, const ICurve& w,
                      float threshold);
  ~CompressedQuatCurve() override;
  CompressedQuatCurve(const CompressedQuatCurve&) = delete;
  CompressedQuatCurve& operator=(const CompressedQuatCurve&) = delete;

  // The parts' values normalised; the identity when they give no rotation.
  void EvaluateQuaternion(Quaternion* out, float frame) const override;
  // Null when the part's heap had no room.
  const CompressedCurve* GetPart(int index) const { return parts_[index]; }

 private:
  std::array<CompressedCurve*, 4> parts_{};
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
