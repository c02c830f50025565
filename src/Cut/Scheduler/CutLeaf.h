#pragma once

#include <cstdint>

#include "src/UlkaVfx/Vek/EffectCreator.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class IScheduleActor;
class Scheduler;

// The effect leaf of a cut: the effects engine makes the cut's effects from
// it and asks it which scene object an actor reference of the effect data
// names. It lives in the effects engine's memory, outside the scheduler's
// block: `new (CutLeaf::kMemoryCategory) CutLeaf(scheduler)`; the scheduler
// deletes it.
class CutLeaf : public UlkaVfx::Vek::EffectCreator {
 public:
  static constexpr std::int32_t kMemoryCategory = Vfx::Common::Memory::kVfxCategoryFrameworkCut;
  static constexpr const char* kHolderName = "Leaf";
  // Bit 30: the reference names an actor by its game identifier in bits
  // 12..29 (plain schedulers whose actor 0 carries game identifiers only);
  // otherwise bits 0..11 are the actor's index.
  static constexpr std::uint32_t kByGameId = 1u << 30;
  static constexpr std::uint32_t kIndexMask = 0xFFF;
  static constexpr std::uint32_t kGameIdShift = 12;
  static constexpr std::uint32_t kGameIdMask = 0x3FFFF;

  explicit CutLeaf(Scheduler* scheduler) : scheduler_(scheduler) {}
  ~CutLeaf() override = default;

  Scheduler* GetScheduler() const { return scheduler_; }

  // The actor that a 32-bit reference (little-endian, at `reference`) names;
  // null when there is none.
  IScheduleActor* ResolveActor(const std::uint8_t* reference) const;
  // The effect owner id of that actor, from the effect listener of the set
  // registered under "Leaf"; 0 without actor, set or listener. The
  // reference's address is passed on to the listener.
  std::uint32_t ResolveAttachment(const std::uint8_t* reference, std::int32_t value) override;

 private:
  Scheduler* scheduler_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
