#pragma once

// The unit draws' part of the effects engine's timing statistics: while the
// statistics are on, every unit draw and each of its control draws is timed
// with the performance counter, and the times are added to per-frame totals
// the debug overlay reads (its frame group's draw entry and its watched
// effect, unit and control). Off, nothing reads the counter.

#include <cstdint>

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

class DrawTimings {
 public:
  struct Totals {
    std::uint64_t unitDraw = 0;     // microseconds of every unit draw
    std::uint64_t controlDraw = 0;  // the part of it in the control draws
    std::uint32_t units = 0;
    // The watched objects' own times: the watched effect's units added up,
    // the watched unit's and control's last draw.
    std::uint64_t watchedEffect = 0;
    std::uint64_t watchedUnit = 0;
    std::uint64_t watchedControl = 0;
  };

  // Process-wide, scene thread (the renderer's draw pass).
  static DrawTimings& Instance();

  void SetEnabled(bool on) { enabled_ = on; }
  bool IsEnabled() const { return enabled_; }
  // What the debug overlay watches, by the draw sources' keys (null: none).
  void Watch(const void* effect, const void* unit, const void* control);
  const Totals& GetTotals() const { return totals_; }
  // A new frame: the totals start from 0 (the watched objects stay).
  void ResetTotals() { totals_ = Totals{}; }

  // Microseconds of the performance counter (counter x 1000000 / frequency);
  // 0 without a counter.
  static std::uint64_t Now();

  // One unit's draw: `unitTime` in all, `controlTime` of it in its controls.
  void AddUnit(const void* effect, const void* unit, std::uint64_t unitTime, std::uint64_t controlTime);
  // One control's draw; its time is kept when it is the watched control.
  void AddControl(const void* control, std::uint64_t time);

 private:
  bool enabled_ = false;
  const void* watchedEffect_ = nullptr;
  const void* watchedUnit_ = nullptr;
  const void* watchedControl_ = nullptr;
  Totals totals_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
