#pragma once

// Doubles of what the map loading talks to: a resource module serving files
// from a folder (reads happen on Pump, as the file thread would do them),
// a resource scene graph of counted nodes, the map actor, the layout
// library's content, a tick source and a log.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/ResourceNodeManager.h"

namespace Application::Scene::Actor::Map::Test {

class FakeNode : public Application::Scene::Actor::Map::Resource::IMapResourceNode {
 public:
  FakeNode(std::string name, std::uint32_t type) : name(std::move(name)), type(type) {}
  void AddRef() override { ++refs; }
  void Release() override { --refs; }
  std::uint32_t GetRefCount() const override { return static_cast<std::uint32_t>(refs); }
  std::uint32_t GetTypeCode() const override { return type; }
  void CollectReferences(std::vector<std::pair<std::string, std::uint32_t>>& out) const override {
    out.insert(out.end(), references.begin(), references.end());
  }
  void SetName(const char* newName) override { name = std::string(newName).substr(0, 15); }
  std::string name;
  std::uint32_t type;
  int refs = 1;
  std::vector<std::pair<std::string, std::uint32_t>> references;
};

class FakeGraph : public Application::Scene::Actor::Map::Resource::IMapResourceGraph {
 public:
  Application::Scene::Actor::Map::Resource::IMapResourceNode* FindChild(
      Application::Scene::Actor::Map::Resource::MapRoot root, const char* name, std::uint32_t type) override {
    for (auto& n : nodes) {
      if (std::get<0>(n) == root && std::get<1>(n)->name == std::string(name).substr(0, 15) &&
          std::get<1>(n)->type == type && std::get<1>(n)->refs > 0) {
        return std::get<1>(n).get();
      }
    }
    return nullptr;
  }
  Application::Scene::Actor::Map::Resource::IMapResourceNode* BuildFromMemory(
      Application::Scene::Actor::Map::Resource::MapRoot root, const char* name, std::uint32_t type,
      const std::uint8_t* data, std::uint32_t size) override {
    ++builds;
    if (data == nullptr || size == 0 || failBuilds) return nullptr;
    const std::uint32_t nodeType =
        layoutNodeType != 0 && type == Application::Scene::Actor::Map::Resource::kTypeLayout ? layoutNodeType
                                                                                             : type;
    nodes.emplace_back(root, std::make_unique<FakeNode>(std::string(name).substr(0, 15), nodeType));
    FakeNode* built = std::get<1>(nodes.back()).get();
    if (const auto it = tableReferences.find(built->name); it != tableReferences.end())
      built->references = it->second;
    return built;
  }
  bool AcceptReferenceTable(Application::Scene::Actor::Map::Resource::IMapResourceNode&) override {
    ++tablesOffered;
    return acceptTables;
  }
  void ReleaseNode(Application::Scene::Actor::Map::Resource::IMapResourceNode* node) override {
    released.push_back(static_cast<FakeNode*>(node)->name);
    node->Release();
  }
  void PurgeRoot(Application::Scene::Actor::Map::Resource::MapRoot) override { ++purges; }
  FakeNode* Find(const std::string& name) {
    for (auto& n : nodes) {
      if (std::get<1>(n)->name == name) return std::get<1>(n).get();
    }
    return nullptr;
  }
  std::vector<std::tuple<Application::Scene::Actor::Map::Resource::MapRoot, std::unique_ptr<FakeNode>>> nodes;
  std::vector<std::string> released;
  int builds = 0;
  int purges = 0;
  bool failBuilds = false;
  std::uint32_t layoutNodeType = 0;
  bool acceptTables = true;
  int tablesOffered = 0;
  std::map<std::string, std::vector<std::pair<std::string, std::uint32_t>>> tableReferences;
};

class FileReader : public Application::Scene::Actor::Map::Resource::IMapFileReader {
 public:
  explicit FileReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool SeekToStart() override {
    at_ = 0;
    return true;
  }
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    const std::size_t n = std::min<std::size_t>(count, bytes_.size() - at_);
    if (n != 0) std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<std::uint32_t>(n);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

inline std::filesystem::path FileOfKey(const std::filesystem::path& folder, std::uint32_t key) {
  char name[16];
  std::snprintf(name, sizeof(name), "%08X.dat", key);
  return folder / name;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Serves "<key>.dat" files of a folder. Reads run on Pump.
class FolderFileSource : public Application::Scene::Actor::Map::Resource::IMapFileSource {
 public:
  static constexpr std::int32_t kQueued = 1;
  static constexpr std::int32_t kFailed = 3;

  explicit FolderFileSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
  Handle Start(std::uint32_t key,
               Application::Scene::Actor::Map::Resource::ResourceNodeManager* event) override {
    ++starts;
    const Handle h = next_++;
    requests_[h] = {key, event, kQueued, {}};
    return h;
  }
  std::int32_t GetState(Handle h) const override {
    const auto it = requests_.find(h);
    return it == requests_.end() ? -1 : it->second.state;
  }
  void Register(Handle h) override {
    ++registrations;
    requests_[h].state = Application::Scene::Actor::Map::Resource::kFileStateReady;
  }
  const std::uint8_t* GetData(Handle h) const override { return requests_.at(h).data.data(); }
  std::uint32_t GetSize(Handle h) const override {
    return static_cast<std::uint32_t>(requests_.at(h).data.size());
  }
  void Release(Handle h, bool) override {
    ++releases;
    requests_.erase(h);
  }
  void Pump() {
    for (auto& [h, r] : requests_) {
      if (r.state != kQueued) continue;
      std::vector<std::uint8_t> bytes;
      if (const auto held = memoryFiles.find(r.key); held != memoryFiles.end()) {
        bytes = held->second;
      } else {
        // Sized and read in one call, as the program's file source reads.
        std::ifstream in(FileOfKey(folder_, r.key), std::ios::binary | std::ios::ate);
        if (folder_.empty() || !in) {
          r.state = kFailed;
          continue;
        }
        const std::streamoff size = in.tellg();
        if (size < 0) {
          r.state = kFailed;
          continue;
        }
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!bytes.empty() &&
            !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
          r.state = kFailed;
          continue;
        }
      }
      bool ok = true;
      if (r.event != nullptr) {
        FileReader reader(bytes);
        bool handled = false;
        ok = r.event->OnRead(reader, &handled);
        if (ok && !handled) {
          std::uint8_t* to =
              bytes.empty() ? nullptr : r.event->AllocateMainBuffer(static_cast<std::uint32_t>(bytes.size()));
          if (to != nullptr) std::memcpy(to, bytes.data(), bytes.size());
        }
      } else {
        r.data = std::move(bytes);
      }
      r.state = ok ? Application::Scene::Actor::Map::Resource::kFileStateAwaitingRegistration : kFailed;
    }
  }
  std::size_t Outstanding() const { return requests_.size(); }
  // Files served from memory before the folder is looked at.
  std::map<std::uint32_t, std::vector<std::uint8_t>> memoryFiles;
  int starts = 0;
  int registrations = 0;
  int releases = 0;

 private:
  struct Request {
    std::uint32_t key;
    Application::Scene::Actor::Map::Resource::ResourceNodeManager* event;
    std::int32_t state;
    std::vector<std::uint8_t> data;
  };
  std::filesystem::path folder_;
  std::map<Handle, Request> requests_;
  Handle next_ = 1;
};

class Ticks : public Application::Scene::Actor::Map::Resource::ITickSource {
 public:
  std::uint32_t NowMilliseconds() const override {
    now += step;
    return now;
  }
  mutable std::uint32_t now = 1000;
  std::uint32_t step = 0;
};

class Log : public Application::Scene::Actor::Map::Resource::IMapLoadLog {
 public:
  void Report(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

class FakeActor : public Application::Scene::Actor::Map::Layout::IMapActorView {
 public:
  Application::Scene::Interfaces::MapLoadMode GetLoadMode() const override { return loadMode; }
  Application::Scene::Actor::Map::Instance::DisableObjectManager* GetDisableObjects() override {
    return &disabled;
  }
  bool IsMapReady() const override { return mapReady; }
  void AddLayout(Application::Scene::Actor::Map::Layout::TalmereLayoutManager* l) override {
    layouts.push_back(l);
  }
  void RemoveLayout(Application::Scene::Actor::Map::Layout::TalmereLayoutManager* l) override {
    std::erase(layouts, l);
  }
  bool HasView() const override { return hasView; }
  Application::Scene::Actor::Map::Layout::MapVector GetCameraPosition() const override { return camera; }
  std::int32_t GetCameraMode() const override { return 0; }
  std::int32_t GetStreamingMode() const override { return streamingMode; }
  bool IsAutoBlockLoading() const override { return autoBlocks; }
  bool IsLongBudget() const override { return longBudget; }
  bool IsUnlimitedLoad() const override { return unlimited; }
  std::uint32_t GetFrameCounter() const override { return frame; }
  float GetRadiusBias() const override { return radiusBias; }
  const Application::Scene::Actor::Map::Layout::TalmereLayoutManager* GetCurrentLayout() const override {
    return nullptr;
  }
  std::string GetBaseLayoutName() const override { return baseLayoutName; }
  std::string GetLowLayoutName() const override { return lowLayoutName; }
  const Application::Scene::Actor::Map::Layout::DivideFolder* GetCurrentArea() const override {
    return currentArea;
  }
  const Application::Scene::Actor::Map::Layout::DivideFolder* GetSecondArea() const override {
    return secondArea;
  }
  std::vector<Application::Scene::Actor::Map::Layout::TrackedPoint> GetTrackedPoints() const override {
    return trackedPoints;
  }
  std::string baseLayoutName;
  std::string lowLayoutName;
  const Application::Scene::Actor::Map::Layout::DivideFolder* currentArea = nullptr;
  const Application::Scene::Actor::Map::Layout::DivideFolder* secondArea = nullptr;
  std::vector<Application::Scene::Actor::Map::Layout::TrackedPoint> trackedPoints;

  void SendMarkerEvent(std::int32_t kind, const std::uint8_t* payload, std::size_t size) override {
    markerEvents.push_back({kind, std::vector<std::uint8_t>(payload, payload + size)});
  }
  std::uint32_t RegisterTriggerBoxes(
      std::int32_t, std::int32_t,
      const std::vector<Application::Scene::Actor::Map::Layout::IMapInstance*>& boxes) override {
    triggerLists.push_back(boxes.size());
    return static_cast<std::uint32_t>(triggerLists.size());
  }
  void UnregisterTriggerBoxes(std::uint32_t handle) override { unregistered.push_back(handle); }
  void AddEnvironmentSound(Application::Scene::Actor::Map::Layout::IMapInstance* i) override {
    environmentSounds.push_back(i);
  }
  void RemoveEnvironmentSound(Application::Scene::Actor::Map::Layout::IMapInstance* i) override {
    std::erase(environmentSounds, i);
  }
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> markerEvents;
  std::vector<std::size_t> triggerLists;
  std::vector<std::uint32_t> unregistered;
  std::vector<Application::Scene::Actor::Map::Layout::IMapInstance*> environmentSounds;

  Application::Scene::Actor::Map::Instance::DisableObjectManager disabled;
  std::vector<Application::Scene::Actor::Map::Layout::TalmereLayoutManager*> layouts;
  Application::Scene::Interfaces::MapLoadMode loadMode = Application::Scene::Interfaces::MapLoadMode::kRegion;
  bool mapReady = true;
  bool hasView = true;
  Application::Scene::Actor::Map::Layout::MapVector camera;
  std::int32_t streamingMode = 4;
  bool autoBlocks = false;
  bool longBudget = true;
  bool unlimited = false;
  std::uint32_t frame = 0;
  float radiusBias = 0.0f;
};

class FakeBaseObject : public Application::Scene::Actor::Map::Layout::IMapBaseObject {
 public:
  struct Res {
    std::string id;
    std::uint32_t type;
  };
  FakeBaseObject(std::int32_t kind, std::string name, std::vector<Res> resources)
      : kind(kind), name(std::move(name)), resources(std::move(resources)) {}
  std::int32_t GetKind() const override { return kind; }
  const char* GetName() const override { return name.c_str(); }
  std::int32_t GetResourceCount() const override { return static_cast<std::int32_t>(resources.size()); }
  const char* GetResourceId(std::int32_t i) const override {
    return resources[static_cast<std::size_t>(i)].id.c_str();
  }
  std::uint32_t GetResourceType(std::int32_t i) const override {
    return resources[static_cast<std::size_t>(i)].type;
  }
  bool AreResourcesReady() const override { return false; }
  void ResolveResources(const Application::Scene::Actor::Map::Layout::IMapBindInfo& info,
                        bool extra) override {
    ++resolves;
    extraFlag = extra;
    resolvedNodes.clear();
    for (std::int32_t i = 0; i < info.IsReady(); ++i) resolvedNodes.push_back(info.GetResourceNode(i));
  }
  std::int32_t GetRefCount() const override { return 1; }
  void ReleaseResources() override { ++releases; }
  std::int32_t GetSoundType() const override { return soundType; }
  std::int32_t soundType = 0;
  std::int32_t kind;
  std::string name;
  std::vector<Res> resources;
  int resolves = 0;
  int releases = 0;
  bool extraFlag = false;
  std::vector<Application::Scene::Actor::Map::Resource::IMapResourceNode*> resolvedNodes;
};

class FakeInstance : public Application::Scene::Actor::Map::Layout::IMapInstance {
 public:
  FakeInstance(Application::Scene::Actor::Map::Layout::IMapBaseObject* base, std::string id)
      : base(base), id(std::move(id)) {}
  Application::Scene::Actor::Map::Layout::IMapBaseObject* GetBaseObject() const override { return base; }
  const char* GetId() const override { return id.c_str(); }
  bool BuildInstance(const Application::Scene::Actor::Map::Layout::MapVector&) override {
    if (built) return false;
    built = true;
    return true;
  }
  bool NeedsUpdate() const override { return false; }
  void Update(std::uint32_t) override {}
  void UpdateVisibility() override { ++visibilityUpdates; }
  void Detach() override { built = false; }
  Application::Scene::Actor::Map::Layout::MapVector GetWorldPosition() const override { return position; }
  void ApplyDrawEnvironment(bool reset) override { drawEnvironments.push_back(reset); }
  void AdaptEffectFade(const Application::Scene::Actor::Map::Layout::EffectFadeLayouts& layouts) override {
    fades.push_back(layouts);
  }
  std::vector<bool> drawEnvironments;
  std::vector<Application::Scene::Actor::Map::Layout::EffectFadeLayouts> fades;
  Application::Scene::Actor::Map::Layout::MapVector position{1, 2, 3};
  Application::Scene::Actor::Map::Layout::IMapBaseObject* base;
  std::string id;
  bool built = false;
  int visibilityUpdates = 0;
};

// The test image: "FOLD", u32 divided, u32 count, count u32 offsets of folder
// records (as the map data writer lays them out).
class FakeContent : public Application::Scene::Actor::Map::Layout::IMapLayoutContent {
 public:
  void OnMaterialNameReferenced(const std::string& name) override { materialCalls.push_back("+" + name); }
  void OnMaterialNameReleased(const std::string& name) override { materialCalls.push_back("-" + name); }
  std::vector<std::string> materialCalls;
  bool Setup(const std::uint8_t* image, std::uint32_t size,
             Application::Scene::Actor::Map::Layout::LayoutSetup& out) override {
    ++setups;
    if (size < 12 || std::memcmp(image, "FOLD", 4) != 0) return false;
    out.divided = Application::Scene::Actor::Map::Resource::ReadU32(image + 4) != 0;
    const std::uint32_t count = Application::Scene::Actor::Map::Resource::ReadU32(image + 8);
    if (count > (size - 12) / 4) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      auto folder = Application::Scene::Actor::Map::Layout::ReadDivideFolder(
          image, size, Application::Scene::Actor::Map::Resource::ReadU32(image + 12 + 4 * i));
      if (!folder) return false;
      out.folders.push_back(*folder);
    }
    out.engineBlockCount = static_cast<std::int32_t>(count);
    for (auto& resident : residents) out.residentInstances.push_back(resident.get());
    return true;
  }
  void BlockContents(const Application::Scene::Actor::Map::Layout::DivideFolder& folder,
                     std::vector<Application::Scene::Actor::Map::Layout::IMapBaseObject*>& bases,
                     std::vector<Application::Scene::Actor::Map::Layout::IMapInstance*>& instances) override {
    for (auto& inst : blockInstances[folder.name]) {
      instances.push_back(inst.get());
      bases.push_back(inst->base);
    }
  }
  void Clear() override { ++clears; }
  void ApplyPendingVisibility() override { ++visibilityApplied; }
  void UpdateMaterialClips() override { ++materialClipUpdates; }
  void SetUpShareGroups(const Application::Scene::Actor::Map::Layout::DivideFolder& folder) override {
    shareGroupSetUps.push_back(folder.name);
  }
  void PropagateOwner(const Application::Scene::Actor::Map::Layout::DivideFolder& folder) override {
    shareGroupSetUps.push_back("owner " + folder.name);
  }
  std::vector<std::string> shareGroupSetUps;
  int visibilityApplied = 0;
  int materialClipUpdates = 0;
  std::map<std::string, std::vector<std::unique_ptr<FakeInstance>>> blockInstances;
  std::vector<std::unique_ptr<FakeInstance>> residents;
  int setups = 0;
  int clears = 0;
};

}  // namespace Application::Scene::Actor::Map::Test
