// Corlaunch: the launcher of the benchmark. Its dialogs and message boxes
// show on the screen (GTK) when there is a display; a written script answers them instead when
// CORLAUNCH_DIALOG_SCRIPT is set (see platform/Shell/DialogScript.h), and
// CORLAUNCH_DIALOG_REPORT names a file that gets what each dialog showed.
// Without either, the dialogs close by themselves as if the user closed them.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/LauncherMain.h"
#include "platform/Shell/DialogScript.h"
#if CORLAUNCH_WITH_GTK
#include "platform/Shell/Gtk/GtkDialogPresenter.h"
#endif

namespace {

constexpr int kScriptFailure = 1;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  const std::string report = Environment("CORLAUNCH_DIALOG_REPORT");
  if (std::getenv("CORLAUNCH_DIALOG_SCRIPT") != nullptr) {
    std::vector<Platform::DialogScriptEntry> entries;
    std::string error;
    if (!Platform::ParseDialogScript(Environment("CORLAUNCH_DIALOG_SCRIPT"), &entries, &error)) {
      std::fprintf(stderr, "Corlaunch: CORLAUNCH_DIALOG_SCRIPT: %s\n", error.c_str());
      return kScriptFailure;
    }
    Platform::SetDialogDriver(Platform::MakeScriptedDialogDriver(std::move(entries), report));
  } else {
#if CORLAUNCH_WITH_GTK
    if (auto presenter = Platform::CreateGtkDialogPresenter(report)) {
      Platform::SetDialogPresenter(std::move(presenter));
      Platform::SetMessageBoxPresenter(Platform::CreateGtkMessageBoxPresenter(report));
    } else {
      std::fprintf(stderr, "Corlaunch: no display; the dialogs cannot be shown and close by themselves.\n");
    }
#else
    std::fprintf(stderr, "Corlaunch: built without GTK; the dialogs close by themselves.\n");
#endif
  }
  return Launcher::LauncherMain(arguments);
}
