#include "Application/Scene/Vfx/VfxGraphManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Application/Scene/Vfx/TalmereVfxActor.h"
#include "Application/Scene/Vfx/VfxGraphListFile.h"

namespace Application::Scene::Vfx {

namespace {

VfxGraphManager* g_current = nullptr;

template <typename T>
void EraseValue(std::vector<T>& values, const T& value) {
  values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

template <typename T>
void PushOnce(std::vector<T>& values, const T& value) {
  if (std::find(values.begin(), values.end(), value) == values.end()) {
    values.push_back(value);
  }
}

}  // namespace

VfxGraphManager::VfxGraphManager(IVfxGraphHost& host) : host_(host) {
  g_current = this;
}

VfxGraphManager::~VfxGraphManager() {
  if (listRequest_ != nullptr) {
    host_.ReleaseFile(listRequest_);
  }
  for (GraphResource* graph : allGraphs_) {
    delete graph;
  }
  if (g_current == this) {
    g_current = nullptr;
  }
}

VfxGraphManager* VfxGraphManager::GetVfxGraphManager() {
  return g_current;
}

GraphResource* VfxGraphManager::FindGraph(std::uint32_t key) const {
  const auto it = graphs_.find(key);
  return it == graphs_.end() ? nullptr : it->second;
}

double VfxGraphManager::SecondsOfDay() const {
  return std::fmod(host_.GetGameSeconds(), GraphResource::kSecondsPerDay);
}

std::int32_t VfxGraphManager::FindGraphId(const char* name) const {
  if (name == nullptr) {
    return -1;
  }
  const auto it = namesById_.find(name);
  if (it != namesById_.end()) {
    return it->second;
  }
  for (std::size_t i = 0; i < graphNames_.size(); ++i) {
    if (std::strncmp(graphNames_[i].data(), name, GraphResource::kNameSize) == 0) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

IVfxGraphManager::IVfxActor* VfxGraphManager::AcquireGraph(const char* name, std::uint32_t fileId,
                                                           IEffect* userEffect, std::intptr_t userValue,
                                                           std::uint8_t mode) {
  if (GraphResource* graph = FindGraph(fileId)) {
    // A graph released earlier in this frame is kept for its new user.
    EraseValue(toDestroy_, graph);
    EraseValue(keysToForget_, fileId);
    graph->Bind(userEffect, userValue);
    return &graph->GetActor();
  }
  auto* graph = new GraphResource(host_, name, fileId, mode != 0, false);
  graph->Bind(userEffect, userValue);
  graph->request_ = host_.RequestFile(fileId);
  loading_.push_back(graph);
  graphs_[fileId] = graph;
  allGraphs_.push_back(graph);
  return &graph->GetActor();
}

IVfxGraphManager::IVfxActor* VfxGraphManager::AcquireGraphByName(const char* name, IEffect* effect) {
  if (name == nullptr) {
    return nullptr;
  }
  std::int32_t index = -1;
  for (std::size_t i = 0; i < graphNames_.size(); ++i) {
    if (std::strncmp(graphNames_[i].data(), name, GraphResource::kNameSize) == 0) {
      index = static_cast<std::int32_t>(i);
      break;
    }
  }
  if (index < 0) {
    Name copy{};
    // A 16-byte field, terminated only when shorter (as the list keeps it).
    for (std::size_t k = 0; k < GraphResource::kNameSize && name[k] != '\0'; ++k) copy[k] = name[k];
    graphNames_.push_back(copy);
    index = static_cast<std::int32_t>(graphNames_.size() - 1);
  }
  const auto key = static_cast<std::uint32_t>(index);
  if (GraphResource* graph = FindGraph(key)) {
    graph->SetEffect(effect);
    return &graph->GetActor();
  }
  auto* graph = new GraphResource(host_, name, 0, false, true);
  graph->SetEffect(effect);
  graphs_[key] = graph;
  allGraphs_.push_back(graph);
  return &graph->GetActor();
}

bool VfxGraphManager::ReleaseGraph(std::uint32_t fileId, IEffect* userEffect, std::intptr_t userValue) {
  GraphResource* graph = FindGraph(fileId);
  if (graph == nullptr) {
    return false;
  }
  const bool removed = graph->Unbind(userEffect, userValue);
  if (!graph->IsNamed() && graph->GetBindingCount() == 0) {
    PushOnce(toDestroy_, graph);
    if (graph->GetFileId() != 0) {
      PushOnce(keysToForget_, graph->GetFileId());
    }
  }
  return removed;
}

void VfxGraphManager::SetTimeOfDayAll(float secondsOfDay) {
  for (GraphResource* graph : allGraphs_) {
    graph->SyncToTimeOfDay(secondsOfDay);
  }
}

void VfxGraphManager::SetTimeScaleAll(std::int32_t clockSpeed) {
  for (GraphResource* graph : allGraphs_) {
    graph->SetTimeScale(clockSpeed);
  }
}

void VfxGraphManager::ReadList() {
  if (listRead_ || IsListLoaded()) {
    return;
  }
  if (listRequest_ == nullptr) {
    listRequest_ = host_.RequestFile(GraphListLayout::kFileId);
  }
  if (listRequest_ == nullptr || !listRequest_->IsLoaded()) {
    return;
  }
  std::vector<GraphListEntry> entries;
  if (ReadGraphList(listRequest_->GetData(), listRequest_->GetSize(), entries)) {
    listRead_ = true;
    for (const GraphListEntry& entry : entries) {
      namesById_.emplace(entry.name, static_cast<std::int32_t>(entry.id));
    }
  }
  host_.ReleaseFile(listRequest_);
  listRequest_ = nullptr;
}

void VfxGraphManager::Destroy(GraphResource* graph) {
  EraseValue(allGraphs_, graph);
  EraseValue(loading_, graph);
  if (graph->GetFileId() != 0) {
    PushOnce(keysToForget_, graph->GetFileId());
  }
  delete graph;
}

void VfxGraphManager::Update() {
  ReadList();

  std::vector<GraphResource*> destroy;
  destroy.swap(toDestroy_);
  for (GraphResource* graph : destroy) {
    Destroy(graph);
  }
  for (std::uint32_t key : keysToForget_) {
    graphs_.erase(key);
  }
  keysToForget_.clear();

  std::vector<GraphResource*> stillLoading;
  for (GraphResource* graph : loading_) {
    if (!graph->FinishLoad()) {
      stillLoading.push_back(graph);
    }
  }
  loading_.swap(stillLoading);

  if (!allGraphs_.empty()) {
    if (cycleCursor_ >= allGraphs_.size()) {
      cycleCursor_ = 0;
    }
    allGraphs_[cycleCursor_]->SyncToTimeOfDay(SecondsOfDay());
    ++cycleCursor_;
  }
  // Every graph of the map (the keyed map holds the same graphs once the
  // queued keys are forgotten).
  for (GraphResource* graph : allGraphs_) {
    graph->CopyValue();
  }
}

}  // namespace Application::Scene::Vfx
