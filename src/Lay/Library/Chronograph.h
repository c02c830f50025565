#pragma once

// A hierarchical wall-clock profiler: a tree of named periods, opened and
// closed like a stack, reported with each period's total, its own time
// without its children and its share of its parent. Periods are recycled
// through a pool. The clock is injectable (milliseconds, 0 meaning "not
// taken"), so reports can be checked on a fake clock.

#include <cstdint>
#include <string>

#include "src/Lay/Interfaces/DebugLines.h"
#include "src/Lay/Interfaces/TDynamicArray.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

// The time source: now(context) in milliseconds.
struct ChronographClock {
  std::uint64_t (*now)(void* context) = nullptr;
  void* context = nullptr;
  std::uint64_t Now() const { return now != nullptr ? now(context) : 0; }
  // The performance counter in milliseconds.
  static ChronographClock PerformanceCounter();
};

class Chronograph : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Common.Chrono";
  static constexpr std::uint32_t kPoolStep = 8;

  class PeriodPool;

  class Period : public LayoutMemoryObject {
   public:
    Period() = default;
    ~Period() override;
    Period(const Period&) = delete;
    Period& operator=(const Period&) = delete;

    // A child from the pool (a new period without a pool); null without memory.
    Period* BeginChild(const char* name, std::uint64_t now);
    void Start(std::uint64_t now) { start_ = now; }
    void Stop(std::uint64_t now) { end_ = now; }
    Period* End(std::uint64_t now) {
      end_ = now;
      return parent_;
    }
    bool IsStarted() const { return start_ != 0; }
    bool IsStopped() const { return end_ != 0 && end_ > start_; }
    bool IsRunning() const { return start_ != 0 && (end_ == 0 || start_ >= end_); }
    // Children go back to the pool (or are deleted without one), then the
    // period's own links and times are cleared.
    void Reset();
    void SetName(const char* name) { name_ = name != nullptr ? name : ""; }
    const char* GetName() const { return name_.c_str(); }
    // Depth first in opening order over the children (not this period).
    Period* Find(const char* name);
    void GetTimes(std::uint64_t& total, std::uint64_t& local) const;
    Period* GetParent() const { return parent_; }
    std::uint32_t GetChildCount() const { return children_.GetCount(); }
    Period* GetChild(std::uint32_t index) const { return children_.GetAt(index); }
    void SetPool(PeriodPool* pool) { pool_ = pool; }
    std::uint64_t GetStart() const { return start_; }
    std::uint64_t GetEnd() const { return end_; }

    void AppendReport(DebugLines& lines, std::uint32_t depth, const Period* parent) const;

   private:
    friend class PeriodPool;
    Period* parent_ = nullptr;
    TDynamicPointerArray<Period> children_;
    std::uint64_t start_ = 0;
    std::uint64_t end_ = 0;
    std::string name_;
    Period* nextFree_ = nullptr;
    PeriodPool* pool_ = nullptr;
  };

  class PeriodPool : public LayoutMemoryObject {
   public:
    PeriodPool() = default;
    ~PeriodPool() override;
    PeriodPool(const PeriodPool&) = delete;
    PeriodPool& operator=(const PeriodPool&) = delete;

    // n attempts; the period of the last attempt (null when it failed).
    Period* Allocate(std::uint32_t n);
    Period* Take();
    void Put(Period* period);
    void SetGrowable(bool growable) { flags_ = growable ? (flags_ | kGrowable) : (flags_ & ~kGrowable); }
    std::uint32_t GetFreeCount() const;

   private:
    static constexpr std::uint8_t kGrowable = 0x01;
    Period* head_ = nullptr;
    std::uint8_t flags_ = kGrowable;
  };

  explicit Chronograph(ChronographClock clock = ChronographClock::PerformanceCounter());
  ~Chronograph() override;
  Chronograph(const Chronograph&) = delete;
  Chronograph& operator=(const Chronograph&) = delete;

  bool Begin(const char* name);
  void End();
  void StopRoot() { root_.Stop(clock_.Now()); }
  bool IsRunning() const {
    return root_.IsStarted() && (root_.GetEnd() == 0 || root_.GetStart() >= root_.GetEnd());
  }
  void Reset();
  Period* Find(const char* name) { return root_.Find(name); }
  // Formats the report into a local buffer only.
  void Print() const;
  // Appends the report lines once the root has ended after it started.
  void Dump(DebugLines& lines) const;
  const Period& GetRoot() const { return root_; }

 private:
  ChronographClock clock_;
  Period root_;
  Period* current_;
  PeriodPool pool_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
