#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class IScheduleActor;
class Scheduler;
}  // namespace YORB::Ulka::Engine::Cut::Scheduler

namespace YORB::Ulka::Engine::Cut::Plugins {

// The effect leaf of a cut: how the effects engine turns an actor reference
// of the cut's effect data into the id of the object that owns an effect.
// It resolves the reference to a cut actor and asks the effect listener of
// the holder registered under "Leaf". (The effects engine's own leaf and
// creator bases join it when that engine is built.)
class CutLeaf : public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kHolderName = "Leaf";
  // Bit 30: the reference names an actor by its game identifier in bits
  // 12..29 (plain schedulers whose actor 0 carries game identifiers only);
  // otherwise bits 0..11 are the actor's index.
  static constexpr std::uint32_t kByGameId = 1u << 30;
  static constexpr std::uint32_t kIndexMask = 0xFFF;
  static constexpr std::uint32_t kGameIdShift = 12;
  static constexpr std::uint32_t kGameIdMask = 0x3FFFF;

  explicit CutLeaf(Scheduler::Scheduler* scheduler) : scheduler_(scheduler) {}

  Scheduler::Scheduler* GetScheduler() const { return scheduler_; }
  // The actor a 32-bit reference (little-endian, at `reference`) names; null
  // when there is none.
  Scheduler::IScheduleActor* ResolveActor(const std::uint8_t* reference) const;
  // The effect owner id of that actor from the "Leaf" holder's effect
  // listener; 0 without actor, holder or listener.
  std::uint32_t ResolveOwnerId(const std::uint8_t* reference) const;

 private:
  Scheduler::Scheduler* scheduler_;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
