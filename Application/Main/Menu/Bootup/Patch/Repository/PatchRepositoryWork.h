#pragma once

// One patchable part of the installation (the boot component or the game) as
// the patch phase sees it: its name on the patch server, its installed
// version, the last version check's answer, the patch files downloaded for it
// and the records of its progress on disk. The records keep an interrupted
// update recognisable and resumable: the version file names the version
// actually installed, the list file the downloaded patch files not yet
// installed, and the update marker beside the version file exists while an
// installation is under way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Patch/PatchContext.h"
#include "Component/source/Patch/PatchDownload.h"
#include "Component/source/Patch/VersionCheck.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Menu::Bootup::Patch::Repository {

using Yorb::Misc::Utf8String;

// The answer of a version check as the repository keeps it.
using PatchVersionInfo = Component::Patch::VersionCheckResult;

inline constexpr std::int32_t kSchemePeerToPeer = 0;
inline constexpr std::int32_t kSchemeHttp = 1;

// Codes the repository pushes.
inline constexpr std::int32_t kErrorVersionFileOpen = 40001;
inline constexpr std::int32_t kErrorVersionFileEmpty = 40002;

class PatchRepositoryWork {
 public:
  // The configuration's downloads folder and install path ("platform_install_path");
  // no file is touched.
  PatchRepositoryWork(const Utf8String& downloadFolder, const Utf8String& installFolder,
                      const Utf8String& name, const char* listFileName, const char* versionFileName);

  const Utf8String& GetName() const { return name_; }
  const Utf8String& GetCurrentVersion() const { return currentVersion_; }
  PatchVersionInfo& GetVersionInfo() { return versionInfo_; }
  const PatchVersionInfo& GetVersionInfo() const { return versionInfo_; }
  std::vector<Component::Patch::PatchInstallContext>& GetInstallList() { return installList_; }
  const std::vector<Component::Patch::PatchInstallContext>& GetInstallList() const { return installList_; }
  const Utf8String& GetDownloadDirectory() const { return downloadFolder_; }
  const Utf8String& GetInstallDirectory() const { return installFolder_; }
  const Utf8String& GetListFilePath() const { return listFilePath_; }
  const Utf8String& GetStorePath() const { return storePath_; }
  const Utf8String& GetVersionFilePath() const { return versionFilePath_; }

  // The first line of the version file, its line end kept; 40001 when it
  // cannot be opened, 40002 when it is empty.
  bool ReadCurrentVersion();
  // The list file: one line per entry of the install list.
  bool WriteDownloadedList() const;

  // Written only on the main thread (the workers' reports reach it through
  // the control's queue).
  Component::Patch::PatchDownloadStatus downloadStatus = Component::Patch::PatchDownloadStatus::kStarting;
  std::int32_t currentDownloadIndex = -1;
  std::int32_t currentInstallIndex = -1;

 private:
  Utf8String name_;
  Utf8String currentVersion_;
  PatchVersionInfo versionInfo_;
  std::vector<Component::Patch::PatchInstallContext> installList_;
  Utf8String downloadFolder_;
  Utf8String installFolder_;
  Utf8String listFilePath_;
  Utf8String storePath_;
  Utf8String versionFilePath_;
};

// The list file's text for one install list, made once. After each
// installed file the list file is rewritten with the entries after it, a
// suffix of this text, so a rewrite costs the write of its bytes alone.
class PatchListText {
 public:
  PatchListText() = default;
  explicit PatchListText(const std::vector<Component::Patch::PatchInstallContext>& list);

  // The list file with every entry.
  bool WriteAll(const Utf8String& listPath) const;
  // The list file with the entries after `index` (none when it is the last).
  bool WriteRemaining(const Utf8String& listPath, std::uint32_t index) const;

 private:
  std::string text_;
  // Where each entry's line starts, and the end of the text last.
  std::vector<std::size_t> starts_;
};

// Rewrites the list file with the entries after `index` (none when it is the
// last), making the list's text for this one write.
bool WriteRemainingPatchList(const Utf8String& listPath,
                             const std::vector<Component::Patch::PatchInstallContext>& list,
                             std::uint32_t index);
// Deletes the files of entries 0 ... index that exist, clearing their
// read-only attribute first; the loop goes on past a failure. Only a path
// inside one of the allowed folders is deleted: the paths come from the
// network, and one outside fails the answer and is left alone.
bool DeleteInstalledPatchFiles(const std::vector<Component::Patch::PatchInstallContext>& list,
                               std::uint32_t index, const std::vector<Utf8String>& allowedFolders);
// Whether `path` names something strictly inside `folder`: either separator,
// no "." or ".." part, the folder's parts as its first parts.
bool IsPathInsideFolder(const Utf8String& path, const Utf8String& folder);

Utf8String MakeUpdateMarkerPath(const Utf8String& versionPath);
// True when this call created the marker; false when it existed or cannot be
// made (the caller then accepts an existing one: the installation resumes).
bool CreateUpdateMarker(const Utf8String& versionPath);
bool UpdateMarkerExists(const Utf8String& versionPath);

enum class MarkerRemoval { kRemoved, kMissing, kStillThere };
// One try: the caller tries again on a later tick rather than waiting here.
MarkerRemoval RemoveUpdateMarker(const Utf8String& versionPath);
inline constexpr int kMarkerRemovalTries = 10;

// The version text's bytes, no line end; a read-only file is made writable
// first.
bool WriteVersionFile(const Utf8String& versionPath, const Utf8String& version);

// The list file's entries, line ends removed (tools and tests; the control
// only writes it). False when the file cannot be opened.
bool ReadPatchList(const Utf8String& listPath, std::vector<Utf8String>& entries);

}  // namespace Application::Main::Menu::Bootup::Patch::Repository
