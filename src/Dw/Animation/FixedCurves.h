#pragma once

#include <cstdint>
#include <vector>

#include "src/Dw/Animation/CurveCodecs.h"
#include "src/Dw/Animation/ICurve.h"
#include "src/Dw/Animation/UnitHeap.h"

namespace YORB::Ulka::Engine::Dw::Animation {

// Kind codes of curve records in animation files.
enum CurveKindCode : std::uint8_t {
  kCurveConstant = 0,
  kCurveUnnamed = 1,
  kCurveFixed = 2,
  kCurveFixed16 = 3,
  kCurveLinear16 = 4,
  kCurveQuantizedQuaternion = 5,
  kCurveQuantizedQuaternionAlt = 6,
  kCurveStep = 7,
  kCurveFixedQuaternion = 8,
  kCurveFloat3 = 9,
  kCurveCompressed = 10,
  kCurveCompressedQuat = 11,
};

// 16-bit slopes are stored as a fraction of pi/2.
inline constexpr double kSlopeUnit = 1.5707963705062866;

class ScalarCurve : public ICurve {
 public:
  explicit ScalarCurve(const char* name) : name_(name) {}
  const char* GetName() const override { return name_; }
  CurveValueType GetValueType() const override { return CurveValueType::kScalar; }
  void EvaluateQuaternion(Quaternion*, float) const override {}
  void EvaluateFloat3(float*, float*, float*, float) const override {}

 protected:
  const char* name_;
};

class QuaternionValuedCurve : public ICurve {
 public:
  explicit QuaternionValuedCurve(const char* name) : name_(name) {}
  const char* GetName() const override { return name_; }
  CurveValueType GetValueType() const override { return CurveValueType::kQuaternion; }
  float Evaluate(float) const override { return 0.0f; }
  void EvaluateFloat3(float*, float*, float*, float) const override {}

 protected:
  const char* name_;
};

class ConstantCurve : public ScalarCurve, public UnitHeapTObject<ConstantCurve, 500> {
 public:
  using UnitHeapTObject<ConstantCurve, 500>::operator new;
  using UnitHeapTObject<ConstantCurve, 500>::operator delete;
  ConstantCurve(const char* name, float value) : ScalarCurve(name), value_(value) {}
  float Evaluate(float) const override { return value_; }
  void Rebind(const char* name, const std::uint8_t** cursor) override;

 private:
  float value_;
};

struct HermiteKey {
  float time;
  float value;
  float inSlope;
  float outSlope;
};

class FixedCurve : public ScalarCurve, public UnitHeapTObject<FixedCurve, 100> {
 public:
  using UnitHeapTObject<FixedCurve, 100>::operator new;
  using UnitHeapTObject<FixedCurve, 100>::operator delete;
  FixedCurve(const char* name, std::vector<HermiteKey> keys) : ScalarCurve(name), keys_(std::move(keys)) {}
  // Fits the source: one key a frame from start (smooth slopes over that
  // full sampling), then every inner key the curve reproduces within the
  // tolerance is dropped.
  FixedCurve(const char* name, const ICurve& source, float start, float end, float tolerance);
  float Evaluate(float frame) const override;
  void Rebind(const char* name, const std::uint8_t** cursor) override;
  const std::vector<HermiteKey>& Keys() const { return keys_; }
  void SetSmoothSlopes();
  bool IsConstant(float epsilon) const;
  bool IsConstant(float epsilon, float reference) const;

