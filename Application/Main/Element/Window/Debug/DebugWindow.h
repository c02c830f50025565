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
// the closed menus; an empty stack gets a new start menu and the window is
// shown again, whatever the display state. The display state is a 2-bit
// counter: bit 1 clear is shown.
class DebugWindow {
 public:
  static constexpr std::uint32_t kStateHidden = 0x2;
  static constexpr std::uint32_t kStateCount = 4;
  static constexpr float kPadding = 15.0f;
  static constexpr std::int32_t kFontSize = 16;

  // Builds the start menu on this window (it puts itself on the stack).
  using StartMenuFactory = std::function<void(DebugWindow&)>;

  DebugWindow(DebugTargets& targets, DebugFolders folders, StartMenuFactory startMenu);
  DebugWindow(const DebugWindow&) = delete;
  DebugWindow& operator=(const DebugWindow&) = delete;
  // Removes and deletes every menu.
  ~DebugWindow();

  void Tick();
  // Marks the window hidden (state 2): a new top menu no longer shows it;
  // it stays on screen until the toggle or an empty stack.
  void RequestHide() { displayState_ = kStateHidden; }
  // The next display state; the window is shown or hidden by it.
  void ToggleDisplay();
  // State 0; nothing is shown or hidden.
  void ResetDisplayState() { displayState_ = 0; }
  bool IsShown() const { return (displayState_ & kStateHidden) == 0; }
  bool HasKeyboardFocus() const { return window_.IsKeyboardFocusWithin(); }
  // The debug menus' music, through the targets.
  void PlayMusic(std::uint32_t music);
  void StopMusic();

  // Called by the menus as they are built and destroyed: the push appends,
  // the removal takes the first occurrence (null changes nothing).
  void PushMenu(DebugMenu* menu);
  void RemoveMenu(DebugMenu* menu);

  const std::vector<DebugMenu*>& GetMenus() const { return menus_; }
  DebugMenu* GetTop() const { return menus_.empty() ? nullptr : menus_.back(); }
  DebugMenu* GetShownMenu() const { return shown_; }
  std::uint32_t GetDisplayState() const { return displayState_; }
  bool IsHidden() const { return !IsShown(); }
  ::Tovi::Controls::Window& GetToolkitWindow() { return window_; }
  DebugTargets& GetTargets() const { return targets_; }
  const DebugFolders& GetFolders() const { return folders_; }

 private:
  DebugTargets& targets_;
  DebugFolders folders_;
  StartMenuFactory startMenu_;
  ::Tovi::Controls::Window window_;
  std::vector<DebugMenu*> menus_;
  DebugMenu* shown_ = nullptr;
  std::uint32_t displayState_ = 0;
};

}  // namespace Application::Main::Element::Window::Debug
