#pragma once

// Queued actions of a character: an action (run as a schedule by the action
// visual) and a preload (keeps the action's resources loaded until reset).

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Chara/Movement/CharaActionRequest.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;
class CharaActionQue;
class CharaActionPreLoadQue;

// The running schedule of an action, as the queue sees it.
class CharaActionSchedule {
 public:
  virtual ~CharaActionSchedule() = default;
  virtual bool IsPlaying() const = 0;
  virtual void Stop() = 0;
  // The link value of the action queued behind, as the next-action hint.
  virtual void SetNextActionHint(std::uint32_t link) = 0;
};

// How an action is loaded and run: the decision of the action visual. It
// starts the action's schedule through the queue (`AttachSchedule`); without
// a runner every action fails to start and ends at once.
class CharaActionRunner {
 public:
  virtual ~CharaActionRunner() = default;
  // False when the action could not be run.
  virtual bool Run(CharaActionQue& queue) = 0;
  // Loads the action's resources into a load kept by the preload entry.
  virtual void Preload(CharaActionPreLoadQue& queue) = 0;
};

// What an action's runner keeps with the queue while the action loads and
// runs (the loading visual and its host); it goes with the queue, after the
// schedule.
class CharaActionQueLoad {
 public:
  virtual ~CharaActionQueLoad() = default;
};

class CharaActionQueBase {
 public:
  enum State : std::int32_t { kQueued = 0, kRunning = 1, kStopRequested = 2, kStopping = 3 };
  enum Kind : std::int32_t { kNone = 0, kAction = 1, kPreload = 2 };

  CharaActionQueBase() = default;
  CharaActionQueBase(const CharaActionQueBase&) = delete;
  CharaActionQueBase& operator=(const CharaActionQueBase&) = delete;
  virtual ~CharaActionQueBase() = default;

  virtual void Start() = 0;
  virtual void Tick() = 0;
  virtual void Stop() = 0;
  virtual bool CanRelease() { return true; }
  virtual std::int32_t GetKind() const { return kNone; }
  bool IsKind(std::int32_t kind) const { return GetKind() == kind; }
  virtual std::uint32_t GetLinkValue() const { return 1; }

  std::int32_t GetState() const { return state_; }
  void SetState(std::int32_t state) { state_ = state; }

 private:
  std::int32_t state_ = kQueued;
};

class CharaActionQue : public CharaActionQueBase {
 public:
  CharaActionQue(CharaActor* owner, CharaActionRunner* runner,
                 const Chara::Movement::CharaActionRequest& request)
      : owner_(owner), runner_(runner), request_(request) {}
  // Stops a held schedule, reports the action finished (event 63) and
  // hands what the runner kept to the character.
  ~CharaActionQue() override;

  void Start() override;
  void Tick() override;
  void Stop() override;
  bool CanRelease() override;
  std::int32_t GetKind() const override { return kAction; }
  std::uint32_t GetLinkValue() const override;

  // The runner hands over the schedule it started; null: the start failed
  // and the action ends (state 2).
  bool AttachSchedule(std::unique_ptr<CharaActionSchedule> schedule);
  // The scheduler released the schedule.
  void OnScheduleReleased();
  // The runner's loading state, kept until the queue goes.
  void AttachLoad(std::unique_ptr<CharaActionQueLoad> load) { load_ = std::move(load); }
  CharaActionQueLoad* GetLoad() const { return load_.get(); }
  CharaActionSchedule* GetSchedule() const { return schedule_.get(); }
  const Chara::Movement::CharaActionRequest& GetRequest() const { return request_; }

 private:
  static constexpr std::uint32_t kAttempted = 1U << 0;
  static constexpr std::uint32_t kCountDownShift = 1;
  static constexpr std::uint32_t kCountDownMask = 3U << kCountDownShift;
  static constexpr std::uint32_t kReleaseFrames = 3;

  bool IsPlaying() const { return schedule_ != nullptr && schedule_->IsPlaying(); }

  CharaActor* owner_;
  CharaActionRunner* runner_;
  Chara::Movement::CharaActionRequest request_;
  std::uint32_t flags_ = 0;
  std::unique_ptr<CharaActionSchedule> schedule_;
  std::unique_ptr<CharaActionQueLoad> load_;
};

class CharaActionPreLoadQue : public CharaActionQueBase {
 public:
  CharaActionPreLoadQue(CharaActor* owner, CharaActionRunner* runner,
                        const Chara::Movement::CharaActionRequest& request)
      : owner_(owner), runner_(runner), request_(request) {}
  // Hands what the runner loaded to the character, without a report.
  ~CharaActionPreLoadQue() override;

  void Start() override;
  void Tick() override {}
  void Stop() override {}
  // Reports the action finished.
  bool CanRelease() override;
  std::int32_t GetKind() const override { return kPreload; }

  // The runner's loaded resources, kept until the entry goes (a reset).
  void AttachLoad(std::unique_ptr<CharaActionQueLoad> load) { load_ = std::move(load); }
  CharaActionQueLoad* GetLoad() const { return load_.get(); }
  const Chara::Movement::CharaActionRequest& GetRequest() const { return request_; }

 private:
  CharaActor* owner_;
  CharaActionRunner* runner_;
  Chara::Movement::CharaActionRequest request_;
  std::unique_ptr<CharaActionQueLoad> load_;
};

}  // namespace Application::Scene::Actor::Chara::Core
