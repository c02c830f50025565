#include "Application/Main/Element/Window/Debug/DebugWindow.h"

#include <algorithm>
#include <utility>

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug {

DebugWindow::DebugWindow(DebugTargets& targets, DebugFolders folders, StartMenuFactory startMenu)
    : targets_(targets), folders_(std::move(folders)), startMenu_(std::move(startMenu)) {}

DebugWindow::~DebugWindow() {
  window_.SetContent(nullptr);
  shown_ = nullptr;
  // Each menu leaves the stack as it is deleted: top first.
  while (!menus_.empty()) {
    delete menus_.back();
  }
}

void DebugWindow::Tick() {
  // Menus opened by an update join the stack and are updated next tick.
  const std::vector<DebugMenu*> current = menus_;
  for (DebugMenu* menu : current) {
    menu->Update();
  }
  std::vector<DebugMenu*> closed;
  for (DebugMenu* menu : menus_) {
    if (menu->IsCloseRequested()) {
      closed.push_back(menu);
    }
  }
  std::erase_if(menus_, [](const DebugMenu* menu) { return menu->IsCloseRequested(); });
  if (!menus_.empty()) {
    if (menus_.back() != shown_) {
      shown_ = menus_.back();
      window_.SetContent(shown_);
      if (!IsHidden()) {
        ShowWindow();
      }
    }
  } else {
    if (startMenu_) {
      startMenu_(*this);
    }
    shown_ = GetTop();
    window_.SetContent(shown_);
    ShowWindow();
  }
  for (DebugMenu* menu : closed) {
    delete menu;
  }
}

void DebugWindow::ToggleShown() {
  if ((displayState_ & kStateShown) != 0) {
    displayState_ = (displayState_ | kStateHidden) & ~kStateShown;
    window_.Hide();
  } else {
    displayState_ &= ~kStateHidden;
    ShowWindow();
  }
}

void DebugWindow::AppendMenu(DebugMenu& menu) {
  menus_.push_back(&menu);
}

void DebugWindow::RemoveMenu(DebugMenu& menu) {
  std::erase(menus_, &menu);
  if (shown_ == &menu) {
    window_.SetContent(nullptr);
    shown_ = nullptr;
  }
}

void DebugWindow::ShowWindow() {
  displayState_ = (displayState_ | kStateShown) & ~kStateHidden;
  window_.Show(false);
}

}  // namespace Application::Main::Element::Window::Debug
