#pragma once

// Clips of an action's schedule that start further schedules on the action's
// targets: on each target in turn through the cut's proxy (target clip), on
// the caster's deduplicated targets keeping the started schedules until they
// are released (caster clip), and one schedule for the parameter's current
// target at a time (managed caster clip). They read the schedule's
// VfxTalmereParameter and reach actors and schedule resources through
// IActionScheduleScene on the scene world and IActionScheduleStarter on the
// bound objects.

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSupport.h"
#include "Application/Scene/Vfx/IVfxTalmereParameterListener.h"

namespace Application::Scene::Cut::Clip {

struct TALMERE_TARGET_SCH_CLIP_DATA {
  std::uint8_t bytes[40];
};
struct TALMERE_CASTER_SCH_CLIP_DATA {
  std::uint8_t bytes[296];
};
struct TALMERE_CASTER_MANAGED_SCH_CLIP_DATA {
  std::uint8_t bytes[292];
};

// The schedule name field of the target and caster records.
inline constexpr std::size_t kScheduleNameOffset = 16;
inline constexpr std::size_t kScheduleNameSize = 16;

class TalmereTargetSchClip : public CharaClip<TALMERE_TARGET_SCH_CLIP_DATA> {
 public:
  static constexpr std::size_t kInterval = 32;
  static constexpr std::size_t kSelectTarget = 36;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetStartedCount() const { return started_; }

 private:
  void StartNext(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  std::int32_t started_ = 0;
  std::int32_t idle_ = 0;
};

// Keeps the schedules it started and hears their release; the parameter's
// state value is handed on to them.
class ScheduleKeeper : public IActionScheduleListener {
 public:
  ScheduleKeeper() = default;
  ScheduleKeeper(const ScheduleKeeper&) = delete;
  ScheduleKeeper& operator=(const ScheduleKeeper&) = delete;
  // Releases every schedule still kept.
  ~ScheduleKeeper() override;
  // Listens to the schedule; kept only when that succeeds.
  bool Keep(IActionSchedule* schedule);
  bool IsEmpty() const { return schedules_.empty(); }
  std::size_t GetCount() const { return schedules_.size(); }
  void SetStateValue(std::uint32_t value) const;
  void OnScheduleReleased(IActionSchedule* schedule) override { schedules_.erase(schedule); }

 private:
  std::set<IActionSchedule*> schedules_;
};

// The caster clips' listening parts: each hears its started schedules'
// release (the managed clip's does what the plain one does).
class TalmereCasterSchClipListener : public ScheduleKeeper {};
class TalmereCasterManagedSchClipListener : public TalmereCasterSchClipListener {};

class TalmereCasterSchClip : public CharaClip<TALMERE_CASTER_SCH_CLIP_DATA>,
                             public Vfx::IVfxTalmereParameterListener {
 public:
  static constexpr std::size_t kInterval = 32;
  static constexpr std::size_t kSkipFirst = 36;
  static constexpr std::uint32_t kNeverScheduledKind = 5;
  using CharaClip::CharaClip;
  ~TalmereCasterSchClip() override;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnFinish(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnStateValueChanged(Vfx::VfxTalmereParameter& parameter, std::uint32_t value) override;
  void OnParameterNotified(Vfx::VfxTalmereParameter&) override {}
  void OnParameterReleased(Vfx::VfxTalmereParameter& parameter) override;
  const std::vector<std::uint32_t>& GetTargets() const { return targets_; }
  const TalmereCasterSchClipListener& GetStarted() const { return started_; }

 private:
  bool StartFor(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter,
                Vfx::VfxTalmereParameter& action, std::uint32_t target);
  void Leave(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  std::vector<std::uint32_t> targets_;
  std::size_t next_ = 0;
  std::int32_t countdown_ = 0;
  Vfx::VfxTalmereParameter* listened_ = nullptr;
  TalmereCasterSchClipListener started_;
};

class TalmereCasterManagedSchClip : public CharaClip<TALMERE_CASTER_MANAGED_SCH_CLIP_DATA>,
                                    public Vfx::IVfxTalmereParameterListener {
 public:
  static constexpr std::size_t kListenLimit = 16;
  static constexpr std::size_t kScheduleName = 17;
  static constexpr std::size_t kTextSelector = 33;
  static constexpr std::size_t kTextA = 34;
  static constexpr std::size_t kTextB = 290;
  static constexpr std::int32_t kNoTarget = -1;
  using CharaClip::CharaClip;
  ~TalmereCasterManagedSchClip() override;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnFinish(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnStateValueChanged(Vfx::VfxTalmereParameter& parameter, std::uint32_t value) override;
  void OnParameterNotified(Vfx::VfxTalmereParameter&) override {}
  void OnParameterReleased(Vfx::VfxTalmereParameter& parameter) override;
  std::int32_t GetStartAttempts() const { return attempts_; }
  const TalmereCasterManagedSchClipListener& GetStarted() const { return started_; }

 private:
  void StartOne(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  void Leave(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  std::int32_t attempts_ = 0;
  std::int32_t second_ = 0;
  Vfx::VfxTalmereParameter* listened_ = nullptr;
  TalmereCasterManagedSchClipListener started_;
};

}  // namespace Application::Scene::Cut::Clip
