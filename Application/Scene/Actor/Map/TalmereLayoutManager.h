#pragma once

// One loaded layout of the map: loads its file through the map resource
// loader, builds the layout node from the image in memory, sets the layout
// up, then loads its blocks all at once or streams them around the camera.
// A load that cannot finish ends in a failed state with a load result that
// names the file and the reason, reported once.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/BlockAABBQuadTree.h"
#include "Application/Scene/Actor/Map/InstanceContainers.h"
#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "Application/Scene/Actor/Map/ResourceList.h"
#include "Application/Scene/Actor/Map/SeamlessBlocks.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlockManager.h"

namespace Application::Scene::Actor::Map::Layout {

// How a layout's load ended, for the map actor to report.
struct LayoutLoadResult {
  bool failed = false;
  std::string name;
  std::uint32_t fileKey = 0;
  std::string reason;
};

class TalmereLayoutManager : public Instance::InstanceMapContainer {
 public:
  enum LoadState : std::int32_t {
    kConstructed = 0,
    kCheckDisableList = 1,
    kWaitForFile = 2,
    kBuildResourceNode = 3,
    kRegisterLayout = 4,
    kWaitForActor = 5,
    kLoadAllBlocks = 6,
    kStartStreaming = 7,
    kStreamBlocks = 8,
    kAllBlocksRequested = 9,
    kRefused = 10,
    kFailed = 11,
    kNotLayoutNode = 12
  };
  static constexpr float kInitialFarDistance = 128.0f;
  static constexpr float kNearLoadDistance = 64.0f;
  static constexpr float kLowLayoutMargin = 512.0f;
  // Per-frame block budgets in milliseconds: 90 % and 40 % of a 33 ms frame.
  static constexpr std::uint32_t kLongBudget = 90 * 33 / 100;
  static constexpr std::uint32_t kShortBudget = 40 * 33 / 100;
  // The most extra steps a block takes in one frame during a forced load.
  static constexpr std::int32_t kChainedStepsPerFrame = 6;

  TalmereLayoutManager(const LayoutServices& services, std::int32_t layoutId);
  ~TalmereLayoutManager() override;
  TalmereLayoutManager(const TalmereLayoutManager&) = delete;
  TalmereLayoutManager& operator=(const TalmereLayoutManager&) = delete;

  void StartLoad(std::uint32_t fileKey, std::int32_t kind);
  // Begins from a node another part built; the node stays that part's.
  void StartFromResourceNode(std::uint32_t fileKey, std::int32_t kind, Resource::IMapResourceNode* node,
                             const std::uint8_t* image, std::uint32_t imageSize, const std::string& name);
  void StepLoadState();
  bool UpdateBlocks(bool* budgetExceeded, std::int32_t updateIndex);
  void Finalize();
  void RefreshBlocks();
  void ResetStreaming();
  // Visibility given to this layout's instances is applied at the end of the
  // frame (ApplyPendingUnitVisibility), once per request.
  void RequestUnitVisibility() { visibilityPending_ = true; }
  void ApplyPendingUnitVisibility();

  std::int32_t GetLoadState() const { return loadState_; }
  bool IsBusy() const { return busy_; }
  // A block waits to be made or is between its start and its loaded state.
  bool HasBlocksInProgress() const;
  void SetBusy(bool busy) { busy_ = busy; }
  const LayoutLoadResult& GetLoadResult() const { return result_; }
  const std::string& GetName() const { return name_; }
  std::int32_t GetKind() const { return kind_; }
  std::uint32_t GetFileKey() const { return fileKey_; }
  std::int32_t GetLayoutId() const { return layoutId_; }
  bool IsDivided() const { return setup_.divided; }
  float GetFarDistance() const { return farDistance_; }
  void SetFarDistance(float distance) { farDistance_ = distance; }
  // This layout's kind and far distance and the far distance of the actor's
  // current layout, which the effects of its lists fit their fades to.
  EffectFadeLayouts GetEffectFadeLayouts() const;
  // The far distance of the layout's settings record (the initial one without).
  float GetSettingsFarDistance() const {
    return setup_.hasSettings ? setup_.farDistance : kInitialFarDistance;
  }
  std::int32_t GetWorkingBlockCount() const { return workingBlocks_; }
  bool IsStartedFromNode() const { return startedFromNode_; }
  const MapVector& GetPosition() const { return setup_.position; }
  std::uint32_t GetUpdateIndex() const { return static_cast<std::uint32_t>(updateIndex_); }

