// Corlaunch: the launcher of the benchmark. Its dialogs and message boxes
// show on the screen (GTK) when there is a display; a written script answers them instead when
// CORLAUNCH_DIALOG_SCRIPT is set (see platform/Shell/DialogScript.h), and
// CORLAUNCH_DIALOG_REPORT names a file that gets what each dialog showed.
// A pass started by the benchmark program ("return") uses
// CORLAUNCH_RETURN_DIALOG_SCRIPT instead when that is set, so a scripted
// run can go round once and then stop.
// Without either, the dialogs close by themselves as if the user closed them.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/LauncherIds.h"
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
  const bool returning = arguments.size() >= 2 && arguments[1] == Launcher::kReturnArgument;
  const char* scriptVariable = returning && std::getenv("CORLAUNCH_RETURN_DIALOG_SCRIPT") != nullptr
                                   ? "CORLAUNCH_RETURN_DIALOG_SCRIPT"
                                   : "CORLAUNCH_DIALOG_SCRIPT";
  if (std::getenv(scriptVariable) != nullptr) {
    std::vector<Platform::DialogScriptEntry> entries;
    std::string error;
    if (!Platform::ParseDialogScript(Environment(scriptVariable), &entries, &error)) {
      std::fprintf(stderr, "Corlaunch: %s: %s\n", scriptVariable, error.c_str());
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
