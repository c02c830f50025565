#pragma once

// The markers of one list file as a menu: each marker an item whose
// activation moves the active character, or the camera, to it. The browse
// markers and the effect-test markers differ only in their record and parser.
// The file's path comes apart from the menu's name, so any title reads right.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugFiles.h"
#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/MarkerJump.h"

namespace Application::Main::Element::Window::Debug {

template <class Marker>
class MarkerJumpMenu : public DebugMenu {
 public:
  using Markers = std::vector<std::unique_ptr<Marker>>;
  using Parser = Markers (*)(const char* text, std::size_t length);
  static constexpr const char* kJumpItem = "mkjump";

  const Markers& GetMarkers() const { return markers_; }

  void OnItemActivated(DebugControl& control) override {
    DebugMenu::OnItemActivated(control);
    if (!control.GetItemName().Equals(kJumpItem) || control.GetBinder() == nullptr) return;
    const int index = MarkerIndexOf(control.GetBinder()->GetLabel());
    if (index >= 0 && static_cast<std::size_t>(index) < markers_.size()) {
      JumpToMarker(GetWindow().GetTargets(), *markers_[static_cast<std::size_t>(index)]);
    }
  }

 protected:
  MarkerJumpMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& path,
                 Parser parse)
      : DebugMenu(window, name, true) {
    std::string text;
    if (!ReadDebugFile(path, text)) return;
    markers_ = parse(text.data(), text.size());
    for (std::size_t i = 0; i < markers_.size(); ++i) {
      AddLabelItem(*this, Yorb::Misc::Utf8String(kJumpItem),
                   MarkerItemText(static_cast<int>(i), *markers_[i]));
    }
  }

 private:
  Markers markers_;
};

}  // namespace Application::Main::Element::Window::Debug
