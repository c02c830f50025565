#pragma once

#include <cstdint>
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

  void Change(const WorkTime& oldTime, const WorkTime& newTime, const TimerEntry& entry) {
    if (ticking_) {
      Defer(oldTime, newTime, entry);
    } else {
      ApplyChange(oldTime, newTime, entry);
    }
  }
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

  // One scheduled notification. Records live in one vector and are reused,
  // so scheduling allocates nothing once the vectors have grown.
  struct Record {
    TimerEntry entry;
    std::uint64_t expiryMs = 0;
    // The index hash of (expiry, entry) when it was scheduled.
    std::uint64_t hash = 0;
    // The sequence of the record's heap item; items of earlier uses of the
    // record are stale.
    std::uint32_t sequence = 0;
    bool live = false;
  };
  // The heap orders by expiry, then by the order of scheduling (the order
  // in which entries of one expiry are called).
  // Sixteen bytes: the sequence counts in 32 bits and is renumbered before
  // it wraps.
  struct HeapItem {
    std::uint64_t expiryMs;
    std::uint32_t sequence;
    std::uint32_t record;
  };
  static bool Earlier(const HeapItem& a, const HeapItem& b) {
    return a.expiryMs != b.expiryMs ? a.expiryMs < b.expiryMs : a.sequence < b.sequence;
  }
  // The order of the standard heap functions (the earliest on top); an
  // object, so that the heap functions compile the comparison in.
  struct Later {
    bool operator()(const HeapItem& a, const HeapItem& b) const { return Earlier(b, a); }
  };

  void ApplyChange(const WorkTime& oldTime, const WorkTime& newTime, const TimerEntry& entry);
  void Defer(const WorkTime& oldTime, const WorkTime& newTime, const TimerEntry& entry);
  void ReadClock();
  // True when the entry is finished.
  bool Fire(const TimerEntry& entry);
  static std::uint64_t HashOf(std::uint64_t expiryMs, const TimerEntry& entry);
  // The index: open addressing over record numbers plus one (0 free,
  // kTombstone removed), probed linearly from the record's hash. Only
  // removals need it: it is made at the first one and dropped whenever the
  // schedule is empty, so timers that only come due pay nothing for it.
  void IndexInsert(std::uint32_t record);
  void IndexErase(std::uint32_t record);
  // Makes the index again from the live records (and turns it on).
  void GrowIndex();
  void DropIndexWhenEmpty() {
    if (indexed_ && liveCount_ == 0) DropIndex();
  }
  void DropIndex();
  void Release(std::uint32_t record);
  // The heap over heap_, earliest on top.
  void HeapPush(const HeapItem& item);
  HeapItem HeapPop();
  // Makes the heap again from the live records, dropping the stale items
  // (once they outnumber the live ones); with renumber, the sequences are
  // numbered again from 0 in their order (before they wrap).
  void RebuildHeap(bool renumber);
  // Puts incoming_ in the heap's order.
  void SortIncoming();

  EngineClock* clock_;
  std::uint64_t processStart_;
  TimerTarget* target_;
  std::uint64_t now_ = 0;
  std::vector<Record> records_;
  std::vector<std::uint32_t> freeRecords_;
  std::vector<HeapItem> heap_;
  // Scheduled since the last tick, in scheduling order.
  std::vector<HeapItem> incoming_;
  std::vector<HeapItem> sortBuffer_;
  std::vector<std::uint32_t> index_;
  std::size_t indexUsed_ = 0;  // live entries and tombstones
  bool indexed_ = false;
  std::size_t liveCount_ = 0;
  std::uint32_t nextSequence_ = 0;
  std::vector<HeapItem> kept_;
  std::unordered_map<InternedString, std::pair<std::uint8_t, std::uint8_t>, InternedStringHash> classBytes_;
  std::vector<PendingChange> pending_;
  std::vector<TimerArgument> arguments_;
  bool ticking_ = false;
};

}  // namespace Component::Lua::GameEngine::Work
