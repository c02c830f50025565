#pragma once

// One animated wind source of a wind parameter: a looping clock in frames
// (30000/1001 a second), value curves giving the wind power over time and a
// few key directions. The curves belong to an animation resource and must
// outlive the set.

#include <cstdint>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Animation {
class ICurve;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class WindPowerSet : public DwMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  static constexpr std::int32_t kPlainKind = 0;
  static constexpr std::int32_t kMultiCurveKind = 1;
  static constexpr std::int32_t kTimeOffsetKind = 2;
  static constexpr float kFramesPerSecond = 29.970029830932617f;

  // Times 0, no curve slots and no key directions.
  WindPowerSet(const char* nodeName, float loopLength, std::int32_t kind);
  ~WindPowerSet() override = default;
  // Kind, node name, both times, loop length, curves and key directions.
  WindPowerSet(const WindPowerSet& other) = default;
  // Everything but kind and node name.
  WindPowerSet& operator=(const WindPowerSet& other);
  // A copy of the same class, allocated under kCategory (null when that fails).
  virtual WindPowerSet* Clone() const;

  std::int32_t GetKind() const { return kind_; }
  const char* GetNodeName() const { return nodeName_; }
  float GetPreviousTime() const { return previousTime_; }
  float GetCurrentTime() const { return currentTime_; }
  void SetCurrentTime(float frames) { currentTime_ = frames; }
  float GetLoopLength() const { return loopLength_; }

  // Indices at or past the counts are ignored: setters do nothing, GetCurve
  // answers null, GetPower 0 and GetCurveKey the zero vector.
  void SetCurve(std::uint32_t i, const Animation::ICurve* curve);
  const Animation::ICurve* GetCurve(std::uint32_t i) const;
  std::uint32_t GetCurveCount() const { return static_cast<std::uint32_t>(curves_.size()); }
  // Curve i at the current time; 0 for an empty slot.
  float GetPower(std::uint32_t i) const;
  void SetCurveKey(std::uint32_t i, const Math::Vector& key);
  Math::Vector GetCurveKey(std::uint32_t i) const;
  std::uint32_t GetCurveKeyCount() const { return static_cast<std::uint32_t>(keys_.size()); }
  // Every curve key in one array of GetCurveKeyCount entries, for passes
  // that walk all keys (the weather's wind blend) without a call per key.
  const Math::Vector* GetCurveKeys() const { return keys_.data(); }
  Math::Vector* GetCurveKeys() { return keys_.data(); }

  // previous := current; current += ticks turned into frames, wrapped by the
  // loop length while above it (a length of 0 or less never wraps).
  void Update(Common::FrameTicks elapsed);

 protected:
  WindPowerSet(const char* nodeName, float loopLength, std::int32_t kind, std::uint32_t curveSlots,
               std::uint32_t keyDirections);

 private:
  std::int32_t kind_;
  const char* nodeName_;
  float previousTime_ = 0.0f;
  float currentTime_ = 0.0f;
  float loopLength_;
  std::vector<const Animation::ICurve*> curves_;
  std::vector<Math::Vector> keys_;
};

// Three power curves (R, G, B) and three key directions.
class MultiCurvePowerSet : public WindPowerSet {
 public:
  static constexpr std::uint32_t kCurveSlots = 3;
  static constexpr std::uint32_t kKeyDirections = 3;
  MultiCurvePowerSet(const char* nodeName, float loopLength)
      : WindPowerSet(nodeName, loopLength, kMultiCurveKind, kCurveSlots, kKeyDirections) {}
  WindPowerSet* Clone() const override;
};

// Five curve slots (0-3 filled from "wavingPower0".."3") and two key
// directions (M, S).
class TimeOffsetPowerSet : public WindPowerSet {
 public:
  static constexpr std::uint32_t kCurveSlots = 5;
  static constexpr std::uint32_t kKeyDirections = 2;
  TimeOffsetPowerSet(const char* nodeName, float loopLength)
      : WindPowerSet(nodeName, loopLength, kTimeOffsetKind, kCurveSlots, kKeyDirections) {}
  WindPowerSet* Clone() const override;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
