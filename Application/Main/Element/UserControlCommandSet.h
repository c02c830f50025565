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

// The player's control over which commands run: four command sets.
class TalmereUserControl {
 public:
  static constexpr std::size_t kCommandSetCount = 4;

  UserControlCommandSet& GetCommandSet(std::size_t index) { return sets_.at(index); }
  // Whether a set in force holds the command.
  bool IsCommandBlocked(const Tovi::Input::RoutedCommand* command) const;

 private:
  std::array<UserControlCommandSet, kCommandSetCount> sets_;
};

}  // namespace Application::Main::Element
