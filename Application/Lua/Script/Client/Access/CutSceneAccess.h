#pragma once

// The script controls' one door to the main-thread services that stage a
// scene around the player: the cut manager element (play, replay, stop,
// skip, answers to its open-UI requests), the local player's cut-scene hold,
// the user control's four command groups (the input locks), the game
// manager element's screen fade and the loading screen. Every operation
// finds its element through the element container, forwards one call and
// returns its answer; the facade keeps no state of its own. Main thread
// only.

#include <cstdint>
#include <span>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {
class TalmereElement;
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Lua::Script::Client {

// Ends a character element's cut-scene hold. The character element does not
// offer the operation yet; the program wiring installs whatever does.
class CutSceneHoldRelease {
 public:
  virtual ~CutSceneHoldRelease() = default;
  virtual void ReleaseCutSceneHold(Main::Element::TalmereElement& character) = 0;
};

class CutSceneAccess {
 public:
  // The four command groups in the order of the user control's operations.
  enum class CommandGroup : std::uint8_t { Player = 0, TargetCursor = 1, Lockon = 2, Camera = 3 };
  static constexpr std::size_t kCommandGroupCount = 4;
  // Frames of 1/30 s; a fade's colour is black, clear at alpha 0.
  static constexpr float kClearAlpha = 0.0f;
  static constexpr float kBlackAlpha = 1.0f;
  // The cut manager's end request: kind 0, mode 0 stops (15-frame fade to
  // black while playing), mode 1 skips (at once).
  static constexpr std::uint32_t kEndKind = 0;
  static constexpr std::uint32_t kStopMode = 0;
  static constexpr std::uint32_t kSkipMode = 1;
  // What Play answers without a cut manager element.
  static constexpr std::int32_t kNoCutManager = -2;

  // The container is not owned and may be null (every operation then does
  // nothing and answers false, 0 or kNoCutManager).
  explicit CutSceneAccess(Main::Element::TalmereElementContainer* container) : container_(container) {}
  CutSceneAccess(const CutSceneAccess&) = delete;
  CutSceneAccess& operator=(const CutSceneAccess&) = delete;

  // Not owned; null: ReleasePlayerHold finds the element and does nothing.
  void SetHoldRelease(CutSceneHoldRelease* release) { holdRelease_ = release; }

  // Cut scenes. Play answers the element's answer: 0 sent, the playing
  // state while one plays, the element's refusal for lists beyond its
  // request's room; Replay whether the element replays.
  std::int32_t Play(const Yorb::Misc::Utf8String& name, std::span<const std::int32_t> integers,
                    std::span<const Yorb::Misc::Utf8String> texts) const;
  bool Replay(std::span<const std::int32_t> integers, std::span<const Yorb::Misc::Utf8String> texts) const;
  void Stop() const;
  void Skip() const;
  void AnswerInteger(std::int32_t value) const;
  void AnswerText(const Yorb::Misc::Utf8String& text) const;
  void AnswerNothing() const;
  // Only for the container's own-player id and an existing character element.
  void ReleasePlayerHold(Component::Lua::GameEngine::IndividualIndex index) const;

  // Input locks: each answers the user control's answer (the group's new
  // count); the counts answer the group's lock count (0: enabled).
  std::int32_t Lock(CommandGroup group) const;
  std::int32_t Unlock(CommandGroup group) const;
  std::int32_t GetLockCount(CommandGroup group) const;
  std::int32_t LockPlayerControl() const { return Lock(CommandGroup::Player); }
  std::int32_t UnlockPlayerControl() const { return Unlock(CommandGroup::Player); }
  std::int32_t GetPlayerControlLockCount() const { return GetLockCount(CommandGroup::Player); }
  std::int32_t LockTargetCursorControl() const { return Lock(CommandGroup::TargetCursor); }
  std::int32_t UnlockTargetCursorControl() const { return Unlock(CommandGroup::TargetCursor); }
  std::int32_t GetTargetCursorControlLockCount() const { return GetLockCount(CommandGroup::TargetCursor); }
  std::int32_t LockLockonControl() const { return Lock(CommandGroup::Lockon); }
  std::int32_t UnlockLockonControl() const { return Unlock(CommandGroup::Lockon); }
  std::int32_t GetLockonControlLockCount() const { return GetLockCount(CommandGroup::Lockon); }
  std::int32_t LockCameraControl() const { return Lock(CommandGroup::Camera); }
  std::int32_t UnlockCameraControl() const { return Unlock(CommandGroup::Camera); }
  std::int32_t GetCameraControlLockCount() const { return GetLockCount(CommandGroup::Camera); }
  // One lock (unlock) of each group in order; the camera group's answer.
  std::int32_t LockAllCommandGroups() const;
  std::int32_t UnlockAllCommandGroups() const;
  // Unlocks every group until its count is 0; a group at 0 or below is not
  // unlocked.
  void ReleaseAllCommandGroups() const;

  // Screen fade to black (alpha 1) or clear (alpha 0) over whole frames of
  // 1/30 s; whether one runs; the loading screen at once without its fade.
  void FadeIn(std::int32_t frames) const;
  void FadeOut(std::int32_t frames) const;
  bool IsFading() const;
  void ShowLoadingScreen() const;

  // Seconds of a script's fade as whole frames: trunc(seconds x 30).
  static std::int32_t FramesOfSeconds(float seconds);

 private:
  void Fade(float alpha, std::int32_t frames) const;

  Main::Element::TalmereElementContainer* container_;
  CutSceneHoldRelease* holdRelease_ = nullptr;
};

}  // namespace Application::Lua::Script::Client