  static bool IsMapLayoutKind(std::int32_t kind) { return kind != 0 && kind != 1 && kind != 4096; }
  static std::int32_t LoadOrderRank(std::int32_t kind);
  static bool CompareLoadOrder(const TalmereLayoutManager* a, const TalmereLayoutManager* b,
                               const TalmereLayoutManager* current);

  void FindBlockAt(const MapVector& position, BestBlockRecord& best, bool includeExcluded) const;
  TalmereLayoutBlock* GetBlockByName(const std::string& name) const { return blocks_.FindByName(name); }
  std::size_t GetTotalBlockCount() const;
  const char* FindBlockNameOfInstance(std::int32_t kind, const char* name) const;
  IMapInstance* FindInstance(std::int32_t type, const char* name) const override;
  // Searched over the per-kind lists of the type when it has them, else over
  // the resident instances and, when those give nothing, every block; nothing
  // before the layout is registered.
  void CollectByUnitOwner(std::vector<IMapInstance*>& out, const char* name) const override;
  void CollectByTypeAndUnitOwner(std::vector<IMapInstance*>& out, const char* name, std::int32_t type,
                                 std::int32_t unitPosition) const override;
  void CollectByTypeAndBaseName(std::vector<IMapInstance*>& out, const char* name,
                                std::int32_t type) const override;
  // Blocks made plus folders waiting to become blocks.
  std::size_t GetCreatedOrQueuedBlockCount() const { return blocks_.List().size() + blocks_.DeferredCount(); }
  // The map-wide draw-environment passes: every list of the background plates
  // and then objects (models), or of the effects, in list-name order.
  void ApplyDrawEnvironmentOnModels(bool reset) const;
  void SetLightSetOnModels(MapLightSet* lightSet) const;
  void ApplyDrawEnvironmentOnEffects(bool reset) const;
  void SetLightSetOnEffects(MapLightSet* lightSet) const;

  // Services used by the blocks.
  Resource::ResourceLoader& Loader() const { return *services_.loader; }
  IMapLayoutContent& Content() const { return *services_.content; }
  // Null for a layout made without content.
  IMapLayoutContent* FindContent() const { return services_.content; }
  IMapActorView& Actor() const { return *services_.actor; }
  // The actor the layout was made for; null without one.
  const IMapActorView* FindActor() const { return services_.actor; }
  const Resource::ResourceList& GetResourceList() const { return resources_; }
  TalmereLayoutBlockManager& Blocks() { return blocks_; }
  const TalmereLayoutBlockManager& Blocks() const { return blocks_; }
  const LayoutBlockAABBQuadTree& BoxTree() const { return boxTree_; }
  const SeamlessBlocks& Seamless() const { return seamless_; }
  // The per-kind lists of the resident instances ("ResidentObjects") and of
  // each block (by block name), searched in name order.
  void RegisterKindContainers(const std::string& name, const Instance::KindContainers* containers);
  void UnregisterKindContainers(const std::string& name, const Instance::KindContainers* containers);
  static constexpr char kResidentObjects[] = "ResidentObjects";
  // The per-kind lists registered under the name; null without.
  const Instance::KindContainers* FindKindContainers(const std::string& name) const {
    const auto it = kindMaps_.find(name);
    return it != kindMaps_.end() ? it->second : nullptr;
  }

  // A failure that does not stop the layout (a block's resource); each
  // message is reported once.
  void ReportOnce(const std::string& message);
  // Which blocks refresh their instances' visibility this frame: all when
  // forced, else those whose id matches the turn modulo 8.
  static constexpr std::uint32_t kVisibilityTurns = 8;
  struct VisibilityTurn {
    bool streaming = false;
    bool forced = false;
    std::uint32_t turn = 0;
    std::uint32_t frame = 0;
  };
  const VisibilityTurn& GetVisibilityTurn() const { return visibilityTurn_; }
  // A block was asked to load or unload, or the block list changed: the next
  // update steps every block again.
  void WakeBlocks() {
    blocksSettled_ = false;
    ++blockWakes_;
  }
  std::uint32_t NowMilliseconds() const {
    return services_.ticks != nullptr ? services_.ticks->NowMilliseconds() : 0;
  }

