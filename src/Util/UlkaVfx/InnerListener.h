#pragma once

namespace YORB::Ulka::Util::UlkaVfx::Communication {

// A schedule that reports the end of a preview run, as the listener sees
// it: whether it is still running, and its replay setting, which the
// listener switches off while it watches the schedule.
class IWatchedSchedule {
 public:
  virtual ~IWatchedSchedule() = default;
  virtual bool IsActive() const = 0;
  virtual bool GetSetting() const = 0;
  virtual void SetSetting(bool value) = 0;
};

// The one listener that watches a schedule of the preview and replays the
// preview by the receiver's repeat mode when the schedule reports its end.
class InnerListener {
 public:
  static InnerListener& Get();

  // The schedule ran: a schedule that is no longer active is forgotten
  // (its setting is not given back).
  void OnScheduleStep(IWatchedSchedule* schedule);
  // The schedule ended a run.
  void OnScheduleEnd(IWatchedSchedule* schedule);
  void Watch(IWatchedSchedule* schedule);
  // Gives the watched schedule its setting back and forgets it.
  void EndWatch();
  IWatchedSchedule* GetWatched() const { return watched_; }

 private:
  IWatchedSchedule* watched_ = nullptr;
  bool savedSetting_ = false;
};

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication
