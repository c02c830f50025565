#include "src/Vfx/Vek/Debug/PackageCatalogue.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "src/Vfx/Vek/Debug/CatalogueFileSystem.h"
#include "src/Vfx/Vek/Debug/TextScan.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

// Offsets of a line's fields from its number sign.
constexpr std::size_t kIdOffset = 7;
constexpr std::size_t kIdLength = 16;
constexpr std::size_t kTagOffset = 26;
constexpr std::size_t kPathOffset = 33;
// Where the search for the next line goes on, from a hit's start.
constexpr std::size_t kSearchAdvance = 23;

// Room past a built path that the sixteen-byte copies may write over.
constexpr std::size_t kCopySlack = 16;
// Where the path starts in the window that begins at the next-line search.
constexpr unsigned kWindowPathAt = static_cast<unsigned>(kPathOffset - kSearchAdvance);
// Longest marker searched for in the window.
constexpr std::size_t kMaxWindowMarker = 16;

bool StartsAbsolute(std::string_view path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() >= 2 && path[1] == ':');
}

// Bits [from, to) of a 64-bit mask, to below 64; none when to <= from.
std::uint64_t BitRange(unsigned from, unsigned to) {
  return ((std::uint64_t{1} << to) - 1) & (~std::uint64_t{0} << from);
}

// Whether the marker can be looked for in a line's text as it stands rather
// than in the built path: it then can meet neither the placeholder nor the
// platform name put in its place, and only its slashes need to match the
// text's backslashes as well.
bool MarkerFitsText(std::string_view marker) {
  if (marker.empty() || marker.size() > kMaxWindowMarker) return false;
  const std::string_view platformName(kPlatformName);
  for (const char c : marker) {
    if (c == '\\' || c == '*' || platformName.find(c) != std::string_view::npos) return false;
  }
  return true;
}

