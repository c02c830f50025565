#pragma once

#include <memory>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugFiles.h"
#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "Application/Main/Element/Window/Debug/MarkerJumpMenu.h"

namespace Application::Main::Element::Window::Debug::Browse {

// Browses a folder of marker lists: a typed folder path, the sub-folders
// and the list files.
class BrowsePositionMarkerMenu : public DebugMenu {
 public:
  BrowsePositionMarkerMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name,
                           const Yorb::Misc::Utf8String& folderPath);
  void OnItemActivated(DebugControl& control) override;

  const Yorb::Misc::Utf8String& GetFolderPath() const { return folderPath_; }

 private:
  Yorb::Misc::Utf8String folderPath_;
};

// The markers of one list file; activating one moves the active character
// or the camera there. The path comes apart from the menu's name.
class PositionMarkerCsvListMenu : public MarkerJumpMenu<PositionMarkerData> {
 public:
  PositionMarkerCsvListMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name,
                            const Yorb::Misc::Utf8String& path);
};

}  // namespace Application::Main::Element::Window::Debug::Browse
