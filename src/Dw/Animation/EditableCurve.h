#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Animation/DwAnimationMemoryObject.h"
#include "src/Dw/Animation/FixedCurves.h"

namespace YORB::Ulka::Engine::Dw::Animation {

// A Hermite curve whose keys can be inserted and removed at run time, kept
// in ascending time order; the fitting constructors of the fixed kinds build
// on it. Owns its name.
class EditableCurve : public ICurve, public DwAnimationMemoryObject {
 public:
  // Two keys are the same key when their times are this close.
  static constexpr float kSameTime = 1e-5f;

  // An empty name and room for `reserve` keys.
  explicit EditableCurve(std::size_t reserve = 0);
  // Empties the curve (no name, no keys) with room for `reserve` keys.
  void Construct(std::size_t reserve);

  const char* GetName() const override { return name_.c_str(); }
  void SetName(const char* name) { name_ = name != nullptr ? name : ""; }
  CurveValueType GetValueType() const override { return CurveValueType::kScalar; }
  float Evaluate(float frame) const override;
  void EvaluateQuaternion(Quaternion*, float) const override {}
  void EvaluateFloat3(float*, float*, float*, float) const override {}
  // The keys as a LinearCurve16 would evaluate them, times cut to 16-bit
  // whole frames.
  float EvaluateLinear(float frame) const;

  std::size_t GetKeyCount() const { return keys_.size(); }
  // Null for an index outside the keys.
  const HermiteKey* GetKey(std::size_t index) const;
  const std::vector<HermiteKey>& GetKeys() const { return keys_; }
  // Before the first key of a later time (after keys of the same time);
  // answers the index it took.
  std::size_t InsertKey(const HermiteKey& key);
  // The first key within kSameTime of the key's time; false when none.
  bool RemoveKey(const HermiteKey& key);
  // In- and out-slope from the neighbours' chord (the ends from their one
  // neighbour).
  void SetSmoothSlopes();
  // Each span's chord slope as its left key's out-slope and its right key's
  // in-slope; the last key's out-slope is 0.
  void SetLinearSlopes();

 private:
  std::string name_;
  std::vector<HermiteKey> keys_;
};

// A key time as a 16-bit whole frame: truncated toward zero, clamped to the
// type's range.
std::int16_t ToFrame16(float time);
// Slopes of a Hermite key array by the neighbours' chords, as
// EditableCurve::SetSmoothSlopes (no change with fewer than two keys).
void SetSmoothSlopes(std::vector<HermiteKey>& keys);
// True without keys, or when every value lies within epsilon of the
// reference (the first value when none is given).
bool IsConstantValues(const std::vector<float>& values, float epsilon);
bool IsConstantValues(const std::vector<float>& values, float epsilon, float reference);
// Moves angle values by a whole number of turns so that the middle of
// their range lies within one turn of 0.
void RecentreAngles(std::vector<float>& values);

}  // namespace YORB::Ulka::Engine::Dw::Animation