// Whether the marker's middle (all but its ends) is at p + 1, a backslash of
// the text standing for a slash.
bool MarkerMiddleMatches(const char* p, std::string_view marker) {
  for (std::size_t k = 1; k + 1 < marker.size(); ++k) {
    const char c = p[k] == '\\' ? '/' : p[k];
    if (c != marker[k]) return false;
  }
  return true;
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
  // The text ends at its first zero byte; nothing past it is read.
  const char* const begin = data;
  const char* const end = data != nullptr ? data + ::strnlen(data, size) : nullptr;
  const std::string_view marker(kPackageLineMarker);
  const std::string_view placeholderText(kPlatformPlaceholder);
  const std::string_view platformName(kPlatformName);
  const std::string_view pathMarkerText(pathMarker);
  auto fail = [&](const char* hit, const char* why) {
    lines.clear();
    if (error != nullptr) *error = std::string(why) + " (line at byte " + std::to_string(hit - begin) + ")";
    return false;
  };
  const char* hit = FindFirst(begin, end, end, marker);
  if (hit == nullptr) {
    lines.clear();
    return true;
  }
  std::string prefix;
  if (!ResolvePrefix(rootDirectory, dataDirectory, prefix))
    return fail(begin, "path leaves the root or is too long");
  // Most lines are read from the bits of one 64-byte window starting where
  // the search for the next line starts: one pass over the window finds the
  // closing quote, line breaks, the placeholder, the marker and the next
  // number sign. A line that does not fit, or a marker that could meet the
  // platform name, takes the general way below.
  const bool markerInWindow = MarkerFitsText(pathMarkerText);
  const char markerFirst = markerInWindow ? pathMarkerText.front() : '\0';
  const char markerLast = markerInWindow ? pathMarkerText.back() : '\0';
  const std::size_t markerSize = pathMarkerText.size();
  // The marker padded to sixteen bytes for comparing in one go.
  char markerLane[16] = {};
  if (markerInWindow) std::memcpy(markerLane, pathMarkerText.data(), markerSize);
  // The lines already in the vector are written over, so their strings keep
  // their storage; whatever is left over goes at the end.
  std::size_t used = 0;
  const auto nextLine = [&]() -> PackageLine& {
    PackageLine& line = used < lines.size() ? lines[used] : lines.emplace_back();
    ++used;
    return line;
  };
  const auto setIdAndKind = [](PackageLine& line, const char* at) {
    // The id is the sixteen bytes as they stand: none is zero, since the text
    // ends at its first zero and the whole layout lies before that.
    line.id = Common::ResourceId{};
    std::memcpy(line.id.words, at + kIdOffset, kIdLength);
    const auto byte = [&](std::size_t offset) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(at[offset]));
    };
    line.kind = (byte(kTagOffset) << 24) | (byte(kTagOffset + 1) << 16) | (byte(kTagOffset + 2) << 8) |
                byte(kTagOffset + 3);
  };
  // The line's path with the platform name and slashes, for the general way;
  // grown only for a longer path than any before.
  std::vector<char> built;
  while (hit != nullptr) {
    if (end - hit < static_cast<std::ptrdiff_t>(kPathOffset))
      return fail(hit, "line shorter than its layout");
    const char* const window = hit + kSearchAdvance;
    if (static_cast<std::size_t>(end - window) >= kWindowBytes && (markerInWindow || markerSize == 0)) {
      const WindowBits bits = ScanWindow(window, markerFirst, markerLast);
      const std::uint64_t quotes = bits.quotes & (~std::uint64_t{0} << kWindowPathAt);
      if (quotes != 0) {
        const auto close = static_cast<unsigned>(__builtin_ctzll(quotes));
        // A line break inside the path: the line ended before its closing quote.
        if ((bits.breaks & BitRange(kWindowPathAt, close)) != 0)
          return fail(hit, "line shorter than its layout");
        const std::uint64_t placeholders = bits.dots & (bits.stars >> 1) & (bits.dots >> 2) &
                                           BitRange(kWindowPathAt, close >= 2 ? close - 2 : 0);
        if (placeholders == 0) return fail(hit, "path without the platform placeholder");
        const auto placeholder = static_cast<unsigned>(__builtin_ctzll(placeholders));
        // The last occurrence of the marker; it cannot overlap the placeholder.
        unsigned tailAt = kWindowPathAt;
        bool marked = false;
        if (markerSize != 0 && close >= kWindowPathAt + markerSize) {
          std::uint64_t starts = bits.first & (bits.last >> (markerSize - 1)) &
                                 BitRange(kWindowPathAt, close - static_cast<unsigned>(markerSize) + 1);
          while (starts != 0) {
            const auto at = static_cast<unsigned>(63 - __builtin_clzll(starts));
            const bool matches = static_cast<std::size_t>(end - (window + at)) >= sizeof markerLane
                                     ? MatchesWithSlashes(window + at, markerLane, markerSize)
                                     : MarkerMiddleMatches(window + at, pathMarkerText);
            if (matches) {
              tailAt = at;
              marked = true;
              break;
            }
            starts &= ~(std::uint64_t{1} << at);
          }
        }
        // Without the marker the whole path is the tail: it must be relative.
        if (!marked && StartsAbsolute(std::string_view(window + kWindowPathAt, close - kWindowPathAt)))
          return fail(hit, "absolute path");
        const bool named = tailAt <= placeholder;  // the tail holds the platform name
        const std::size_t tailSize =
            close - tailAt + (named ? platformName.size() - placeholderText.size() : 0);
        if (prefix.size() + tailSize > kMaxResolvedPath)
          return fail(hit, "path leaves the root or is too long");
        PackageLine& line = nextLine();
        setIdAndKind(line, hit);
        line.path.resize(prefix.size() + tailSize);
        char* out = line.path.data();
        std::memcpy(out, prefix.data(), prefix.size());
        out += prefix.size();
        if (named) {
          CopyWithSlashesExact(out, window + tailAt, placeholder - tailAt);
          out += placeholder - tailAt;
          std::memcpy(out, platformName.data(), platformName.size());
          out += platformName.size();
          const unsigned rest = placeholder + static_cast<unsigned>(placeholderText.size());
          CopyWithSlashesExact(out, window + rest, close - rest);
        } else {
          CopyWithSlashesExact(out, window + tailAt, close - tailAt);
        }
        // Most tails hold neither a drive letter nor two dots in a row; the
        // full part-by-part test runs only on those that do.
        const std::string_view tail = std::string_view(line.path).substr(prefix.size());
        const bool doubleDot = (bits.dots & (bits.dots >> 1) & BitRange(tailAt, close - 1)) != 0;
        if ((doubleDot || (tail.size() >= 2 && tail[1] == ':')) && !TailStaysInside(tail))
          return fail(hit, "path leaves the root or is too long");
        // The next line: the first number sign of the window that starts
        // the marker, else the search goes on past the window.
        const char* next = nullptr;
        for (std::uint64_t hashes = bits.hashes; hashes != 0 && next == nullptr; hashes &= hashes - 1) {
          const char* at = window + __builtin_ctzll(hashes);
          if (static_cast<std::size_t>(end - at) >= marker.size() &&
              std::memcmp(at, marker.data(), marker.size()) == 0)
            next = at;
        }
        hit = next != nullptr ? next : FindFirst(window + kWindowBytes, end, end, marker);
        continue;
      }
    }
    const char* const source = hit + kPathOffset;
    bool broken = false;
    const char* const close = FindQuote(source, end, broken);
    if (close == nullptr) return fail(hit, "path without closing quote");
    if (broken) return fail(hit, "line shorter than its layout");
    // The platform name in place of the first placeholder, then slashes.
    const char* const placeholder = FindFirst(source, close, end, placeholderText);
    if (placeholder == nullptr) return fail(hit, "path without the platform placeholder");
    const auto head = static_cast<std::size_t>(placeholder - source);
    const char* const rest = placeholder + placeholderText.size();
    const auto restSize = static_cast<std::size_t>(close - rest);
    const std::size_t pathSize = head + platformName.size() + restSize;
    if (built.size() < pathSize + kCopySlack) built.resize(pathSize + kCopySlack);
    char* const path = built.data();
    CopyWithSlashes(path, source, head, end);
    std::memcpy(path + head, platformName.data(), platformName.size());
    CopyWithSlashes(path + head + platformName.size(), rest, restSize, end);
    const char* tail = FindLast(path, path + pathSize, pathMarkerText);
    if (tail == nullptr) {
      if (StartsAbsolute(std::string_view(path, pathSize))) return fail(hit, "absolute path");
      tail = path;
    }
    const std::string_view tailText(tail, static_cast<std::size_t>(path + pathSize - tail));
    const bool mayLeave =
        (tailText.size() >= 2 && tailText[1] == ':') ||
        FindFirst(tailText.data(), tailText.data() + tailText.size(), path + built.size(), "..") != nullptr;
    if ((mayLeave && !TailStaysInside(tailText)) || prefix.size() + tailText.size() > kMaxResolvedPath) {
      return fail(hit, "path leaves the root or is too long");
    }
    PackageLine& line = nextLine();
    setIdAndKind(line, hit);
    line.path.resize(prefix.size() + tailText.size());
    std::memcpy(line.path.data(), prefix.data(), prefix.size());
    std::memcpy(line.path.data() + prefix.size(), tailText.data(), tailText.size());
    hit = FindFirst(hit + kSearchAdvance, end, end, marker);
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
