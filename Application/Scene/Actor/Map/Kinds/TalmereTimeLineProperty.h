#pragma once

// The application time line: registered with its layout's material manager
// while bound, run or stopped by its schedule (the current weather and the
// half-hour of the lighting time), and linked with the time line of the same
// member in the same-named unit tree of the region's current layout, the one
// that plays leading the other.

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"
#include "Application/Scene/Actor/Map/Kinds/TimeLineSchedule.h"

namespace Application::Scene::Actor::Map::Kinds {

// What a schedule stop hands the driven objects.
inline constexpr std::uint32_t kScheduleSoundFadeMilliseconds = 2000;
inline constexpr std::uint32_t kScheduleEffectStopTicks = 600000;
inline constexpr std::uint32_t kScheduleEffectStopMode = 4;
inline constexpr std::uint32_t kScheduleEffectStopRequest = 1;

namespace ScheduledType {
inline constexpr std::uint32_t kBGPartsLast = 2;  // 0, 1, 2: the BG model kinds
inline constexpr std::uint32_t kSoundEmitter = 6;
inline constexpr std::uint32_t kEffect = 15;
}  // namespace ScheduledType

// What the schedules of one frame read of the weather manager, read once for
// every time line; `valid` is false without a weather manager.
struct ScheduleFrame {
  bool valid = false;
  std::int32_t weatherCode = -1;
  ScheduleHalfHour halfHour;
};
ScheduleFrame ReadScheduleFrame(const IKindWeather* weather);

// Where the property's frame reads the map from; any part may be null.
struct TimeLineFrameContext {
  TimeLineFrameContext() = default;
  TimeLineFrameContext(const IKindWeather* w, IKindRegionTimeLines* r)
      : weather(w), regionTimeLines(r), schedule(ReadScheduleFrame(w)) {}
  const IKindWeather* weather = nullptr;
  IKindRegionTimeLines* regionTimeLines = nullptr;
  ScheduleFrame schedule;
};

class TalmereTimeLineInstanceObjectProperty {
 public:
  // unitTreeName: the name of the unit tree whose member the instance is
  // (empty outside a unit tree); memberId: the instance's id.
  TalmereTimeLineInstanceObjectProperty(IKindTimeLineManipulator* manipulator, ScheduleTable schedule,
                                        std::string unitTreeName, std::uint32_t memberId);

  bool NeedsGlobalTimeUpdate() const { return true; }
  // Bind: registers with the material manager and tries the link. Without a
  // manipulator nothing registers and the answer is false (the caller clears
  // the instance's distance-managed flag).
  bool Register(IKindMaterialTimeLines* materials, IKindRegionTimeLines* regionTimeLines);
  void Unregister(IKindMaterialTimeLines* materials);

  // Every frame: link, the manipulator's update, then (while bound) the
  // driven properties and the schedule.
  void UpdateGlobalTime(const TimeLineFrameContext& context);

  void LinkWithRegionTimeLine(IKindRegionTimeLines* regionTimeLines);
  void CollectActors();
  void ApplySchedule(const IKindWeather* weather) { ApplySchedule(ReadScheduleFrame(weather)); }
  void ApplySchedule(const ScheduleFrame& frame) {
    if (!frame.valid) return;
    const std::uint8_t* flags = schedule_.FindFlags(frame.weatherCode);
    if (flags == nullptr) return;
    ApplyActive(IsScheduleActive(flags, frame.halfHour) ? 1 : 0);
  }
  bool ResumeTimeLine();
  bool StopTimeLine();

  bool HasManipulator() const { return manipulator_ != nullptr; }
  bool IsBound() const { return bound_ != 0; }
  bool IsRunning() const { return running_ != 0; }
  const std::vector<IKindScheduledProperty*>& Collected() const { return collected_; }

 private:
  // Arms a transition when the answer changed and runs it until it succeeds.
  void ApplyActive(std::uint8_t active) {
    if (active != lastActive_) {
      lastActive_ = active;
      running_ = active != 0 ? 0 : 1;
    }
    if (active != 0 && running_ == 0) {
      if (ResumeTimeLine()) running_ = 1;
    } else if (active == 0 && running_ == 1) {
      if (StopTimeLine()) running_ = 0;
    }
  }

  IKindTimeLineManipulator* manipulator_;
  ScheduleTable schedule_;
  std::string unitTreeName_;
  std::uint32_t memberId_;
  std::vector<IKindScheduledProperty*> collected_;
  std::uint8_t bound_ = 0;
  std::uint8_t running_ = 0;
  std::uint8_t lastActive_ = 0;
};

// What the application time-line base object reaches of the instance it binds.
class IKindTimeLineInstance {
 public:
  virtual ~IKindTimeLineInstance() = default;
  virtual bool GetInitTypeSpecOnResBound() const = 0;
  // The engine kind's build (its answer is not used).
  virtual bool BuildInstance() = 0;
  // The instance's spare flag, which the map uses as its distance-managed flag.
  virtual void SetSpareFlag(bool on) = 0;
  // Null when the build made no manipulator.
  virtual TalmereTimeLineInstanceObjectProperty* GetProperty() = 0;
};

// The application time-line base object's instance hooks.
class TalmereTimeLineBaseObject {
 public:
  // Builds; an instance with a manipulator registers, one without loses its
  // distance-managed flag. Answers whether it registered.
  static bool OnInstanceBound(IKindTimeLineInstance& instance, IKindMaterialTimeLines* materials,
                              IKindRegionTimeLines* regionTimeLines);
  static void OnInstanceReleased(IKindTimeLineInstance& instance, IKindMaterialTimeLines* materials);
};

}  // namespace Application::Scene::Actor::Map::Kinds
