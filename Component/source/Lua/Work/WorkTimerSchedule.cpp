#include "Component/source/Lua/Work/WorkTimerSchedule.h"

#include <algorithm>

namespace Component::Lua::GameEngine::Work {

namespace {
constexpr std::uint32_t kFreeSlot = 0;
constexpr std::uint32_t kTombstone = 0xFFFFFFFFu;
constexpr std::size_t kIndexInitialSize = 64;
constexpr std::size_t kHeapSlack = 64;
constexpr std::uint32_t kLastSequence = 0xFFFFFFFFu;
constexpr std::size_t kRadixSortFrom = 256;
constexpr std::uint32_t kRadixBits = 11;
constexpr std::uint32_t kRadixBuckets = 1u << kRadixBits;
}  // namespace

WorkTimerSchedule::WorkTimerSchedule(EngineClock& clock, std::uint64_t processStart, TimerTarget* target)
    : clock_(&clock), processStart_(processStart), target_(target) {
  ReadClock();
}

void WorkTimerSchedule::ReadClock() {
  const std::uint64_t reading = clock_->Microseconds();
  now_ = reading >= processStart_ ? reading - processStart_ : 0;
}

WorkTime WorkTimerSchedule::TimeAfter(double seconds) const {
  return FromSeconds(static_cast<double>(now_) / kMicrosecondsPerSecond + seconds);
}

double WorkTimerSchedule::RemainingSeconds(const WorkTime& t) const {
  const double left = ToSeconds(t) - static_cast<double>(now_) / kMicrosecondsPerSecond;
  return left < 0.0 ? 0.0 : left;
}

void WorkTimerSchedule::Defer(const WorkTime& oldTime, const WorkTime& newTime, const TimerEntry& entry) {
  // The walk must not see its lists change; applied when it ends.
  if (pending_.empty()) pending_.reserve(kPendingReserve);
  pending_.push_back(PendingChange{oldTime, newTime, entry});
}

std::uint64_t WorkTimerSchedule::HashOf(std::uint64_t expiryMs, const TimerEntry& entry) {
  // Over exactly what the entries' equality compares, and the expiry.
  constexpr std::uint64_t kOdd1 = 0x9E3779B97F4A7C15ull;
  constexpr std::uint64_t kOdd2 = 0xC2B2AE3D27D4EB4Full;
  const std::uint64_t a =
      (expiryMs ^ static_cast<std::uint64_t>(entry.control) << 40) +
      (static_cast<std::uint64_t>(entry.workName.GetHash()) << 32 | static_cast<std::uint32_t>(entry.index));
  const std::uint64_t b = (static_cast<std::uint64_t>(entry.variableName.GetHash()) << 32 |
                           static_cast<std::uint32_t>(entry.index2)) ^
                          (static_cast<std::uint64_t>(entry.ownerName.GetHash()) << 16) ^
                          static_cast<std::uint32_t>(entry.ownerIndex);
  const std::uint64_t h = a * kOdd1 ^ b * kOdd2;
  return h ^ (h >> 31);
}

void WorkTimerSchedule::GrowIndex() {
  std::size_t size = kIndexInitialSize;
  while (size < liveCount_ * 4) size *= 2;
  index_.assign(size, kFreeSlot);
  indexUsed_ = 0;
  indexed_ = true;
  for (std::uint32_t r = 0; r < records_.size(); ++r) {
    if (!records_[r].live) continue;
    records_[r].hash = HashOf(records_[r].expiryMs, records_[r].entry);
    IndexInsert(r);
  }
}

void WorkTimerSchedule::DropIndex() {
  indexed_ = false;
  index_.clear();
  indexUsed_ = 0;
}

void WorkTimerSchedule::IndexInsert(std::uint32_t record) {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t at = records_[record].hash & mask;; at = (at + 1) & mask) {
    if (index_[at] == kFreeSlot) ++indexUsed_;
    if (index_[at] == kFreeSlot || index_[at] == kTombstone) {
      index_[at] = record + 1;
      return;
    }
  }
}

void WorkTimerSchedule::IndexErase(std::uint32_t record) {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t at = records_[record].hash & mask; index_[at] != kFreeSlot; at = (at + 1) & mask) {
    if (index_[at] == record + 1) {
      index_[at] = kTombstone;
      return;
    }
  }
}

void WorkTimerSchedule::Release(std::uint32_t record) {
  Record& r = records_[record];
  if (indexed_) IndexErase(record);
  r.live = false;
  r.entry.workName.Release();
  r.entry.ownerName.Release();
  r.entry.variableName.Release();
  --liveCount_;
  freeRecords_.push_back(record);
}

void WorkTimerSchedule::ApplyChange(const WorkTime& oldTime, const WorkTime& newTime,
                                    const TimerEntry& entry) {
  DropIndexWhenEmpty();
  const std::uint64_t oldMs = ToMilliseconds(oldTime);
  if (oldMs != 0 && liveCount_ != 0) {
    // Every equal entry at the old expiry goes; its heap item is skipped
    // when it comes up. The first removal makes the index.
    if (!indexed_) GrowIndex();
    const std::uint64_t hash = HashOf(oldMs, entry);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t at = hash & mask; index_[at] != kFreeSlot; at = (at + 1) & mask) {
      if (index_[at] == kTombstone) continue;
      const std::uint32_t record = index_[at] - 1;
      const Record& r = records_[record];
      if (r.hash == hash && r.expiryMs == oldMs && r.entry == entry) Release(record);
    }
  }
  const std::uint64_t newMs = ToMilliseconds(newTime);
  if (newMs == 0) return;
  std::uint32_t record = 0;
  if (!freeRecords_.empty()) {
    record = freeRecords_.back();
    freeRecords_.pop_back();
  } else {
    record = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
  }
  if (indexed_ && (indexUsed_ + 1) * 2 > index_.size()) GrowIndex();
  Record& r = records_[record];
  r.entry = entry;
  r.expiryMs = newMs;
  if (nextSequence_ == kLastSequence) RebuildHeap(true);
  r.sequence = nextSequence_++;
  r.live = true;
  ++liveCount_;
  if (indexed_) {
    r.hash = HashOf(newMs, entry);
    IndexInsert(record);
  }
  incoming_.push_back(HeapItem{newMs, r.sequence, record});
  if (heap_.size() + incoming_.size() > 2 * liveCount_ + kHeapSlack) RebuildHeap(false);
}

void WorkTimerSchedule::HeapPush(const HeapItem& item) {
  heap_.push_back(item);
  std::push_heap(heap_.begin(), heap_.end(), Later());
}

WorkTimerSchedule::HeapItem WorkTimerSchedule::HeapPop() {
  const HeapItem top = heap_.front();
  std::pop_heap(heap_.begin(), heap_.end(), Later());
  heap_.pop_back();
  return top;
}

void WorkTimerSchedule::SortIncoming() {
  // The items are in scheduling order, so a stable sort by expiry alone
  // gives the heap's order. Few items: a plain sort. Many: a radix sort of
  // the expiries less the smallest, kRadixBits a pass.
  const std::size_t n = incoming_.size();
  if (n < kRadixSortFrom) {
    std::sort(incoming_.begin(), incoming_.end(),
              [](const HeapItem& a, const HeapItem& b) { return Earlier(a, b); });
    return;
  }
  std::uint64_t low = incoming_[0].expiryMs;
  std::uint64_t high = low;
  for (const HeapItem& item : incoming_) {
    low = std::min(low, item.expiryMs);
    high = std::max(high, item.expiryMs);
  }
  sortBuffer_.resize(n);
  std::vector<std::uint32_t> counts(kRadixBuckets);
  for (std::uint32_t shift = 0; shift < 64 && ((high - low) >> shift) != 0; shift += kRadixBits) {
    std::fill(counts.begin(), counts.end(), 0u);
    for (const HeapItem& item : incoming_) ++counts[((item.expiryMs - low) >> shift) & (kRadixBuckets - 1)];
    std::uint32_t start = 0;
    for (std::uint32_t& count : counts) start += std::exchange(count, start);
    for (const HeapItem& item : incoming_) {
      sortBuffer_[counts[((item.expiryMs - low) >> shift) & (kRadixBuckets - 1)]++] = item;
    }
    incoming_.swap(sortBuffer_);
  }
}

