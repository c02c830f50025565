#pragma once

// The background clips: set up the map for a cut and place the cut at one of
// its named objects, focus or stream parts of the map around a point or a
// character, show, hide or play actions of map objects, set the clock and
// the weather time, and switch the characters' and the weather's cut
// lighting. They reach the map through the scene world's map layout actor
// and the cut manager actor's background control (BackgroundClipSeams.h).
//
// Every field is read within the record's own size: a short record leaves
// the missing fields at their "absent" value, and the set-up clip's name
// list is cut at the record's end.

#include <cstdint>
#include <string>

#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "Application/Scene/Interfaces/IWeatherManager.h"

namespace Application::Scene::Cut::Clip {

// The clock fields that keep their current value.
inline constexpr std::int32_t kKeepClockField = -1;

// Sets the weather clock's day, hour and minute (a negative one keeps the
// current; all negative: the clock is left alone) and then, when
// `weatherTime` is 0 or more, the weather time.
void SetWeatherClock(Interfaces::IWeatherManager* weather, std::int32_t day, std::int32_t hour,
                     std::int32_t minute, std::int32_t weatherTime);
// The clock's day, 0 to 31.
std::int32_t GetWeatherClockDay(const Interfaces::IWeatherManager* weather);

// The scene parts a background clip uses; any may be null.
struct BackgroundScene {
  Interfaces::IMapLayoutActor* map = nullptr;
  IBackgroundMap* mapState = nullptr;
  IBackgroundCutControl* control = nullptr;
  Interfaces::ICameraActor* camera = nullptr;
  static BackgroundScene Of(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
};

class TalmereBgSetupClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  static constexpr std::uint8_t kPhaseLayouts = 0;
  static constexpr std::uint8_t kPhaseLoading = 1;
  static constexpr std::uint8_t kPhaseDone = 2;
  // The waits end after this many idle passes (a minute of frames) even if
  // the map never reports: the cut goes on without it.
  static constexpr std::int32_t kMaxWaitPasses = 60 * 30;

  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;

  std::uint8_t GetPhase() const { return phase_; }
  // Why the clip stopped waiting for the map; empty when it did not.
  const std::string& GetStopMessage() const { return stopMessage_; }

 private:
  std::uint8_t Version() const;
  std::string ObjectName(const ClipParameter& parameter) const;
  void PlaceAtObject(const ClipParameter& parameter, const BackgroundScene& scene);
  void StopWaiting(std::string message);

  std::uint8_t phase_ = kPhaseLayouts;
  std::int32_t waitedPasses_ = 0;
  std::string stopMessage_;
};

class TalmereBgShowHideClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

class TalmereBgActionClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  // 1 -> 110, 2 -> 111, 3 -> 112, else 109.
  static std::int32_t ActionKindOf(std::uint8_t actionType);
};

// The focus and load clips run on until the map has loaded what they asked.
class BgWaitForMapClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnIdle(const ClipParameter& parameter) override;

 protected:
  bool checking_ = false;
};

class TalmereBgFocusClip : public BgWaitForMapClip {
 public:
  using BgWaitForMapClip::BgWaitForMapClip;
  void OnEnter(const ClipParameter& parameter) override;
};

class TalmereBgLoadClip : public BgWaitForMapClip {
 public:
  static constexpr float kMinimumRadius = 64.0f;
  using BgWaitForMapClip::BgWaitForMapClip;
  void OnEnter(const ClipParameter& parameter) override;
};

class TalmereBgWeatherClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

class TalmereBgLightTargetClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