 private:
  void CheckDisableList();
  void WaitForFile();
  void BuildResourceNode();
  void RegisterLayout();
  void WaitForActor();
  std::int32_t ChooseBlockMode() const;
  void LoadAllBlocks();
  void StartStreaming();
  void StreamBlocks();
  void RegisterContainers();
  void CreateResidentFolderBlocks();
  // Keeps the per-turn lists of the settled blocks and their working count.
  void SettleBlocks(std::int32_t working);
  void FailLoad(std::int32_t state, const std::string& reason);
  void ReleaseLoadRequest();
  bool Setup(const std::uint8_t* image, std::uint32_t size);
  template <class Visit>
  void ForEachKindList(std::int32_t kind, const Visit& visit) const;
  std::uint16_t DistancePriority(const MapVector& position, const BlockAABB& box) const;

  // Streaming.
  using Cell = std::array<std::int32_t, 4>;
  bool UpdateTrackedCell(const MapVector& position, float radius, std::optional<Cell>& cell) const;
  bool AnyTrackedPointMoved();
  void LoadAroundTrackedPoints();
  void LoadBlockLink(const AreaEntry& entry, const MapVector& position);
  void StreamByArea(bool force);
  void StreamByAreaList(bool force);
  bool IsInCurrentArea() const;
  // Enters a link under its name unless one of that name exists.
  void RegisterBlockLink(const LayoutSetup::BlockLink& link);
  // Each link's folders, found among the box tree's folders by name.
  void ResolveBlockLinks();
  // The finalisation's steps: the containers (resident lists and searches),
  // then the layout's contents (blocks, the library set-up).
  void ClearContainers();
  void ClearLayoutContents();
  MapVector CameraInLayout() const;
  float LoadRadius() const;
  void MarkBlocksForUnload();
  void RequestBlockForFolder(const DivideFolder& folder, std::uint16_t priority);
  void LoadBlocksAroundPoint(const MapVector& position, float radius);
  void StreamAroundCamera(bool force);
  void LoadAllDivideBlocks();
  void StreamSeamless();
  // The seamless table around the camera's grid cell.
  void RefillSeamlessTable(const MapVector& camera, std::int32_t width);
  // The blocks around the centre cell in ring order (the rest of the 961
  // slots cleared); the window's blocks are asked to load, their slot as
  // priority.
  void FillSeamlessTable(const std::array<std::int16_t, 3>& centre, std::int32_t width);
  void CloseStreamingPass();
  bool IsDeferredBlockCreation() const;
  std::array<std::int16_t, 3> GridCellOf(const MapVector& position) const;

  LayoutServices services_;
  std::int32_t layoutId_;
  float farDistance_ = kInitialFarDistance;
  LayoutBlockAABBQuadTree boxTree_;
  std::int32_t loadState_ = kConstructed;
  Resource::IMapResourceNode* node_ = nullptr;
  Resource::ResourceList resources_;
  std::int32_t kind_ = 0;
  std::uint32_t fileKey_ = 0;
  std::string name_ = "_dummy";
  const std::uint8_t* image_ = nullptr;
  std::uint32_t imageSize_ = 0;
  std::int32_t workingBlocks_ = 0;
  std::int32_t updateIndex_ = 0;
  bool busy_ = true;
  bool skipNextBusyUpdate_ = false;
  bool startedFromNode_ = false;
  bool containersRegistered_ = false;
  bool finalized_ = false;
  bool visibilityPending_ = false;
  std::optional<Cell> cameraCell_;
  std::map<std::uint32_t, std::optional<Cell>> trackedCells_;
  struct BlockLinkEntry {
    const LayoutSetup::BlockLink* record = nullptr;
    std::vector<const DivideFolder*> folders;
  };
  std::map<std::string, BlockLinkEntry> blockLinks_;
  const DivideFolder* lastArea_ = nullptr;
  std::int32_t lastStreamingMode_ = 0;
  SeamlessBlocks seamless_;
  LayoutSetup setup_;
  std::vector<const DivideFolder*> residentFolders_;
  LayoutLoadResult result_;
  VisibilityTurn visibilityTurn_;
  // Every block settled after the last full pass and nothing woke them since:
  // a still frame only takes the visibility turn, through the blocks of each
  // turn that have instances (in list order), and keeps the working count.
  bool blocksSettled_ = false;
  std::uint32_t blockWakes_ = 0;
  std::int32_t settledWorking_ = 0;
  std::array<std::vector<TalmereLayoutBlock*>, kVisibilityTurns> settledTurns_;
  Instance::KindContainers residentKinds_;
  std::map<std::string, const Instance::KindContainers*> kindMaps_;
  std::vector<std::string> reported_;
  TalmereLayoutBlockManager blocks_;
};

}  // namespace Application::Scene::Actor::Map::Layout
