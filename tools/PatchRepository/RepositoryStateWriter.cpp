#include "tools/PatchRepository/RepositoryStateWriter.h"

#include "Application/Main/Menu/Bootup/Patch/Repository/PatchRepositoryWork.h"
#include "yorb/File/LocalDir.h"
#include "yorb/File/LocalFile.h"

namespace Tools::PatchRepository {

using Application::Main::Menu::Bootup::Patch::Repository::PatchRepositoryWork;
using Yorb::Misc::Utf8String;

bool WriteRepositoryState(const RepositoryState& state) {
  PatchRepositoryWork repository(
      Utf8String(state.downloadFolder.c_str()), Utf8String(state.installFolder.c_str()),
      Utf8String(state.game ? "gorva/win32/latest/game" : "gorva/win32/latest/boot"),
      state.game ? "downloaded_game_patch.list" : "downloaded_boot_patch.list",
      state.game ? "game.ver" : "boot.ver");
  if (!Yorb::File::LocalDir::Create(repository.GetStorePath()) ||
      !Yorb::File::LocalDir::Create(repository.GetInstallDirectory())) {
    return false;
  }
  for (const std::string& name : state.pendingFiles) {
    Component::Patch::PatchInstallContext entry;
    entry.path = repository.GetStorePath();
    entry.path += "/";
    entry.path += name.c_str();
    Yorb::File::LocalFile file;
    if (!file.Open(entry.path, "wb")) return false;
    file.Close();
    repository.GetInstallList().push_back(entry);
  }
  if (!Application::Main::Menu::Bootup::Patch::Repository::WriteVersionFile(
          repository.GetVersionFilePath(), Utf8String(state.version.c_str())) ||
      !repository.WriteDownloadedList()) {
    return false;
  }
  if (state.interrupted) {
    Application::Main::Menu::Bootup::Patch::Repository::CreateUpdateMarker(repository.GetVersionFilePath());
    return Application::Main::Menu::Bootup::Patch::Repository::UpdateMarkerExists(
        repository.GetVersionFilePath());
  }
  return true;
}

}  // namespace Tools::PatchRepository
