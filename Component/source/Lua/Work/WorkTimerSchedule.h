#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/WorkTime.h"

namespace Component::Lua::GameEngine::Work {

// One timer notification: which variable of which control.
struct TimerEntry {
  IndividualIndex control = kInvalidIndividualIndex;
  InternedString workName;
  InternedString ownerName;
  std::int32_t ownerIndex = -1;
  InternedString variableName;
  std::int32_t index = -1;
  std::int32_t index2 = -1;

  bool operator==(const TimerEntry& other) const {
    return control == other.control && ownerIndex == other.ownerIndex && index == other.index &&
           index2 == other.index2 && workName.GetHash() == other.workName.GetHash() &&
           ownerName.GetHash() == other.ownerName.GetHash() &&
           variableName.GetHash() == other.variableName.GetHash();
  }
};

// One value handed to the timer function: a name or a 1-based index.
struct TimerArgument {
  // Points into the entry; valid during the call.
  const InternedString* text = nullptr;
  std::int32_t number = 0;
};

// Whoever calls a control's timer function (the engine).
class TimerTarget {
 public:
  enum class Answer : std::uint8_t {
    Called,       // the function ran (or failed): the entry is done
    NotCallable,  // dormant or not callable now: try again next tick
    Gone,         // no such control: the entry is dropped
  };
  virtual ~TimerTarget() = default;
  virtual Answer CallTimerFunction(IndividualIndex control, const std::vector<TimerArgument>& arguments) = 0;
};

// Keeps the notifications of notifying timer variables ordered by expiry,
// advances the script clock once per update and makes the due calls.
class WorkTimerSchedule {
 public:
  // The script clock is the clock's microseconds less processStart.
  WorkTimerSchedule(EngineClock& clock, std::uint64_t processStart, TimerTarget* target);
  WorkTimerSchedule(const WorkTimerSchedule&) = delete;
  WorkTimerSchedule& operator=(const WorkTimerSchedule&) = delete;

  std::uint64_t Now() const { return now_; }
  WorkTime TimeAfter(double seconds) const;
  // 0 for a time in the past.
  double RemainingSeconds(const WorkTime& t) const;

  void Change(const WorkTime& oldTime, const WorkTime& newTime, const TimerEntry& entry);
  // The control's entries are dropped when they come due.
  void InvalidateControl(IndividualIndex control);
  void Tick();

  void SetClassBytes(const InternedString& className, std::uint8_t a, std::uint8_t b);
  std::pair<std::uint8_t, std::uint8_t> GetClassBytes(const InternedString& className) const;

  // The values the timer function receives after self.
  static void ArgumentsOf(const TimerEntry& entry, std::vector<TimerArgument>& out);
  std::size_t ScheduledCount() const;

 private:
  struct PendingChange {
    WorkTime oldTime;
    WorkTime newTime;
    TimerEntry entry;
  };
  static constexpr std::size_t kPendingReserve = 128;

  void ApplyChange(const WorkTime& oldTime, const WorkTime& newTime, const TimerEntry& entry);
  void ReadClock();
  // True when the entry is finished.
  bool Fire(const TimerEntry& entry);

  EngineClock* clock_;
  std::uint64_t processStart_;
  TimerTarget* target_;
  std::uint64_t now_ = 0;
  std::map<std::uint64_t, std::vector<TimerEntry>> schedule_;
  std::unordered_map<InternedString, std::pair<std::uint8_t, std::uint8_t>, InternedStringHash> classBytes_;
  std::vector<PendingChange> pending_;
  std::vector<TimerArgument> arguments_;
  bool ticking_ = false;
};

}  // namespace Component::Lua::GameEngine::Work
