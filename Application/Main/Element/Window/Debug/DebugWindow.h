#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugTargets.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"

namespace Application::Main::Element::Window::Debug {

class DebugMenu;

// The owner of the debug menus: a toolkit window showing the top menu of a
// stack. Each tick updates every menu bottom first, removes the menus that
// asked to close, shows the new top (unless hidden) and only then deletes
// the closed menus; an empty stack gets a new start menu.
class DebugWindow {
 public:
  // Display state bits: shown, hidden.
  static constexpr std::uint32_t kStateShown = 0x1;
  static constexpr std::uint32_t kStateHidden = 0x2;

  // Builds the start menu on this window (it puts itself on the stack).
  using StartMenuFactory = std::function<void(DebugWindow&)>;

  DebugWindow(DebugTargets& targets, DebugFolders folders, StartMenuFactory startMenu);
  DebugWindow(const DebugWindow&) = delete;
  DebugWindow& operator=(const DebugWindow&) = delete;
  // Removes and deletes every menu.
  ~DebugWindow();

  void Tick();
  // Marks the window hidden; it stays on screen until the shown menu
  // changes or the show/hide toggle runs.
  void Hide() { displayState_ = (displayState_ | kStateHidden) & ~kStateShown; }
  // The show/hide toggle.
  void ToggleShown();

  // Called by the menus as they are built and destroyed.
  void AppendMenu(DebugMenu& menu);
  void RemoveMenu(DebugMenu& menu);

  const std::vector<DebugMenu*>& GetMenus() const { return menus_; }
  DebugMenu* GetTop() const { return menus_.empty() ? nullptr : menus_.back(); }
  DebugMenu* GetShownMenu() const { return shown_; }
  std::uint32_t GetDisplayState() const { return displayState_; }
  bool IsHidden() const { return (displayState_ & kStateHidden) != 0; }
  ::Tovi::Controls::Window& GetToolkitWindow() { return window_; }
  DebugTargets& GetTargets() const { return targets_; }
  const DebugFolders& GetFolders() const { return folders_; }

 private:
  void ShowWindow();

  DebugTargets& targets_;
  DebugFolders folders_;
  StartMenuFactory startMenu_;
  ::Tovi::Controls::Window window_;
  std::vector<DebugMenu*> menus_;
  DebugMenu* shown_ = nullptr;
  std::uint32_t displayState_ = 0;
};

}  // namespace Application::Main::Element::Window::Debug
