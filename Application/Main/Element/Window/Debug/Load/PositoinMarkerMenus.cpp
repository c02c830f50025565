#include "Application/Main/Element/Window/Debug/Load/PositoinMarkerMenus.h"

#include <string>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/MarkerJump.h"
#include "yorb/File/FileSystem.h"

namespace Application::Main::Element::Window::Debug::Load {

namespace {

using Yorb::Misc::Utf8String;

constexpr const char* kMarkerListItem = "MARKER_LIST";

}  // namespace

Utf8String EffectMarkerFolder(const DebugFolders& folders) {
  return DebugClientFolder(folders, "vfx/posmarker/");
}

Utf8String MarkerFileItemText(const Utf8String& path) {
  Utf8String text = ReadMarkerListTitle(path);
  text.AppendCString("(");
  text += path;
  text.AppendCString(")");
  return text;
}

PositoinMarkerListMenu::PositoinMarkerListMenu(DebugWindow& window, const Utf8String& name)
    : DebugMenu(window, name, true) {
  AddLabelItem(*this, "CREATE_DUMMYACTOR", "CREATE_DUMMYACTOR");
  std::vector<Utf8String> files;
  Yorb::File::ListFiles(files, EffectMarkerFolder(window.GetFolders()), Utf8String("*.*"));
  for (const Utf8String& path : files) {
    // The path rides in the binder, apart from the text shown.
    new DebugLabelControl(this, Utf8String(kMarkerListItem),
                          new DebugBinderT<Utf8String>(MarkerFileItemText(path), path));
  }
}

void PositoinMarkerListMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  if (!control.GetItemName().Equals(kMarkerListItem)) {
    return;
  }
  if (const auto* item = dynamic_cast<const DebugBinderT<Utf8String>*>(control.GetBinder())) {
    new PositoinMarkerMenu(GetWindow(), item->GetLabel(), *item->GetValue());
  }
}

PositoinMarkerMenu::PositoinMarkerMenu(DebugWindow& window, const Utf8String& name, const Utf8String& path)
    : MarkerJumpMenu(window, name, path, &ParsePosMarkers) {}

}  // namespace Application::Main::Element::Window::Debug::Load
