#include "src/Vfx/Vek/Debug/PackageCatalogue.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "src/Vfx/Vek/Debug/CatalogueFileSystem.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

// Offsets of a line's fields from its number sign.
constexpr std::size_t kIdOffset = 7;
constexpr std::size_t kIdLength = 16;
constexpr std::size_t kTagOffset = 26;
constexpr std::size_t kPathOffset = 33;
// Where the search for the next line goes on, from a hit's start.
constexpr std::size_t kSearchAdvance = 23;

// Where the needle last occurs in the text; npos for none or an empty needle.
std::size_t LastOccurrence(std::string_view text, std::string_view needle) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  // Compared only where the first character matches (a library reverse
  // search compares at every position).
  for (std::size_t at = text.size() - needle.size() + 1; at-- > 0;) {
    if (text[at] == needle[0] && text.compare(at, needle.size(), needle) == 0) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::uint8_t KindIndexOfTag(std::uint32_t tag) {
  switch (tag) {
    case MakeTag("vins"):
      return 0;
    case MakeTag("leaf"):
      return 1;
    case MakeTag("veff"):
      return 2;
    case MakeTag("vmdl"):
      return 3;
    case MakeTag("vtex"):
      return 5;
    default:
      return 6;
  }
}

bool ParsePackageText(const char* data, std::size_t size, const std::string& rootDirectory,
                      const std::string& dataDirectory, const std::string& pathMarker,
                      std::vector<PackageLine>& lines, std::string* error) {
  // The text ends at its first zero byte.
  const std::string_view text(data, data != nullptr ? ::strnlen(data, size) : 0);
  const std::string_view marker(kPackageLineMarker);
  const std::string_view placeholderText(kPlatformPlaceholder);
  const std::string_view platformName(kPlatformName);
  auto fail = [&](std::size_t at, const char* why) {
    lines.clear();
    if (error != nullptr) *error = std::string(why) + " (line at byte " + std::to_string(at) + ")";
    return false;
  };
  const auto next = [&](std::size_t hit) {
    return hit + kSearchAdvance <= text.size() ? text.find(marker, hit + kSearchAdvance)
                                               : std::string_view::npos;
  };
  if (text.find(marker) == std::string_view::npos) {
    lines.clear();
    return true;
  }
  std::string prefix;
  if (!ResolvePrefix(rootDirectory, dataDirectory, prefix))
    return fail(0, "path leaves the root or is too long");
  // The lines already in the vector are written over, so their strings keep
  // their storage; whatever is left over goes at the end.
  std::size_t used = 0;
  std::string path;  // the line's path with the platform name and slashes
  for (std::size_t hit = text.find(marker); hit != std::string_view::npos; hit = next(hit)) {
    if (text.size() < hit + kPathOffset) return fail(hit, "line shorter than its layout");
    const std::size_t close = text.find('"', hit + kPathOffset);
    if (close == std::string_view::npos) return fail(hit, "path without closing quote");
    const std::string_view source = text.substr(hit + kPathOffset, close - (hit + kPathOffset));
    // A line break inside the path: the line ended before its closing quote.
    // Every byte is looked at without an early exit, so the test runs on whole
    // vectors instead of a branch per byte.
    bool broken = false;
    for (const char c : source) broken |= (c == '\r') | (c == '\n');
    if (broken) return fail(hit, "line shorter than its layout");
    // The platform name in place of the first placeholder, then slashes.
    const std::size_t placeholder = source.find(placeholderText);
    if (placeholder == std::string_view::npos) return fail(hit, "path without the platform placeholder");
    path.assign(source.substr(0, placeholder));
    path.append(platformName);
    path.append(source.substr(placeholder + placeholderText.size()));
    std::replace(path.begin(), path.end(), '\\', '/');
    std::size_t tailStart = LastOccurrence(path, pathMarker);
    if (tailStart == std::string::npos) {
      // Without the marker the whole path is the tail: it must be relative.
      if (IsAbsolutePath(path)) return fail(hit, "absolute path");
      tailStart = 0;
    }
    const std::string_view tail = std::string_view(path).substr(tailStart);
    if (!TailStaysInside(tail) || prefix.size() + tail.size() > kMaxResolvedPath) {
      return fail(hit, "path leaves the root or is too long");
    }
    PackageLine& line = used < lines.size() ? lines[used] : lines.emplace_back();
    ++used;
    char idText[kIdLength + 1] = {};
    std::memcpy(idText, text.data() + hit + kIdOffset, kIdLength);
    line.id = Common::ResourceId::FromText(idText);
    const auto byte = [&](std::size_t offset) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(text[hit + offset]));
    };
    line.kind = (byte(kTagOffset) << 24) | (byte(kTagOffset + 1) << 16) | (byte(kTagOffset + 2) << 8) |
                byte(kTagOffset + 3);
    line.path.reserve(prefix.size() + tail.size());
    line.path.assign(prefix);
    line.path.append(tail);
  }
  lines.resize(used);
  return true;
}

PackageEntry::PackageEntry(std::uint8_t category, IPackageHost* host, std::string path, std::uint32_t kind,
                           const Common::ResourceId& id)
    : id_(id), kind_(kind), host_(host), path_(std::move(path)), category_(category) {}

PackageEntry::~PackageEntry() {
  // The node reads the image: it goes first.
  node_.reset();
}

