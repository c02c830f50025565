#pragma once

#include <cstdint>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"
#include "Component/source/Lua/Work/WorkHandle.h"

namespace Component::Lua::GameEngine::Work {

class InitializeInformation;
class WorkTimerSchedule;
class WorkReferences;

// Where an access to a variable happens: the work object's name and class
// level, the block that holds the variable (if any) and the area. Timers
// need the control and the schedule; both may be absent in tools.
struct WorkAccessContext {
  InitializeInformation* owner = nullptr;
  InternedString workName;
  std::uint32_t workSlot = 0;
  InternedString ownerName;
  std::int32_t ownerElementIndex = -1;
  WorkArea area = kSaveArea;
  IndividualIndex control = kInvalidIndividualIndex;
  WorkTimerSchedule* timers = nullptr;
  // Interns the names of blocks' inner variables.
  StringPool* pool = nullptr;
  // Turns actor and member values into controls (absent in tools).
  WorkReferences* references = nullptr;

  WorkPlace PlaceOf(std::uint32_t bitOffset, std::uint32_t bitSize) const {
    return WorkPlace{area, workSlot, bitOffset, bitSize};
  }
};

// Bits rounded up to a whole byte; 0 stays 0.
inline std::uint32_t AlignToByte(std::uint32_t bits) {
  return (bits + 7u) & ~7u;
}
inline std::uint32_t BytesOfBits(std::uint32_t bits) {
  return bits / 8u + (bits % 8u != 0 ? 1u : 0u);
}

}  // namespace Component::Lua::GameEngine::Work
