#include "src/PackResource/RequestContainer.h"

#include <algorithm>

#include "src/PackResource/PackResourceManager.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

namespace {

// The file system calls back with the 32-bit user word only: the one manager
// of the process owns the requests that word names.
std::uint8_t* BufferCallback(std::int32_t user, RequestContainer::IAsyncFileSystem::Request*,
                             std::int32_t size) {
  PackResourceManager* manager = PackResourceManager::GetInstance();
  return manager ? manager->GetRequests().OnBuffer(user, size) : nullptr;
}

void CompletionCallback(std::int32_t user, RequestContainer::IAsyncFileSystem::Request*, std::uint8_t* data,
                        std::int32_t size) {
  if (PackResourceManager* manager = PackResourceManager::GetInstance()) {
    manager->GetRequests().OnComplete(user, data, size);
  }
}

}  // namespace

RequestContainer::RequestContainer(PackFileParam& param, PackFilesContainer& packs, IAsyncFileSystem* files)
    : param_(param), packs_(packs), files_(files) {
  requests_.reserve(kReservedRequests);
}

RequestContainer::~RequestContainer() {
  DeleteAll(nullptr);
}

RequestItem* RequestContainer::Add(PackFileInfo& pack, PackNode* parent) {
  auto request = std::make_unique<RequestItem>();
  request->pack = &pack;
  request->parent = parent ? parent : packs_.GetParentNode(pack);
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
  Start(*item);
  return item;
}

void RequestContainer::Start(RequestItem& request) {
  IPackSceneGraph* graph = param_.GetGraph();
  for (const FileInfo& file : request.pack->files) {
    std::string full;
    if (!packs_.ResolvePath(file.path, full)) continue;
    PackNode* parent = file.parent      ? file.parent
                       : request.parent ? request.parent
                                        : packs_.GetParentNode(*request.pack);
    if (graph) {
      if (PackNode* existing = graph->FindNode(parent ? parent : graph->GetRoot(), file.id, file.type)) {
        graph->AddReference(existing);
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        request.nodes.push_back(existing);
        continue;
      }
    }
    if (!files_) continue;
    std::int32_t key = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      key = nextKey_++;
      reading_.emplace(key, request.reader.AddItem(file, full, parent, key));
    }
    IAsyncFileSystem::Request* handle =
        files_->Read(full.c_str(), true, key, &BufferCallback, &CompletionCallback);
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto found = reading_.find(key);
    if (found != reading_.end()) {
      found->second->handle = handle;
      if (!handle) Finish(key, nullptr);
    } else if (handle) {
      files_->Release(handle);  // the read finished before its handle came back
    }
  }
}

std::uint8_t* RequestContainer::OnBuffer(std::int32_t key, std::int32_t size) {
  if (size <= 0) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto found = reading_.find(key);
  if (found == reading_.end()) return nullptr;
  found->second->bytes = CharArray(static_cast<std::size_t>(size));
  return found->second->bytes.GetData();
}

void RequestContainer::OnComplete(std::int32_t key, const std::uint8_t* data, std::int32_t size) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto found = reading_.find(key);
  if (found == reading_.end() || found->second->done || found->second->aborted) return;
  ReadPackResource::ReadingItem& item = *found->second;
  PackNode* node = nullptr;
  IPackSceneGraph* graph = param_.GetGraph();
  // Only the bytes of the buffer this item handed out are used.
  const bool whole = data && data == item.bytes.GetData() && size > 0 &&
                     static_cast<std::size_t>(size) <= item.bytes.GetSize();
  if (whole && graph) {
    PackNode* parent = item.parent ? item.parent : graph->GetRoot();
    node = graph->FindNode(parent, item.file->id, item.file->type);
    if (node) {
      graph->AddReference(node);
    } else {
      PackId id = item.file->id;
      id[15] = 0;
      node = graph->CreateNode(parent, id, item.file->type, item.bytes.GetData(),
                               static_cast<std::size_t>(size));
    }
  }
  Finish(key, node);
}

void RequestContainer::Finish(std::int32_t key, PackNode* node) {
  const auto found = reading_.find(key);
  if (found == reading_.end()) return;
  ReadPackResource& reader = *found->second->reader;
  std::unique_ptr<ReadPackResource::ReadingItem> item = reader.TakeItem(found->second);
  reading_.erase(found);
  if (!item) return;
  item->done = true;
  item->node = node;
  if (item->handle && files_) files_->Release(item->handle);
  RequestItem& request = reader.GetOwner();
  if (node) request.nodes.push_back(node);
  param_.NotifyListeners([&](PackResourceListener& l) { l.OnNodeLoaded(node); });
  if (reader.GetInFlightCount() == 0) {
    param_.NotifyListeners([&](PackResourceListener& l) { l.OnRequestComplete(*request.pack); });
  }
}

void RequestContainer::Delete(std::unique_ptr<RequestItem> request) {
  if (!request) return;
  std::vector<std::unique_ptr<ReadPackResource::ReadingItem>> aborted;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    aborted = request->reader.TakeAll();
    for (auto& item : aborted) {
      item->aborted = true;
      reading_.erase(item->key);
    }
  }
  // Outside the lock: a cancel may wait for a completion that needs it.
  for (auto& item : aborted) {
    if (item->handle && files_) {
      files_->Cancel(item->handle);
      files_->Release(item->handle);
    }
  }
  IPackSceneGraph* graph = param_.GetGraph();
  for (PackNode* node : request->nodes) {
    param_.NotifyListeners([&](PackResourceListener& l) { l.OnNodeReleased(node); });
    if (graph) {
      graph->Unload(node);
      graph->ReleaseReference(node);
    }
  }
}

bool RequestContainer::IsRequested(const PackFileInfo* pack) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return std::any_of(requests_.begin(), requests_.end(), [&](const auto& r) { return r && r->pack == pack; });
}

bool RequestContainer::IsComplete(const PackFileInfo* pack) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& request : requests_) {
    if (request && request->pack == pack) return request->reader.GetInFlightCount() == 0;
  }
  return false;
}

bool RequestContainer::DeleteFirst(const PackFileInfo* pack) {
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
  const bool found = request != nullptr;
  Delete(std::move(request));
  return found;
}

void RequestContainer::DeleteAll(const PackFileInfo* pack) {
  std::vector<std::unique_ptr<RequestItem>> gone;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& place : requests_) {
      if (place && (!pack || place->pack == pack)) gone.push_back(std::move(place));
    }
  }
  for (auto& request : gone) Delete(std::move(request));
}

void RequestContainer::DeleteWithin(PackNode* ancestor) {
  IPackSceneGraph* graph = param_.GetGraph();
  if (!graph) return;
  if (!ancestor) ancestor = graph->GetRoot();
  std::vector<std::unique_ptr<RequestItem>> gone;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& place : requests_) {
      if (place && place->parent && graph->IsWithin(place->parent, ancestor))
        gone.push_back(std::move(place));
    }
  }
  for (auto& request : gone) Delete(std::move(request));
}

std::size_t RequestContainer::GetCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(requests_.begin(), requests_.end(), [](const auto& r) { return !!r; }));
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
