#pragma once

// A light environment sorts lights into six slots in two groups (slots 0-2
// and 3-5). Every draw environment embeds one and a drawable may carry its
// own; per frame and drawable the draw manager asks them for the lights that
// reach the drawable's bounds. Each slot has a process-wide limit (above
// which its candidates are ranked) and a process-wide suppression counter
// (while not 0 the slot gives no light); a process-wide filter decides
// whether lights of a category may reach a drawable.

#include <cstdint>
#include <vector>

#include "src/Dw/Device/DwMemory.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawableNode;
class LightNode;
class LightSet;

// Answers whether lights of the category may reach the drawable.
using LightFilterCallback = bool (*)(const DrawableNode* drawable, std::uint8_t category);

class LightEnv : public DwMemoryObject {
 public:
  static constexpr std::uint32_t kGuard = 0x4C544556;  // "VETL" in memory order
  static constexpr std::uint32_t kDeadGuard = 0xFFFFFFFFu;
  static constexpr int kSlotCount = 6;
  static constexpr int kGroup1First = 3;
  static constexpr int kMaxCandidates = 128;
  static constexpr float kMinimumWeight = 0.00001f;

  class LightSlot {
   public:
    static constexpr std::uint32_t kGuard = 0x4C545354;  // "TSTL" in memory order

    LightSlot() = default;
    virtual ~LightSlot();
    LightSlot(const LightSlot& other) = default;
    LightSlot& operator=(const LightSlot& other);

    std::uint32_t guard = kGuard;
    std::uint32_t word = 0;
    Math::Vector colour{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Vector vector{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<LightNode*> lights;
  };

  LightEnv() = default;
  ~LightEnv() override;
  LightEnv(const LightEnv& other);
  // The guard word and, per slot, word, colour, vector and light list.
  LightEnv& operator=(const LightEnv& other);

  // Slot indices outside 0-5 are ignored (queries answer 0 or null).
  void AddLight(int slot, LightNode* light);
  void AddLightSet(int slot, const LightSet& set);
  // Each light of the list, in order (null entries skipped).
  void AddLights(int slot, LightNode* const* lights, std::uint32_t count);
  void RemoveLight(int slot, const LightNode* light);
  void RemoveLightSet(int slot, const LightSet& set);
  void ClearSlot(int slot);
  void ClearSlots();
  std::uint32_t GetLightCount(int slot) const;
  LightNode* GetLight(int slot, std::uint32_t index) const;

  std::uint32_t GetSlotWord(int slot) const;
  void SetSlotWord(int slot, std::uint32_t word);
  Math::Vector GetSlotColor(int slot) const;
  void SetSlotColor(int slot, const Math::Vector& colour);
  Math::Vector GetSlotVector(int slot) const;
  void SetSlotVector(int slot, const Math::Vector& vector);

  // Debug drawing of one slot's lights, or of all slots when slot < 0.
  void DrawLights(int slot) const;
  // Taken by the cut-scene and layout code; nothing to do.
  void Refresh(std::uint32_t, std::uint32_t) {}

  // Writes at most maxLights lights reaching the bounds (minimum, maximum)
  // from this environment and other (gathered once when other is this or
  // null): outLights / outSlots receive light and slot, slotUseCounts (six)
  // are raised, ambient (may be null) sums the AMBIENT lights, outGroupBits
  // gets bit n for output n from slots 3-5. Returns the number written.
  int CollectLights(const LightEnv* other, const DrawableNode* drawable, const Math::Vector bounds[2],
                    LightNode** outLights, std::int32_t* outSlots, std::int32_t* slotUseCounts, int maxLights,
                    int maxGroup1Lights, Math::Vector* ambient, std::uint32_t* outGroupBits) const;

  std::uint32_t GetGuard() const { return guard_; }
  const LightSlot& GetSlot(int slot) const { return slots_[slot]; }

  // Process-wide values.
  static std::int32_t GetSlotLimit(int slot);
  static std::int32_t GetSuppressionCounter(int slot);
  // +1; -1 only while above 0, so an unmatched lowering cannot wrap.
  static void RaiseSuppression(int slot);
  static void LowerSuppression(int slot);
  static void SetSuppressionCounter(int slot, std::int32_t value);
  static void SetLightFilter(LightFilterCallback filter);
  static LightFilterCallback GetLightFilter();

 private:
  static bool Valid(int slot) { return slot >= 0 && slot < kSlotCount; }

  std::uint32_t guard_ = kGuard;
  LightSlot slots_[kSlotCount];
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
