#pragma once

// The user control's command sets: each collects toolkit commands by name
// and is in force while its activity counter is above 0. While a set is in
// force, the desktop keeps its commands from executing. The user control
// holds four sets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

namespace Tovi::Input {
class RoutedCommand;
}

namespace Application::Main::Element {

class UserControlCommandSet {
 public:
  UserControlCommandSet() = default;
  // Gives back the use of every command the set holds.
  ~UserControlCommandSet();
  UserControlCommandSet(const UserControlCommandSet&) = delete;
  UserControlCommandSet& operator=(const UserControlCommandSet&) = delete;

  // The counter after the change; it may go below 0.
  std::int32_t Activate() { return ++activity_; }
  std::int32_t Deactivate() { return --activity_; }
  std::int32_t GetActivity() const { return activity_; }
  // False while the set is not in force.
  bool Contains(const Tovi::Input::RoutedCommand* command) const;
  // The command of that name (made when new); the set keeps one use of it,
  // and a command it already holds is not counted twice.
  void AddCommand(std::string_view name);
  std::size_t GetCommandCount() const { return commands_.size(); }

 private:
  std::set<const Tovi::Input::RoutedCommand*> commands_;
  std::int32_t activity_ = 0;
};

class TalmereElementContainer;

// The player's control over which commands run: four command sets (the
// groups character, target, lock target and camera), each suspended while
// its count is above 0. Scripts and the boot manager suspend and resume
// them; the container drops a suspended group's commands in its preview.
class TalmereUserControl {
 public:
  static constexpr std::size_t kCommandSetCount = 4;
  static constexpr std::size_t kCharacterGroup = 0;
  static constexpr std::size_t kTargetGroup = 1;
  static constexpr std::size_t kLockTargetGroup = 2;
  static constexpr std::size_t kCameraGroup = 3;
  // The element event that stops the active character.
  static constexpr std::uint32_t kStopCharacterEvent = 32;

  // Without a container the suspends only count.
  explicit TalmereUserControl(TalmereElementContainer* container = nullptr) : container_(container) {}
  virtual ~TalmereUserControl() = default;
  TalmereUserControl(const TalmereUserControl&) = delete;
  TalmereUserControl& operator=(const TalmereUserControl&) = delete;

  // Fills the four groups with their commands (once is enough; a second
  // call adds nothing).
  void RegisterCommands();

  // Each suspend and resume answers the group's new count; counts are never
  // clamped. Suspending the character group first stops the active
  // character, suspending the camera group first stops the camera.
  virtual std::int32_t SuspendCharacterCommands();
  virtual std::int32_t ResumeCharacterCommands() { return sets_[kCharacterGroup].Deactivate(); }
  virtual std::int32_t GetCharacterSuspendCount() const { return sets_[kCharacterGroup].GetActivity(); }
  virtual std::int32_t SuspendTargetCommands() { return sets_[kTargetGroup].Activate(); }
  virtual std::int32_t ResumeTargetCommands() { return sets_[kTargetGroup].Deactivate(); }
  virtual std::int32_t GetTargetSuspendCount() const { return sets_[kTargetGroup].GetActivity(); }
  virtual std::int32_t SuspendLockTargetCommands() { return sets_[kLockTargetGroup].Activate(); }
  virtual std::int32_t ResumeLockTargetCommands() { return sets_[kLockTargetGroup].Deactivate(); }
  virtual std::int32_t GetLockTargetSuspendCount() const { return sets_[kLockTargetGroup].GetActivity(); }
  virtual std::int32_t SuspendCameraCommands();
  virtual std::int32_t ResumeCameraCommands() { return sets_[kCameraGroup].Deactivate(); }
  virtual std::int32_t GetCameraSuspendCount() const { return sets_[kCameraGroup].GetActivity(); }

  UserControlCommandSet& GetCommandSet(std::size_t index) { return sets_.at(index); }
  // Whether a suspended group holds the command.
  bool IsCommandBlocked(const Tovi::Input::RoutedCommand* command) const;
  bool IsCommandSuspended(const Tovi::Input::RoutedCommand* command) const {
    return IsCommandBlocked(command);
  }

 private:
  TalmereElementContainer* container_;
  std::array<UserControlCommandSet, kCommandSetCount> sets_;
};

}  // namespace Application::Main::Element
