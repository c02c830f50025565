#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/Vek/Graph/CurveHeader.h"
#include "src/Vfx/Vek/Graph/CurveLayout.h"
#include "src/Vfx/Vek/Graph/UnitBounds.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

// Where a unit's genesis curves send their spawn requests (the genesis
// manager with the effect's chains).
class ISpawnTarget {
 public:
  virtual ~ISpawnTarget() = default;
  virtual void RequestSpawn(unsigned bufferIndex, std::int32_t ticks, void* curveData) = 0;
};

// Drives every curve of one player definition of a unit: steps the curves to
// the unit's time, crossing keys, and carries values over loop jumps.
class AnimationPlayer : public CurvePlayer {
 public:
  static constexpr double kTicksPerCurveTime = static_cast<double>(Engine::Common::kTicksPerEffectFrame);

  // Initialises the header of every curve in `dataBlock` (the graph's data
  // block, which begins with one pointer slot per curve).
  AnimationPlayer(void* owner, const PlayerDefinition* definition, std::byte* dataBlock);
  ~AnimationPlayer() override = default;
  AnimationPlayer(const AnimationPlayer&) = delete;
  AnimationPlayer& operator=(const AnimationPlayer&) = delete;

  const GraphType* GetCurveType() const override { return curveType_; }
  void RequestSpawn(unsigned bufferIndex, std::int32_t ticks, void* curveData) override;
  void SetSpawnTarget(ISpawnTarget* target) { spawnTarget_ = target; }

  void Relocate(std::ptrdiff_t delta);
  void Release();
  // Links curve `index` of this (random) player with the same curve of the
  // standard player.
  void BindPartner(unsigned index, AnimationPlayer& other);
  void Advance(std::int32_t stepTicks, std::int32_t nowTicks);
  void RestartLoop(std::int32_t loopStartTicks, std::int32_t loopLengthTicks);

  unsigned CurveCount() const { return definition_->CurveCount(); }
  CurveHeader* Curve(unsigned index) const;
  std::uint16_t GetKeyStride(unsigned c) const { return Curve(c)->keyStride; }
  std::uint16_t GetKeyCount(unsigned c) const { return Curve(c)->keyCount; }
  std::int32_t GetKeyTime(unsigned c, unsigned k) const;
  const std::byte* GetKey(unsigned c, int k) const;
  int FindKey(unsigned c, std::int32_t ticks) const;
  const std::byte* FindKeyData(unsigned c, std::int32_t ticks) const;
  void* GetOwner() const { return owner_; }

 private:
  bool Skipped(const CurveHeader* header) const;

  void* owner_;
  const PlayerDefinition* definition_;
  std::uint8_t random_;
  const GraphType* curveType_;
  std::byte* instances_;
  ISpawnTarget* spawnTarget_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
