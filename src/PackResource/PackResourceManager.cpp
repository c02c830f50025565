#include "src/PackResource/PackResourceManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <thread>

#include "src/PackResource/ReadPackFilesCSV.h"
#include "yorb/File/LocalFile.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

namespace {
std::atomic<PackResourceManager*> instance{nullptr};
constexpr char kListExtension[] = "pkl";
constexpr char kUnnamedPrefix[] = "@:";
constexpr std::size_t kUnnamedTailLimit = 31;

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
}  // namespace

struct PackResourceManager::ReadingItem {
  RequestItem* request = nullptr;
  const FileInfo* file = nullptr;
  std::string path;
  PackNode* parent = nullptr;
  IAsyncFileSystem::Request* handle = nullptr;
  std::vector<std::uint8_t> bytes;
  bool done = false;
};

struct PackResourceManager::RequestItem {
  std::int32_t serial = 0;
  PackFileInfo* pack = nullptr;
  PackNode* parent = nullptr;
  std::vector<PackNode*> nodes;  // each holds a reference
  std::int32_t inFlight = 0;
};

PackResourceManager::PackResourceManager(IPackSceneGraph* graph, IAsyncFileSystem* files)
    : graph_(graph), files_(files) {
  PackResourceManager* expected = nullptr;
  instance.compare_exchange_strong(expected, this);
}

PackResourceManager::~PackResourceManager() {
  Clear();
  PackResourceManager* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

PackResourceManager* PackResourceManager::GetInstance() {
  return instance.load();
}

template <typename Notify>
void PackResourceManager::NotifyListeners(Notify notify) {
  std::lock_guard<std::mutex> lock(listenerMutex_);
  for (auto* listener : listeners_) {
    if (listener) notify(*listener);
  }
}

void PackResourceManager::AddListener(PackResourceListener* listener) {
  std::lock_guard<std::mutex> lock(listenerMutex_);
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void PackResourceManager::RemoveListener(PackResourceListener* listener) {
  std::lock_guard<std::mutex> lock(listenerMutex_);
  std::replace(listeners_.begin(), listeners_.end(), listener, static_cast<PackResourceListener*>(nullptr));
}

bool PackResourceManager::AddSearchRoot(const std::string& path) {
  if (path.empty()) return false;
  std::string root = path;
  if (root.back() != '/' && root.back() != '\\') root += '/';
  // Roots are told apart without regard to letter case, but kept as given:
  // on this platform's file systems the case of a path matters.
  auto lower = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::string key = lower(root);
  if (std::none_of(roots_.begin(), roots_.end(), [&](const std::string& r) { return lower(r) == key; })) {
    roots_.push_back(root);
  }
  longestRoot_ = std::max(longestRoot_, root.size());
  return true;
}

bool PackResourceManager::ResolvePath(const std::string& path, std::string& full) const {
  if (IsAbsolute(path)) {
    full = path;
    return true;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& root : roots_) {
    const std::string candidate = root + path;
    if (FileExists(candidate)) {
      full = candidate;
      return true;
    }
  }
  return false;
}

PackFileInfo* PackResourceManager::FindByName(const std::string& name) {
  const std::int32_t checksum = NameChecksum(name);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& pack : packs_) {
    if (pack && pack->checksum == checksum && pack->name == name) return pack.get();
  }
  return nullptr;
}

PackFileInfo* PackResourceManager::Find(const std::string& name, const std::string& parentId,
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

PackFileInfo* PackResourceManager::AddPack(const std::string& name, const std::string& parentId,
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
      *place = std::move(pack);
    } else {
      packs_.push_back(std::move(pack));
    }
  }
  NotifyListeners([&](PackResourceListener& l) { l.OnPackAdded(*added); });
  return added;
}

void PackResourceManager::RemovePack(PackFileInfo* pack) {
  if (!pack) return;
  NotifyListeners([&](PackResourceListener& l) { l.OnPackRemoved(*pack); });
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto& place : packs_) {
    if (place.get() != pack) continue;
    if (graph_) {
      for (auto& file : pack->files) {
        for (PackNode* node : file.bound) graph_->ReleaseReference(node);
      }
    }
    place.reset();
  }
}

std::size_t PackResourceManager::GetPackCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(packs_.begin(), packs_.end(), [](const auto& p) { return !!p; }));
}

std::size_t PackResourceManager::GetRequestCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(requests_.begin(), requests_.end(), [](const auto& r) { return !!r; }));
}

PackNode* PackResourceManager::ParentNodeOf(PackFileInfo& pack) {
  if (!pack.parentNode && graph_) {
    pack.parentNode = graph_->FindNode(graph_->GetRoot(), pack.parentId, pack.type);
  }
  return pack.parentNode;
}