void WorkTimerSchedule::RebuildHeap(bool renumber) {
  // The stale items are left out.
  std::vector<HeapItem> items;
  items.reserve(liveCount_);
  for (std::uint32_t r = 0; r < records_.size(); ++r) {
    if (records_[r].live) items.push_back(HeapItem{records_[r].expiryMs, records_[r].sequence, r});
  }
  std::sort(items.begin(), items.end(), [](const HeapItem& a, const HeapItem& b) { return Earlier(a, b); });
  if (renumber) {
    nextSequence_ = 0;
    for (HeapItem& item : items) {
      item.sequence = nextSequence_++;
      records_[item.record].sequence = item.sequence;
    }
  }
  heap_.swap(items);
  std::make_heap(heap_.begin(), heap_.end(), Later());
  incoming_.clear();
}

void WorkTimerSchedule::InvalidateControl(IndividualIndex control) {
  // The index keeps the hash the entry was scheduled with.
  for (Record& r : records_) {
    if (r.live && r.entry.control == control) r.entry.control = kInvalidIndividualIndex;
  }
}

void WorkTimerSchedule::Tick() {
  ReadClock();
  if (heap_.empty() && incoming_.empty()) return;
  ticking_ = true;
  const std::uint64_t nowMs = now_ / 1000u;
  kept_.clear();
  // The items scheduled since the last tick, sorted, are merged with the
  // heap: what comes due at once never passes through the heap.
  SortIncoming();
  std::size_t next = 0;
  for (;;) {
    const bool heapDue = !heap_.empty() && heap_.front().expiryMs <= nowMs;
    const bool incomingDue = next < incoming_.size() && incoming_[next].expiryMs <= nowMs;
    if (!heapDue && !incomingDue) break;
    const HeapItem item =
        heapDue && (!incomingDue || Earlier(heap_.front(), incoming_[next])) ? HeapPop() : incoming_[next++];
    Record& r = records_[item.record];
    // A record moved, stopped or used again since: its item is stale.
    if (!r.live || r.sequence != item.sequence) continue;
    if (Fire(r.entry)) {
      Release(item.record);
    } else {
      kept_.push_back(item);
    }
  }
  // The rest waits in the heap; entries that could not be called keep their
  // place for the next tick.
  for (; next < incoming_.size(); ++next) HeapPush(incoming_[next]);
  incoming_.clear();
  for (const HeapItem& item : kept_) HeapPush(item);
  ticking_ = false;
  // Changes made by the timer functions, in order.
  std::vector<PendingChange> changes;
  changes.swap(pending_);
  for (const auto& change : changes) ApplyChange(change.oldTime, change.newTime, change.entry);
  if (pending_.empty()) {
    changes.clear();
    pending_.swap(changes);
  }
  DropIndexWhenEmpty();
}

bool WorkTimerSchedule::Fire(const TimerEntry& entry) {
  if (entry.control == kInvalidIndividualIndex || target_ == nullptr) return true;
  ArgumentsOf(entry, arguments_);
  switch (target_->CallTimerFunction(entry.control, arguments_)) {
    case TimerTarget::Answer::NotCallable:
      return false;
    case TimerTarget::Answer::Called:
    case TimerTarget::Answer::Gone:
      break;
  }
  return true;
}

void WorkTimerSchedule::ArgumentsOf(const TimerEntry& entry, std::vector<TimerArgument>& out) {
  out.clear();
  out.push_back(TimerArgument{&entry.workName, 0});
  if (!entry.ownerName.IsEmpty()) out.push_back(TimerArgument{&entry.ownerName, 0});
  if (entry.ownerIndex != -1) out.push_back(TimerArgument{nullptr, entry.ownerIndex + 1});
  out.push_back(TimerArgument{&entry.variableName, 0});
  if (entry.index != -1) out.push_back(TimerArgument{nullptr, entry.index + 1});
  if (entry.index2 != -1) out.push_back(TimerArgument{nullptr, entry.index2 + 1});
}

std::size_t WorkTimerSchedule::ScheduledCount() const {
  return liveCount_;
}

void WorkTimerSchedule::SetClassBytes(const InternedString& className, std::uint8_t a, std::uint8_t b) {
  classBytes_[className] = {a, b};
}

std::pair<std::uint8_t, std::uint8_t> WorkTimerSchedule::GetClassBytes(
    const InternedString& className) const {
  auto it = classBytes_.find(className);
  return it == classBytes_.end() ? std::pair<std::uint8_t, std::uint8_t>{0, 0} : it->second;
}

}  // namespace Component::Lua::GameEngine::Work