 private:
  std::vector<HermiteKey> keys_;
};

class FixedCurve16 : public ScalarCurve, public UnitHeapTObject<FixedCurve16, 100> {
 public:
  using UnitHeapTObject<FixedCurve16, 100>::operator new;
  using UnitHeapTObject<FixedCurve16, 100>::operator delete;
  FixedCurve16(const char* name, std::vector<float> values, std::vector<std::int16_t> frames,
               std::vector<std::int16_t> slopes, bool cyclic)
      : ScalarCurve(name),
        values_(std::move(values)),
        frames_(std::move(frames)),
        slopes_(std::move(slopes)),
        cyclic_(cyclic) {}
  float Evaluate(float frame) const override;
  void Rebind(const char* name, const std::uint8_t** cursor) override;
  // Each key's slope from the chords to its neighbours.
  void SetSlopes();
  bool IsConstant(float epsilon) const;
  bool IsConstant(float epsilon, float reference) const;
  void RecentreAngles();
  const std::vector<float>& Values() const { return values_; }
  const std::vector<std::int16_t>& Frames() const { return frames_; }
  const std::vector<std::int16_t>& Slopes() const { return slopes_; }

 private:
  std::vector<float> values_;
  std::vector<std::int16_t> frames_;
  std::vector<std::int16_t> slopes_;
  bool cyclic_;
};

class LinearCurve16 : public ScalarCurve, public UnitHeapTObject<LinearCurve16, 100> {
 public:
  using UnitHeapTObject<LinearCurve16, 100>::operator new;
  using UnitHeapTObject<LinearCurve16, 100>::operator delete;
  LinearCurve16(const char* name, std::vector<float> values, std::vector<std::int16_t> frames)
      : ScalarCurve(name), values_(std::move(values)), frames_(std::move(frames)), ascending_(Ascending()) {}
  // Fits the source with one sample a frame from start (stored at frames
  // counted from 0); inner samples that straight lines reproduce within the
  // tolerance are dropped, and two keys left within the tolerance of each
  // other become one.
  LinearCurve16(const char* name, const ICurve& source, float start, float end, float tolerance);
  float Evaluate(float frame) const override;
  void Rebind(const char* name, const std::uint8_t** cursor) override;
  bool IsConstant(float epsilon) const;
  bool IsConstant(float epsilon, float reference) const;
  void RecentreAngles();
  const std::vector<float>& Values() const { return values_; }
  const std::vector<std::int16_t>& Frames() const { return frames_; }

 private:
  // Whether every frame is later than the one before it (one frame per
  // value): then a frame between the ends lies in exactly one key pair,
  // which any search finds.
  bool Ascending() const;

  std::vector<float> values_;
  std::vector<std::int16_t> frames_;
  bool ascending_ = false;
};

class StepCurve : public ScalarCurve, public UnitHeapTObject<StepCurve, 10> {
 public:
  using UnitHeapTObject<StepCurve, 10>::operator new;
  using UnitHeapTObject<StepCurve, 10>::operator delete;
  struct Key {
    float value;
    float time;
  };
  StepCurve(const char* name, std::vector<Key> keys, bool cyclic)
      : ScalarCurve(name), keys_(std::move(keys)), cyclic_(cyclic) {}
  float Evaluate(float frame) const override;
  void Rebind(const char* name, const std::uint8_t** cursor) override;

 private:
  std::vector<Key> keys_;
  bool cyclic_;
};

// Reads its record in place.
class FixedQuaternionCurve : public QuaternionValuedCurve,
                             public UnitHeapTObject<FixedQuaternionCurve, 1000> {
 public:
  using UnitHeapTObject<FixedQuaternionCurve, 1000>::operator new;
  using UnitHeapTObject<FixedQuaternionCurve, 1000>::operator delete;
  FixedQuaternionCurve(const char* name, const std::uint8_t* cursor) : QuaternionValuedCurve(name) {
    Point(cursor);
  }
  void EvaluateQuaternion(Quaternion* out, float frame) const override;
  void Rebind(const char* name, const std::uint8_t** cursor) override;

 private:
  void Point(const std::uint8_t* cursor);
  const std::uint8_t* record_ = nullptr;  // the uint16 count; the arrays follow
  std::uint16_t count_ = 0;
};

class FixedQuantizedQuaternionCurveBase : public QuaternionValuedCurve {
 public:
  FixedQuantizedQuaternionCurveBase(const char* name, const std::uint8_t** cursor)
      : QuaternionValuedCurve(name) {
    FixedQuantizedQuaternionCurveBase::Rebind(name, cursor);
  }
  void EvaluateQuaternion(Quaternion* out, float frame) const override;
  void EvaluateQuaternionCached(Quaternion* out, float frame, QuantizedKeyPairCache* cache) const override;
  void Rebind(const char* name, const std::uint8_t** cursor) override;
  const QuantizedChannel& Channel() const { return channel_; }
  bool FindKeyBefore(float frame, Quaternion* key, int* time) const {
    return channel_.FindKeyBefore(frame, key, time);
  }
  bool FindKeyAtOrAfter(float frame, int blockLimit, Quaternion* key, int* time) const {
    return channel_.FindKeyAtOrAfter(frame, blockLimit, key, time);
  }