bool PackResourceManager::Request(const char* name, PackNode* parent) {
  PackFileInfo* pack = name ? FindByName(name) : nullptr;
  if (!pack) return false;
  if (!AddRequest(*pack, parent)) return false;
  NotifyListeners([&](PackResourceListener& l) { l.OnRequest(name, parent); });
  return true;
}

PackResourceManager::RequestItem* PackResourceManager::AddRequest(PackFileInfo& pack, PackNode* parent) {
  auto request = std::make_unique<RequestItem>();
  request->pack = &pack;
  request->parent = parent ? parent : ParentNodeOf(pack);
  RequestItem* item = request.get();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    request->serial = serial_++;
    auto place = std::find(requests_.begin(), requests_.end(), nullptr);
    if (place != requests_.end()) {
      *place = std::move(request);
    } else {
      requests_.push_back(std::move(request));
    }
  }
  StartRequest(*item);
  return item;
}

void PackResourceManager::StartRequest(RequestItem& request) {
  for (const FileInfo& file : request.pack->files) {
    std::string full;
    if (!ResolvePath(file.path, full)) continue;
    PackNode* parent = file.parent      ? file.parent
                       : request.parent ? request.parent
                                        : ParentNodeOf(*request.pack);
    if (graph_) {
      if (PackNode* existing = graph_->FindNode(parent ? parent : graph_->GetRoot(), file.id, file.type)) {
        graph_->AddReference(existing);
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        request.nodes.push_back(existing);
        continue;
      }
    }
    if (!files_) continue;
    std::int32_t key = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      auto item = std::make_unique<ReadingItem>();
      item->request = &request;
      item->file = &file;
      item->path = full;
      item->parent = parent;
      key = nextKey_++;
      reading_.emplace(key, std::move(item));
      ++request.inFlight;
    }
    IAsyncFileSystem::Request* handle = files_->Read(full.c_str(), true, key, &OnBuffer, &OnComplete);
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto found = reading_.find(key);
    if (found != reading_.end()) {
      found->second->handle = handle;
    } else if (handle) {
      files_->Release(handle);  // the read finished before its handle came back
    }
    if (!handle && found != reading_.end()) Finish(key, nullptr);
  }
}

std::uint8_t* PackResourceManager::OnBuffer(std::int32_t user, IAsyncFileSystem::Request*,
                                            std::int32_t size) {
  PackResourceManager* self = GetInstance();
  if (!self || size <= 0) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(self->mutex_);
  const auto found = self->reading_.find(user);
  if (found == self->reading_.end()) return nullptr;
  found->second->bytes.assign(static_cast<std::size_t>(size), 0);
  return found->second->bytes.data();
}

void PackResourceManager::OnComplete(std::int32_t user, IAsyncFileSystem::Request*, std::uint8_t* data,
                                     std::int32_t size) {
  PackResourceManager* self = GetInstance();
  if (!self) return;
  std::lock_guard<std::recursive_mutex> lock(self->mutex_);
  const auto found = self->reading_.find(user);
  if (found == self->reading_.end() || found->second->done) return;
  ReadingItem& item = *found->second;
  PackNode* node = nullptr;
  // Only the bytes of the buffer this item handed out are used.
  const bool whole =
      data && data == item.bytes.data() && size > 0 && static_cast<std::size_t>(size) <= item.bytes.size();
  if (whole && self->graph_) {
    PackNode* parent = item.parent ? item.parent : self->graph_->GetRoot();
    node = self->graph_->FindNode(parent, item.file->id, item.file->type);
    if (node) {
      self->graph_->AddReference(node);
    } else {
      PackId id = item.file->id;
      id[15] = 0;
      node = self->graph_->CreateNode(parent, id, item.file->type, item.bytes.data(),
                                      static_cast<std::size_t>(size));
    }
  }
  self->Finish(user, node);
}

void PackResourceManager::Finish(std::int32_t key, PackNode* node) {
  const auto found = reading_.find(key);
  if (found == reading_.end()) return;
  std::unique_ptr<ReadingItem> item = std::move(found->second);
  reading_.erase(found);
  item->done = true;
  if (item->handle && files_) files_->Release(item->handle);
  RequestItem& request = *item->request;
  if (node) request.nodes.push_back(node);
  NotifyListeners([&](PackResourceListener& l) { l.OnNodeLoaded(node); });
  if (--request.inFlight == 0) {
    NotifyListeners([&](PackResourceListener& l) { l.OnRequestComplete(*request.pack); });
  }
}

