#include "Application/Main/Element/Window/Debug/DebugWindow.h"

#include <algorithm>
#include <utility>

#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Application::Main::Element::Window::Debug {

DebugWindow::DebugWindow(DebugTargets& targets, DebugFolders folders, StartMenuFactory startMenu)
    : targets_(targets), folders_(std::move(folders)), startMenu_(std::move(startMenu)) {
  window_.SetLeft(0.0f);
  window_.SetTop(0.0f);
  window_.SetWidth(::Tovi::kAutoLength);
  window_.SetHeight(::Tovi::kAutoLength);
  window_.SetPadding(::Tovi::Thickness{kPadding, kPadding, kPadding, kPadding});
  window_.SetFontSize(kFontSize);
}

DebugWindow::~DebugWindow() {
  window_.SetContent(nullptr);
  shown_ = nullptr;
  // Each menu leaves the stack as it is deleted: a copy is walked, each menu
  // deleted once however often it was pushed.
  std::vector<DebugMenu*> menus = menus_;
  std::sort(menus.begin(), menus.end());
  menus.erase(std::unique(menus.begin(), menus.end()), menus.end());
  for (DebugMenu* menu : menus) delete menu;
  menus_.clear();
}

void DebugWindow::Tick() {
  // Menus opened by an update join the stack and are updated next tick.
  const std::vector<DebugMenu*> current = menus_;
  std::vector<DebugMenu*> closed;
  for (DebugMenu* menu : current) {
    menu->Update();
    // A menu pushed twice closes (and is deleted) once.
    if (menu->IsCloseRequested() && std::find(closed.begin(), closed.end(), menu) == closed.end())
      closed.push_back(menu);
  }
  // Every occurrence of a closed menu leaves the stack.
  for (DebugMenu* menu : closed) std::erase(menus_, menu);
  if (std::find(closed.begin(), closed.end(), shown_) != closed.end()) {
    window_.SetContent(nullptr);
    shown_ = nullptr;
  }
  if (menus_.empty()) {
    if (startMenu_) startMenu_(*this);
    // Shown whatever the display state; the start menu becomes the content
    // next tick.
    window_.Show(false);
  } else if (menus_.back() != shown_) {
    shown_ = menus_.back();
    window_.SetContent(shown_);
    if (IsShown()) window_.Show(false);
  }
  for (DebugMenu* menu : closed) delete menu;
}

void DebugWindow::ToggleDisplay() {
  displayState_ = (displayState_ + 1) % kStateCount;
  if (IsShown()) {
    window_.Show(false);
  } else {
    window_.Hide();
  }
}

void DebugWindow::PlayMusic(std::uint32_t music) {
  targets_.PlayMusic(music);
}

void DebugWindow::StopMusic() {
  targets_.StopMusic();
}

void DebugWindow::PushMenu(DebugMenu* menu) {
  if (menu != nullptr) menus_.push_back(menu);
}

void DebugWindow::RemoveMenu(DebugMenu* menu) {
  if (menu == nullptr) return;
  auto found = std::find(menus_.begin(), menus_.end(), menu);
  if (found == menus_.end()) return;
  menus_.erase(found);
  // The window never keeps a menu that may be deleted next as its content.
  if (shown_ == menu && std::find(menus_.begin(), menus_.end(), menu) == menus_.end()) {
    window_.SetContent(nullptr);
    shown_ = nullptr;
  }
}

}  // namespace Application::Main::Element::Window::Debug