 private:
  QuantizedChannel channel_;
};

class FixedQuantizedQuaternionCurve : public FixedQuantizedQuaternionCurveBase,
                                      public UnitHeapTObject<FixedQuantizedQuaternionCurve, 300> {
 public:
  using UnitHeapTObject<FixedQuantizedQuaternionCurve, 300>::operator new;
  using UnitHeapTObject<FixedQuantizedQuaternionCurve, 300>::operator delete;
  using FixedQuantizedQuaternionCurveBase::FixedQuantizedQuaternionCurveBase;
};

class FixedCompressedCurve : public ScalarCurve, public UnitHeapTObject<FixedCompressedCurve, 100> {
 public:
  using UnitHeapTObject<FixedCompressedCurve, 100>::operator new;
  using UnitHeapTObject<FixedCompressedCurve, 100>::operator delete;
  FixedCompressedCurve(const char* name, const std::uint8_t* block)
      : ScalarCurve(name), channel_(CompressedChannel::FromBlock(block)) {}
  float Evaluate(float frame) const override { return channel_.Evaluate(frame, false); }
  void Rebind(const char* name, const std::uint8_t** cursor) override;

 private:
  CompressedChannel channel_;
};

class FixedCompressedQuatCurve : public QuaternionValuedCurve,
                                 public UnitHeapTObject<FixedCompressedQuatCurve, 100> {
 public:
  using UnitHeapTObject<FixedCompressedQuatCurve, 100>::operator new;
  using UnitHeapTObject<FixedCompressedQuatCurve, 100>::operator delete;
  FixedCompressedQuatCurve(const char* name, const std::uint8_t* cursor) : QuaternionValuedCurve(name) {
    Point(&cursor);
  }
  void EvaluateQuaternion(Quaternion* out, float frame) const override;
  void Rebind(const char* name, const std::uint8_t** cursor) override;

 private:
  void Point(const std::uint8_t** cursor);
  CompressedChannel channels_[4];
};

class FixedFloat3Curve : public ICurve, public UnitHeapTObject<FixedFloat3Curve, 100> {
 public:
  using UnitHeapTObject<FixedFloat3Curve, 100>::operator new;
  using UnitHeapTObject<FixedFloat3Curve, 100>::operator delete;
  FixedFloat3Curve(const char* name, const std::uint8_t* cursor);
  const char* GetName() const override { return name_; }
  CurveValueType GetValueType() const override { return CurveValueType::kFloat3; }
  float Evaluate(float) const override { return 0.0f; }
  void EvaluateQuaternion(Quaternion*, float) const override {}
  void EvaluateFloat3(float* x, float* y, float* z, float frame) const override;

 private:
  const char* name_;
  const std::uint8_t* record_;
  std::uint16_t count_;
};

// Length of the record after its code byte (`cursor` points just after it),
// checked against `end`; 0 when the record does not fit or is malformed.
std::size_t MeasureCurveRecord(std::uint8_t code, const std::uint8_t* cursor, const std::uint8_t* end);
// A curve for a measured record; null for codes without a loadable kind
// (1, 9, above 11) and when the kind's heap has no room.
ICurve* CreateCurve(std::uint8_t code, const char* name, const std::uint8_t* cursor);

}  // namespace YORB::Ulka::Engine::Dw::Animation