bool PackageEntry::Load() {
  const IFileSystem* files = host_ != nullptr ? host_->GetFileSystem() : nullptr;
  if (files == nullptr) return false;
  std::vector<char> bytes;
  if (!files->ReadFile(path_, kMaxEntryBytes, bytes, nullptr)) return false;
  node_.reset();
  image_ = std::move(bytes);
  image_.push_back('\0');
  const std::uint8_t kindIndex = KindIndexOfTag(kind_);
  if (kindIndex != 2 && kindIndex != 3 && kindIndex != 5) return false;
  IEntryNodeFactory* factory = host_->GetNodeFactory();
  if (factory == nullptr) return false;
  node_.reset(factory->MakeNode(kindIndex, image_));
  if (!node_) return false;
  node_->ProcessNow();
  return true;
}

Package::Package(std::uint8_t category, IPackageHost* host, std::string path)
    : host_(host), path_(std::move(path)), category_(category) {}

Package::~Package() {
  Unload();
}

bool Package::Parse() {
  if (parsed_) return true;
  const IFileSystem* files = host_ != nullptr ? host_->GetFileSystem() : nullptr;
  if (files == nullptr) {
    error_ = "no file system";
    return false;
  }
  std::vector<char> text;
  if (!files->ReadFile(path_, kMaxPackageBytes, text, &error_)) return false;
  if (!ParsePackageText(text.data(), text.size(), host_->GetRootDirectory(), host_->GetDataDirectory(),
                        host_->GetPathMarker(), lines_, &error_)) {
    error_ = path_ + ": " + error_;
    return false;
  }
  parsed_ = true;
  return true;
}

bool Package::Load() {
  if (loaded_) return true;
  if (!Parse()) return false;
  entries_.assign(lines_.size(), nullptr);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const PackageLine& line = lines_[i];
    PackageEntry* entry = host_->FindPackedResource(line.kind, line.id);
    if (entry == nullptr) entry = host_->CreateEntry(line.path, line.kind, line.id, false);
    if (entry != nullptr) entry->AddReference();
    entries_[i] = entry;
  }
  loaded_ = true;
  return true;
}

bool Package::Unload() {
  if (!loaded_) return true;
  for (std::size_t i = entries_.size(); i-- > 0;) {
    PackageEntry* entry = entries_[i];
    if (entry == nullptr) continue;
    entry->ReleaseReference();
    if (entry->references() == 0) host_->ReleaseEntry(entry);
  }
  entries_.clear();
  loaded_ = false;
  return true;
}

std::int32_t Package::LastEntryIndex() const {
  return lines_.empty() ? -1 : static_cast<std::int32_t>(lines_.size()) - 1;
}

PackageEntry* Package::LastEntry() const {
  return entries_.empty() ? nullptr : entries_.back();
}

IPlayableResource* Package::LastEntryResource() const {
  PackageEntry* entry = LastEntry();
  return entry != nullptr && entry->node() != nullptr ? entry->node()->GetResource() : nullptr;
}

PackageFolder::PackageFolder(std::uint8_t category, PackageFolder* parent, IPackageHost* host,
                             std::string path)
    : parent_(parent), host_(host), path_(std::move(path)), category_(category) {
  const IFileSystem* files = host_ != nullptr ? host_->GetFileSystem() : nullptr;
  if (files == nullptr) return;
  std::vector<std::string> names;
  if (files->ListFolders(path_, kListingCapacity, names) && !names.empty()) {
    const auto count = static_cast<std::uint32_t>(names.size());
    folderTotal_ = count;
    for (PackageFolder* up = parent_; up != nullptr; up = up->parent_) up->folderTotal_ += count;
    subfolders_.reserve(names.size());
    for (const std::string& name : names) {
      std::string child = path_ + "/" + name;
      // A cut path would name another folder: leave that one out.
      if (child.size() > kMaxFolderPath) {
        subfolders_.push_back(nullptr);
        continue;
      }
      subfolders_.push_back(std::make_unique<PackageFolder>(category_, this, host_, std::move(child)));
    }
  }
  if (files->ListFiles(path_, kPackageExtension, kListingCapacity, names) && !names.empty()) {
    packages_.reserve(names.size());
    for (const std::string& name : names) {
      std::string file = path_ + "/" + name;
      if (file.size() > kMaxFolderPath) continue;
      packages_.push_back(std::make_unique<Package>(category_, host_, std::move(file)));
    }
    const auto count = static_cast<std::uint32_t>(packages_.size());
    for (PackageFolder* up = parent_; up != nullptr; up = up->parent_) up->packageTotal_ += count;
  }
}

PackageFolder::~PackageFolder() {
  // Packages release their entries before the folders below go.
  packages_.clear();
  subfolders_.clear();
}

bool PackageFolder::LoadPackages(std::int32_t index) {
  if (index < 0) {
    for (auto& package : packages_) package->Load();
  } else if (static_cast<std::size_t>(index) < packages_.size()) {
    packages_[static_cast<std::size_t>(index)]->Load();
  }
  return true;
}

bool PackageFolder::UnloadPackages(std::int32_t index) {
  if (index < 0) {
    for (auto& package : packages_) package->Unload();
  } else if (static_cast<std::size_t>(index) < packages_.size()) {
    packages_[static_cast<std::size_t>(index)]->Unload();
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
