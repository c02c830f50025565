#include "Application/Main/Menu/Bootup/Patch/Repository/PatchRepositoryWork.h"

#include <cstring>
#include <string>
#include <string_view>

#include "yorb/File/FileSystem.h"
#include "yorb/File/LocalFile.h"
#include "yorb/Misc/ErrorStack.h"

namespace Application::Main::Menu::Bootup::Patch::Repository {

using Component::Patch::PatchInstallContext;
using Yorb::File::LocalFile;
using Yorb::Misc::ErrorStack;

namespace {

constexpr const char kUpdateMarkerSuffix[] = ".updating";

std::vector<std::string_view> SplitPathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool IsAbsoluteText(std::string_view path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

bool WriteListBytes(const Utf8String& path, const char* bytes, std::size_t size) {
  LocalFile file;
  if (!file.Open(path, "wb")) return false;
  const auto length = static_cast<std::uint32_t>(size);
  const bool written = length == 0 || file.Write(bytes, length) == length;
  return file.Close() == 0 && written;
}

}  // namespace

PatchRepositoryWork::PatchRepositoryWork(const Utf8String& downloadFolder, const Utf8String& installFolder,
                                         const Utf8String& name, const char* listFileName,
                                         const char* versionFileName)
    : name_(name), downloadFolder_(downloadFolder), installFolder_(installFolder) {
  listFilePath_ = downloadFolder_;
  listFilePath_ += "/";
  listFilePath_ += listFileName;
  storePath_ = downloadFolder_;
  storePath_ += "/patch_store";
  versionFilePath_ = installFolder_;
  versionFilePath_ += "/";
  versionFilePath_ += versionFileName;
}

bool PatchRepositoryWork::ReadCurrentVersion() {
  LocalFile file;
  if (!file.Open(versionFilePath_, "rt")) {
    ErrorStack::Push(kErrorVersionFileOpen);
    return false;
  }
  currentVersion_.Clear();
  if (!file.ReadLineUtf8(currentVersion_)) currentVersion_.Clear();
  file.Close();
  if (currentVersion_.IsEmpty()) {
    ErrorStack::Push(kErrorVersionFileEmpty);
    return false;
  }
  return true;
}

bool PatchRepositoryWork::WriteDownloadedList() const {
  return PatchListText(installList_).WriteAll(listFilePath_);
}

// The bytes are those a text-mode "%s\n" per entry writes (CR LF line ends),
// gathered in one buffer filled in place: one write per line, or a string
// append per path and per line end, cost more than the bytes.
PatchListText::PatchListText(const std::vector<PatchInstallContext>& list) {
  std::size_t size = 0;
  for (const PatchInstallContext& entry : list) size += entry.path.GetByteLength() + 2;
  text_.resize(size);
  starts_.reserve(list.size() + 1);
  std::size_t at = 0;
  for (const PatchInstallContext& entry : list) {
    starts_.push_back(at);
    const std::size_t length = entry.path.GetByteLength();
    std::memcpy(text_.data() + at, entry.path.GetBuffer(), length);
    text_[at + length] = '\r';
    text_[at + length + 1] = '\n';
    at += length + 2;
  }
  starts_.push_back(at);
}

bool PatchListText::WriteAll(const Utf8String& listPath) const {
  return WriteListBytes(listPath, text_.data(), text_.size());
}

bool PatchListText::WriteRemaining(const Utf8String& listPath, std::uint32_t index) const {
  const std::size_t first = static_cast<std::size_t>(index) + 1;
  const std::size_t offset = first < starts_.size() ? starts_[first] : text_.size();
  return WriteListBytes(listPath, text_.data() + offset, text_.size() - offset);
}

bool WriteRemainingPatchList(const Utf8String& listPath, const std::vector<PatchInstallContext>& list,
                             std::uint32_t index) {
  return PatchListText(list).WriteRemaining(listPath, index);
}

bool IsPathInsideFolder(const Utf8String& path, const Utf8String& folder) {
  const std::string_view pathText(path.GetBuffer(), path.GetByteLength());
  const std::string_view folderText(folder.GetBuffer(), folder.GetByteLength());
  if (folderText.empty() || IsAbsoluteText(pathText) != IsAbsoluteText(folderText)) return false;
  const std::vector<std::string_view> pathParts = SplitPathParts(pathText);
  const std::vector<std::string_view> folderParts = SplitPathParts(folderText);
  for (std::string_view part : pathParts) {
    if (part == "." || part == "..") return false;
  }
  if (pathParts.size() <= folderParts.size()) return false;
  for (std::size_t i = 0; i < folderParts.size(); ++i) {
    if (pathParts[i] != folderParts[i]) return false;
  }
  return true;
}

bool DeleteInstalledPatchFiles(const std::vector<PatchInstallContext>& list, std::uint32_t index,
                               const std::vector<Utf8String>& allowedFolders) {
  bool all = true;
  for (std::size_t i = 0; i <= index && i < list.size(); ++i) {
    const Utf8String& path = list[i].path;
    bool allowed = false;
    for (const Utf8String& folder : allowedFolders) allowed = allowed || IsPathInsideFolder(path, folder);
    if (!allowed) {
      all = false;
      continue;
    }
    if (LocalFile::Exists(path) && !LocalFile::Remove(path, true, 0)) all = false;
  }
  return all;
}

Utf8String MakeUpdateMarkerPath(const Utf8String& versionPath) {
  Utf8String marker(versionPath);
  marker += kUpdateMarkerSuffix;
  return marker;
}

bool CreateUpdateMarker(const Utf8String& versionPath) {
  const Utf8String marker = MakeUpdateMarkerPath(versionPath);
  if (LocalFile::Exists(marker)) return false;
  LocalFile file;
  if (!file.Open(marker, "wb")) return false;
  return file.Close() == 0;
}

bool UpdateMarkerExists(const Utf8String& versionPath) {
  return LocalFile::Exists(MakeUpdateMarkerPath(versionPath));
}

MarkerRemoval RemoveUpdateMarker(const Utf8String& versionPath) {
  const Utf8String marker = MakeUpdateMarkerPath(versionPath);
  if (!LocalFile::Exists(marker)) return MarkerRemoval::kMissing;
  if (LocalFile::Remove(marker, false, 0) || !LocalFile::Exists(marker)) return MarkerRemoval::kRemoved;
  return MarkerRemoval::kStillThere;
}

bool WriteVersionFile(const Utf8String& versionPath, const Utf8String& version) {
  LocalFile file;
  if (!file.Open(versionPath, "wb")) {
    if (!Yorb::File::SetReadOnly(versionPath, false) || !file.Open(versionPath, "wb")) return false;
  }
  const std::uint32_t length = version.GetByteLength();
  const bool written = file.Write(version.GetBuffer(), length) == length;
  return file.Close() == 0 && written;
}

bool ReadPatchList(const Utf8String& listPath, std::vector<Utf8String>& entries) {
  LocalFile file;
  if (!file.Open(listPath, "rt")) return false;
  Utf8String line;
  while (file.ReadLineUtf8(line)) {
    std::string text(line.GetBuffer(), line.GetByteLength());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    entries.emplace_back(text);
  }
  return true;
}

}  // namespace Application::Main::Menu::Bootup::Patch::Repository
