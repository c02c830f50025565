#include "Application/Main/Element/Window/Debug/Browse/PositionMarkerMenus.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugEditControls.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/MarkerJump.h"
#include "yorb/File/FileSystem.h"
#include "yorb/Misc/NativePath.h"

namespace Application::Main::Element::Window::Debug::Browse {

namespace {

using Yorb::Misc::Utf8String;

constexpr const char* kFolderPathItem = "FOLDER PATH";
constexpr const char* kMenuName = "PositionMarkerBrowseMenu";

bool IsDirectory(const Utf8String& path) {
  std::error_code error;
  return std::filesystem::is_directory(
      Yorb::Misc::ToNativePath(std::string_view(path.GetBuffer(), path.GetByteLength())), error);
}

}  // namespace

BrowsePositionMarkerMenu::BrowsePositionMarkerMenu(DebugWindow& window, const Utf8String& name,
                                                   const Utf8String& folderPath)
    : DebugMenu(window, name, true), folderPath_(folderPath) {
  AddLabelItem(*this, "■ポジションマーカーメニュー", "■ポジションマーカーメニュー");
  new DebugTextBoxControl(this, Utf8String(kFolderPathItem),
                          new DebugBinderT<Utf8String>(Utf8String(kFolderPathItem), folderPath), true);
  std::vector<Utf8String> entries;
  if (Yorb::File::ListDirectories(entries, folderPath, Utf8String("*.*")) > 0) {
    AddLabelItem(*this, "■Folder List", "■Folder List");
    for (const Utf8String& directory : entries) {
      AddLabelItem(*this, Utf8String("Folder"), directory);
    }
  }
  if (Yorb::File::ListFiles(entries, folderPath, Utf8String("*.*")) > 0) {
    AddLabelItem(*this, "■File List", "■File List");
    for (const Utf8String& file : entries) {
      Utf8String text = ReadMarkerListTitle(file);
      text.AppendCString("(");
      text += file;
      text.AppendCString(")");
      // The path rides in the binder, apart from the text shown.
      new DebugLabelControl(this, Utf8String("File"), new DebugBinderT<Utf8String>(text, file));
    }
  }
}

void BrowsePositionMarkerMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  const Utf8String& name = control.GetItemName();
  DebugBinder* binder = control.GetBinder();
  if (binder == nullptr) {
    return;
  }
  if (name.Equals(kFolderPathItem)) {
    if (const auto* typed = dynamic_cast<const DebugBinderT<Utf8String>*>(binder)) {
      const Utf8String& folder = *typed->GetValue();
      if (folder.NotEquals(folderPath_) && IsDirectory(folder)) {
        new BrowsePositionMarkerMenu(GetWindow(), Utf8String(kMenuName), folder);
      }
    }
  } else if (name.Equals("Folder")) {
    new BrowsePositionMarkerMenu(GetWindow(), Utf8String(kMenuName), binder->GetLabel());
  } else if (name.Equals("File")) {
    if (const auto* file = dynamic_cast<const DebugBinderT<Utf8String>*>(binder)) {
      new PositionMarkerCsvListMenu(GetWindow(), file->GetLabel(), *file->GetValue());
    }
  }
}

PositionMarkerCsvListMenu::PositionMarkerCsvListMenu(DebugWindow& window, const Utf8String& name,
                                                     const Utf8String& path)
    : MarkerJumpMenu(window, name, path, &ParsePositionMarkers) {}

}  // namespace Application::Main::Element::Window::Debug::Browse
