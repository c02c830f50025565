#pragma once

// One block of an application layout, loaded in small steps under the
// frame's tick budget: collect the base objects' resources, wait for their
// files, build the nodes, hand them to the base objects, build the
// instances; unloaded and reloaded on request.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Map/BaseObjectResourceBindInfo.h"
#include "Application/Scene/Actor/Map/InstanceContainers.h"
#include "Application/Scene/Actor/Map/LayoutPorts.h"

namespace Application::Scene::Actor::Map::Layout {

class TalmereLayoutManager;

class TalmereLayoutBlock : public Instance::InstanceMapContainer {
 public:
  enum State : std::int32_t {
    kIdle = 0,
    kStart = 1,
    kCollectBinds = 2,
    kLoadResources = 3,
    kBind = 4,
    kInstantiate = 5,
    kLoaded = 6,
    kUnload = 7
  };
  static constexpr std::uint16_t kUnloadPriority = 961;
  static constexpr std::uint16_t kInitialRing = 31;
  // A file that keeps arriving empty is asked for this many times, then its
  // base object goes without resources.
  static constexpr std::uint8_t kMaxEmptyRetries = 3;

  TalmereLayoutBlock() = default;
  ~TalmereLayoutBlock() override;
  TalmereLayoutBlock(const TalmereLayoutBlock&) = delete;
  TalmereLayoutBlock& operator=(const TalmereLayoutBlock&) = delete;

  void InitBlock(TalmereLayoutManager* layout, const DivideFolder* folder, bool noResourceList);
  void RequestLoad();
  void MarkForUnload();
  // True when it ran the step of state 1 to 5 or 7.
  bool StepBlock(std::uint32_t deadline);
  // One more step in the same frame (the instances were updated by the
  // frame's first step): the state machine only.
  bool StepBlockAgain(std::uint32_t deadline);
  bool IsResident() const { return folder_ != nullptr && folder_->IsResident(); }
  // Takes the block's per-kind lists out of its layout's searches (a block
  // released from the list but destroyed later).
  void LeaveLayoutMaps();

  bool AddReferencedTexture(BaseObjectResourceBindInfo& info, const char* name);

  std::int32_t GetState() const { return state_; }
  const DivideFolder* GetFolder() const { return folder_; }
  const char* GetName() const { return folder_ != nullptr ? folder_->name.c_str() : ""; }
  std::uint16_t GetPriority() const { return priority_; }
  void SetPriority(std::uint16_t priority) { priority_ = priority; }
  std::uint16_t GetRing() const { return ring_; }
  void SetRing(std::uint16_t ring) { ring_ = ring; }
  void SetFirstWorkingBlock(bool first) { firstWorking_ = first; }
  // True when a step can do nothing but the visibility turn: idle or loaded,
  // no instance asking for a per-frame update and no unload asked for.
  bool IsSettled() const {
    return (state_ == kIdle || state_ == kLoaded) && updateList_.empty() && !unloadRequest_;
  }
  // A loaded block whose visibility turn has instances to refresh.
  bool HasVisibilityWork() const { return state_ == kLoaded && !instances_.empty(); }
  // The visibility refresh of the block's turn, every instance in order.
  void RefreshInstanceVisibility();
  bool IsUnloadRequested() const { return unloadRequest_; }
  std::uint16_t GetBoundResourceCount() const { return boundCount_; }
  std::int32_t GetBlockId() const { return blockId_; }
  void SetBlockId(std::int32_t id) { blockId_ = id; }
  const std::vector<std::unique_ptr<BaseObjectResourceBindInfo>>& BindList() const { return binds_; }
  const std::vector<IMapInstance*>& Instances() const { return instances_; }
  // The block's per-kind lists (built once its instances are).
  const Instance::KindContainers& GetKindContainers() const { return kinds_; }

  // Container searches answer nothing while the block is idle.
  IMapInstance* FindInstance(std::int32_t type, const char* name) const override;

 private:
  bool StartBlock();
  bool CollectBinds(bool releasing);
  // True: another request is building the file, try again next frame.
  bool AddResourceBind(IMapBaseObject* baseObject, const char* name, std::uint32_t typeCode,
                       std::uint32_t fileKey, bool releasing);
  BaseObjectResourceBindInfo* BindInfoOf(IMapBaseObject* baseObject);
  bool LoadResourcesStep(std::uint32_t deadline);
  enum class Poll { kReady, kWait, kFailed };
  Poll PollBindInfo(BaseObjectResourceBindInfo& info);
  bool BuildBinds(BaseObjectResourceBindInfo& info, bool releasing);
  void CompleteEntry(BaseObjectResourceBindInfo& info, BaseObjectResourceBindInfo::Entry& entry,
                     bool releasing);
  // A reference table the graph does not take names its textures, which
  // become entries of the bind info (loaded with the block).
  void RegisterReferenceTable(BaseObjectResourceBindInfo& info, Resource::IMapResourceNode& table);
  bool BindStep(std::uint32_t deadline);
  bool InstantiateStep(std::uint32_t deadline);
  // Once every instance is built: the layout's content sets the block's
  // share groups up, then tells every instance its owner again.
  void SetUpShareGroups();
  void UpdateBlockVisibility();
  bool UnloadBlock();
  void ReleaseContents();
  void ReleaseBinds(BaseObjectResourceBindInfo& info);
  void DropBindInfo(std::size_t index, const char* reason);
  bool DeadlinePassed(std::uint32_t deadline) const;
  Resource::MapRoot ParentNodeFor(const IMapBaseObject* baseObject, std::uint32_t typeCode) const;

  TalmereLayoutManager* layout_ = nullptr;
  const DivideFolder* folder_ = nullptr;
  std::int32_t state_ = kIdle;
  std::int32_t blockId_ = 0;
  bool reloadAfterUnload_ = false;
  bool unloadRequest_ = false;
  bool noResourceList_ = false;
  bool firstWorking_ = false;
  std::uint16_t priority_ = kUnloadPriority;
  std::uint16_t ring_ = kInitialRing;
  std::uint16_t boundCount_ = 0;
  std::size_t nextInstance_ = 0;
  std::vector<std::unique_ptr<BaseObjectResourceBindInfo>> binds_;
  std::vector<IMapBaseObject*> baseObjects_;
  std::vector<IMapInstance*> instances_;
  std::vector<IMapInstance*> updateList_;
  Instance::KindContainers kinds_;
};

}  // namespace Application::Scene::Actor::Map::Layout
