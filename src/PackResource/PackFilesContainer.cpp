#include "src/PackResource/PackFilesContainer.h"

#include <algorithm>

#include "yorb/File/LocalFile.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

namespace {

bool IsAbsolute(const std::string& path) {
  const std::size_t colon = path.find(':');
  if (colon != std::string::npos && colon < 4) return true;
  for (std::size_t i = 0; i < 2 && i < path.size(); ++i) {
    if (path[i] == '/' || path[i] == '\\') return true;
  }
  return false;
}

bool FileExists(const std::string& path) {
  return Yorb::File::LocalFile::Exists(Yorb::Misc::Utf8String(path));
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

PackFilesContainer::PackFilesContainer(PackFileParam& param) : param_(param) {
  packs_.reserve(kReservedPacks);
  roots_.reserve(kReservedRoots);
}

PackFilesContainer::~PackFilesContainer() {
  RemoveAll();
}

bool PackFilesContainer::AddSearchRoot(const std::string& path) {
  if (path.empty()) return false;
  std::string root = path;
  if (root.back() != '/' && root.back() != '\\') root += '/';
  // Roots are told apart without regard to letter case, but kept as given:
  // on this platform's file systems the case of a path matters.
  const std::string key = LowerAscii(root);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (std::none_of(roots_.begin(), roots_.end(),
                   [&](const std::string& r) { return LowerAscii(r) == key; })) {
    roots_.push_back(root);
  }
  longestRoot_ = std::max(longestRoot_, root.size());
  return true;
}

std::vector<std::string> PackFilesContainer::GetSearchRoots() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return roots_;
}

bool PackFilesContainer::ResolvePath(const std::string& path, std::string& full) const {
  if (IsAbsolute(path)) {
    full = path;
    return true;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& root : roots_) {
    std::string candidate;
    candidate.reserve(longestRoot_ + path.size() + 1);
    candidate.append(root).append(path);
    if (FileExists(candidate)) {
      full = std::move(candidate);
      return true;
    }
  }
  return false;
}

PackFileInfo* PackFilesContainer::FindByName(const std::string& name) {
  const std::int32_t checksum = NameChecksum(name);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& pack : packs_) {
    if (pack && pack->checksum == checksum && pack->name == name) return pack.get();
  }
  return nullptr;
}

PackFileInfo* PackFilesContainer::Find(const std::string& name, const std::string& parentId,
                                       std::uint32_t type) {
  const std::int32_t checksum = NameChecksum(name);
  const PackId id = MakePackId(parentId);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& pack : packs_) {
    if (pack && pack->checksum == checksum && pack->name == name && pack->parentId == id &&
        pack->type == type) {
      return pack.get();
    }
  }
  return nullptr;
}

PackFileInfo* PackFilesContainer::AddPack(const std::string& name, const std::string& parentId,
                                          std::uint32_t type) {
  auto pack = std::make_unique<PackFileInfo>();
  pack->name = name;
  pack->parentId = MakePackId(parentId);
  pack->type = type;
  pack->checksum = NameChecksum(name);
  PackFileInfo* added = pack.get();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto place = std::find(packs_.begin(), packs_.end(), nullptr);
    if (place != packs_.end()) {
      pack->index = static_cast<std::size_t>(place - packs_.begin());
      *place = std::move(pack);
    } else {
      pack->index = packs_.size();
      packs_.push_back(std::move(pack));
    }
  }
  param_.NotifyListeners([&](PackResourceListener& l) { l.OnPackAdded(*added); });
  return added;
}

void PackFilesContainer::Remove(PackFileInfo* pack) {
  if (!pack) return;
  param_.NotifyListeners([&](PackResourceListener& l) { l.OnPackRemoved(*pack); });
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& place : packs_) {
    if (place.get() != pack) continue;
    if (IPackSceneGraph* graph = param_.GetGraph()) {
      for (auto& file : pack->files) {
        for (PackNode* node : file.bound) graph->ReleaseReference(node);
      }
    }
    place.reset();
  }
}

void PackFilesContainer::RemoveAll() {
  for (PackFileInfo* pack : GetPacks()) Remove(pack);
}

std::size_t PackFilesContainer::GetPackCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(packs_.begin(), packs_.end(), [](const auto& p) { return !!p; }));
}

std::vector<PackFileInfo*> PackFilesContainer::GetPacks() const {
  std::vector<PackFileInfo*> out;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& pack : packs_) {
    if (pack) out.push_back(pack.get());
  }
  return out;
}

PackNode* PackFilesContainer::GetParentNode(PackFileInfo& pack) {
  IPackSceneGraph* graph = param_.GetGraph();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!pack.parentNode && graph)
    pack.parentNode = graph->FindNode(graph->GetRoot(), pack.parentId, pack.type);
  return pack.parentNode;
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