void PackResourceManager::DeleteRequest(std::unique_ptr<RequestItem> request) {
  if (!request) return;
  std::vector<IAsyncFileSystem::Request*> cancelled;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto it = reading_.begin(); it != reading_.end();) {
      if (it->second->request == request.get()) {
        if (it->second->handle) cancelled.push_back(it->second->handle);
        it = reading_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: a cancel may wait for a completion that needs it.
  for (auto* handle : cancelled) {
    files_->Cancel(handle);
    files_->Release(handle);
  }
  for (PackNode* node : request->nodes) {
    NotifyListeners([&](PackResourceListener& l) { l.OnNodeReleased(node); });
    if (graph_) {
      graph_->Unload(node);
      graph_->ReleaseReference(node);
    }
  }
}

bool PackResourceManager::IsReady(const char* name, PackNode* parent) {
  (void)parent;
  PackFileInfo* pack = name ? FindByName(name) : nullptr;
  if (!pack) return true;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& request : requests_) {
    if (request && request->pack == pack) return request->inFlight == 0;
  }
  return false;
}

void PackResourceManager::Release(const char* name, PackNode* parent) {
  PackFileInfo* pack = name ? FindByName(name) : nullptr;
  if (!pack) return;
  std::unique_ptr<RequestItem> request;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& place : requests_) {
      if (place && place->pack == pack) {
        request = std::move(place);
        break;
      }
    }
  }
  DeleteRequest(std::move(request));
  NotifyListeners([&](PackResourceListener& l) { l.OnRelease(name, parent); });
}

void PackResourceManager::DeleteRequestsOf(const PackFileInfo* pack) {
  std::vector<std::unique_ptr<RequestItem>> gone;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& place : requests_) {
      if (place && (!pack || place->pack == pack)) gone.push_back(std::move(place));
    }
  }
  for (auto& request : gone) DeleteRequest(std::move(request));
}

void PackResourceManager::Clear() {
  DeleteRequestsOf(nullptr);
  std::vector<PackFileInfo*> packs;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& pack : packs_) {
      if (pack) packs.push_back(pack.get());
    }
  }
  for (auto* pack : packs) RemovePack(pack);
  NotifyListeners([](PackResourceListener& l) { l.OnClear(); });
}

bool PackResourceManager::LoadPackList(const std::string& path, PackNode* parent, bool requestAll,
                                       bool deduplicate) {
  if (!FileExists(path)) return false;
  const std::size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  if (extension.empty() || std::strncmp(extension.c_str(), kListExtension, extension.size()) != 0)
    return false;
  ReadPackFilesCSV reader(deduplicate, graph_);
  if (!reader.LoadFromFile(path)) return false;
  return Build(path, reader, parent, requestAll);
}

bool PackResourceManager::LoadPackListFromMemory(const std::string& name, const char* text, std::size_t size,
                                                 PackNode* parent, bool requestAll, bool deduplicate) {
  ReadPackFilesCSV reader(deduplicate, graph_);
  if (!reader.LoadFromMemory(text, size)) return false;
  return Build(name, reader, parent, requestAll);
}

bool PackResourceManager::Build(const std::string& listPath, ReadPackFilesCSV& reader, PackNode* parent,
                                bool requestAll) {
  std::size_t cut = listPath.rfind('\\');
  if (cut == std::string::npos) cut = listPath.rfind('/');
  if (cut != std::string::npos) AddSearchRoot(listPath.substr(0, cut));
  for (std::size_t i = 0; i < reader.GetRootPathCount(); ++i) AddSearchRoot(reader.GetRootPath(i));
  const std::string tail = cut == std::string::npos ? listPath : listPath.substr(cut);
  for (PackListFileSet& set : reader.GetFileSets()) {
    std::string name = set.name;
    if (name.empty()) {
      name = kUnnamedPrefix + std::to_string(unnamedSets_++) + ":" + tail.substr(0, kUnnamedTailLimit);
    }
    const std::uint32_t type = MakeTypeCode(set.parentType);
    if (PackFileInfo* old = Find(name, set.parentId, type)) {
      DeleteRequestsOf(old);
      RemovePack(old);
    }
    PackFileInfo* pack = AddPack(name, set.parentId, type);
    for (PackListFile& file : set.files) {
      FileInfo info;
      info.id = MakePackId(file.name);
      info.type = MakeTypeCode(file.type);
      info.path = file.path;
      info.parent = file.parent;
      info.bound = std::move(file.bound);  // the references move with them
      file.bound.clear();
      pack->files.push_back(std::move(info));
    }
  }
  std::vector<std::string> names;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& pack : packs_) {
      if (pack && (requestAll || pack->name.compare(0, std::strlen(kUnnamedPrefix), kUnnamedPrefix) == 0)) {
        names.push_back(pack->name);
      }
    }
  }
  for (const auto& name : names) {
    PackFileInfo* pack = FindByName(name);
    bool requested = false;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      for (const auto& request : requests_) requested = requested || (request && request->pack == pack);
    }
    if (pack && !requested) Request(name.c_str(), parent ? parent : ParentNodeOf(*pack));
  }
  return true;
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
