#pragma once

// The scene actor that owns the map on the scene thread: it receives the map
// element's commands, works most of them off in two queue passes at the
// interval point of the frame (first pass unloads, then the resource loader
// flushes, second pass loads), so that layouts are never created or
// destroyed while they are being updated; it steps every layout once a frame,
// follows the focus, keeps the draw distances and tracked points, answers the
// position query and tells its element when the region table has arrived
// (event 35) and when a load starts and ends (event 36).
//
// A map load always ends: a missing or refused region table, a region the
// table does not hold or a map layout that failed end in a failed load
// result naming the cause (logged once); failed weather and sky layouts are
// logged and the map goes on without them.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/MapActorPorts.h"
#include "Application/Scene/Actor/Map/MapCommandParam.h"
#include "Application/Scene/Actor/Map/MapSoundLayout.h"
#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/TalmereRegionManager.h"
#include "Application/Scene/Actor/Map/TriggerBoxEventManager.h"
#include "src/Common/FrameTicks.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Map {

namespace Instance {
class MapObjectManager;
class IMapTimeLine;
}  // namespace Instance

// How the map's current load stands, for the set-up clip and the benchmark.
struct MapLoadResult {
  enum class State : std::uint8_t { kPending, kReady, kFailed };
  State state = State::kPending;
  std::string reason;
};

class MapLayoutActor : public Layout::IMapActorView, public MapCommand {
 public:
  // Map commands and events.
  enum Code : std::int32_t {
    kUnloadAll = 4,
    kChangeRegion = 5,
    kChangeRegionDirect = 6,
    kReloadRegionDirect = 7,
    kUnloadRegion = 8,
    kSelectWeather = 9,
    kReplaceWeather = 10,
    kReplaceSky = 11,
    kClearWeather = 12,
    kRemoveWeather = 13,
    kRemoveSky = 14,
    kReloadLayout = 15,
    kUnloadLayout = 16,
    kTimeLineCommand = 27,
    kPositionQuery = 28,
    kCreateMapObject = 29,
    kDeleteMapObject = 30,
    kMapObjectBind = 31,
    kMapObjectUnbind = 32,
    kMapObjectTrigger = 33,
    kMapObjectCommand = 34,
    kRegionTableRead = 35,
    kLoading = 36,
    // One entry of the region table for the element's own copy (sent before
    // event 35): u32 region id, i32 layout id, i32 kind, u32 file key,
    // 48-byte name cut at 47 bytes; kind -1 for a region without layouts.
    kRegionEntry = 37,
  };
  static constexpr std::size_t kRegionEntrySize = 64;
  static constexpr std::size_t kRegionEntryNameSize = 48;
  static constexpr std::int32_t kRegionWithoutLayouts = -1;
  // What a change of load mode asks of the region's loading (SetLoadMode).
  enum class LoadChange : std::int32_t {
    // The same region, no cut entered or left: nothing to load.
    kNone = 0,
    // Another region outside a cut: the current one unloads, the other loads.
    kOtherRegion = 1,
    // A cut in the loaded region with nothing disabled: every block holds.
    kHoldBlocks = 2,
    // A cut left in the same region with nothing disabled: the blocks refresh.
    kRefreshBlocks = 3,
    // A cut's disabled models or objects: the streaming starts again.
    kRestartStreaming = 4,
    // A cut in another region, or with disabled kinds or layouts: the region
    // loads again.
    kReloadRegion = 5,
  };
  enum StreamingMode : std::int32_t {
    kModeNone = 0,
    kLinkBlkAll = 1,
    kLinkAndFind = 2,
    kLinkBlk = 3,
    kFindBlk = 4,
    kLowAll = 5,
    kLinkOff = 6
  };
  // Results byte of the position query.
  enum QueryResult : std::uint8_t {
    kQueryFound = 0,
    kQueryNoRegion = 3,
    kQueryNoBlock = 7,
    kQueryNotReady = 12
  };
  static constexpr std::size_t kQueryAnswerSize = 60;
  static constexpr std::size_t kQueryPayloadSize = 52;
  static constexpr std::size_t kTimeLinePayloadSize = 16;
  static constexpr std::size_t kTimePayloadSize = 12;
  static constexpr std::size_t kMaxTrackedPoints = 32;
  static constexpr std::int32_t kTrackNoLayout = -1;
  static constexpr std::int32_t kTrackNotDivided = -2;
  static constexpr std::int32_t kTrackTooMany = -3;
  static constexpr float kDefaultFarDistance = 128.0f;
  static constexpr float kRadiusBias = 16.0f;
  static constexpr float kMinDistance = 32.0f;
  static constexpr float kMaxDistance = 1024.0f;
  static constexpr float kMaxLowDistance = 10000.0f;
  static constexpr float kLowNearMargin = 5.0f;
  static constexpr float kMaxFadeAllowance = 64.0f;
  static constexpr std::uint32_t kInitialClockSeconds = 10 * 3600;
  static constexpr std::uint32_t kInitialWeatherMode = 3;

  // Becomes the current map actor and starts reading the region table
  // through the world's loader. The world gets this actor as its layouts'
  // actor view for the actor's lifetime.
  MapLayoutActor(Layout::TalmereLayoutWorld& world, IMapActorHost& host, const MapActorManagers& managers,
                 Resource::IMapLoadLog* log);
  ~MapLayoutActor() override;
  MapLayoutActor(const MapLayoutActor&) = delete;
  MapLayoutActor& operator=(const MapLayoutActor&) = delete;

  // The current map actor, null when none exists. Inline: per-effect
  // queries ask it many times a frame.
  static MapLayoutActor* GetMapLayoutActor() { return current_; }

  // Frame hooks in the order of the scene thread's frame.
  void OnDraw3DEnd();
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size);
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed);
  void OnUpdateEnd();
  void RunFirstQueuePass();
  void RunSecondQueuePass();

  // Loading.
  bool IsLoading() const;
  bool IsMapReady() const override;
  void SetLoadingFlag(bool flag);
  bool GetLoadingFlag() const { return loading_; }
  // Pending, ready or failed with the reason; a failure is logged once.
  MapLoadResult GetLoadResult();
  void ChangeRegion(std::uint32_t region, std::uint32_t weather, Interfaces::MapLoadMode loadMode);
  LoadChange SetLoadMode(Interfaces::MapLoadMode mode, std::uint32_t region);
  void UnloadRegion(std::uint32_t region, bool restore);
  void RestoreAfterCut();
  void LoadLayout(std::uint32_t id);
  void UnloadLayout(std::uint32_t id);
  void UnloadAll();
  void SelectWeather(std::uint32_t weather, std::uint32_t region);
  void RequestWeather(std::uint32_t id);
  void RequestSky(std::uint32_t id);
  bool ClearWeather();
  void RemoveWeather();
  void RemoveSky();
  std::uint32_t GetCurrentRegion() const { return currentRegion_; }
  std::uint32_t GetPendingRegion() const { return pendingRegion_; }
  std::size_t GetQueuedCommandCount() const { return queue_.size(); }
  Layout::TalmereRegionManager* GetRegionManager() const { return regionManager_.get(); }
  Layout::TalmereLayoutManager* GetMainLayout() const { return mainLayout_; }
  Layout::TalmereLayoutManager* GetLowLayout() const { return lowLayout_; }
  Resource::RegionInfoListener& GetRegionListener() { return *regionListener_; }
  // Null when the actor has no region listener (no loader).
  const Resource::RegionInfoListener* FindRegionListener() const { return regionListener_.get(); }
  // The managers the actor was made with (the weather manager's binding).
  const MapActorManagers& GetManagers() const { return managers_; }
  Layout::TalmereLayoutWorld& GetWorld() const { return world_; }

  // Layout lists.
  void AddLayout(Layout::TalmereLayoutManager* layout) override;
  void RemoveLayout(Layout::TalmereLayoutManager* layout) override;
  bool RemoveLayoutFound(Layout::TalmereLayoutManager* layout);
  std::size_t GetLayoutManagerCount(bool withWeather) const;
  Layout::TalmereLayoutManager* GetLayoutManager(std::size_t index, bool withWeather) const;
  Layout::TalmereLayoutManager* FindLayoutByName(const std::string& name) const;
  Layout::TalmereLayoutManager* FindLayoutById(std::int32_t id) const;

  // Focus.
  void UpdateFocus();
  void ResetFocus();
  void ClassifyFocus();
  // Whether there is an actor to follow (the host keeps which: the camera's
  // ready target, or in cut mode the cut's background focus).
  bool FindFocusActor() const;
  // The loaded layout whose id the focus recorded; null without.
  const Layout::TalmereLayoutManager* FindFocusLayout() const;
  // In cut mode the current layout's id (-3 without); else the id the focus
  // recorded (-2 without).
  std::int32_t GetFocusLayoutId() const;
  // "null" without a focus actor or a name.
  std::string GetFocusName() const;
  // The focus character's controller; null without a focus actor or when it
  // is not a character.
  YORB::Ulka::Engine::Common::ISceneObject::ICharacterController* GetFocusCharacterController() const {
    return host_.GetFocusCharacterController();
  }
  // The scene's current draw environment, for instances drawn with the
  // default one; null without a scene.
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* GetDefaultDrawEnv() const { return host_.GetDefaultDrawEnv(); }
  void DumpResourceTree(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) const {
    host_.DumpResourceTree(node);
  }
  std::string GetCurrentLayoutName() const;
  std::string GetCurrentLowLayoutName() const;
  std::int32_t GetBlockStreamingMode() const { return streamingMode_; }
  static const char* GetLinkModeName(std::int32_t mode);
  const Layout::TalmereLayoutManager* GetCurrentLowLayout() const { return currentLowLayout_; }
  void SetLinkEnabled(bool enabled) { linkEnabled_ = enabled; }

  // Distances.
  static bool ClampDistance(float& distance, bool low);
  void SetLowNearDistance(float distance);
  void SetDrawDistance(float distance, bool alsoDefault);
  bool SetLayoutDrawDistance(const std::string& layoutName, float distance);
  bool SetLowMode(bool on);
  float GetFarDistance() const { return farDistance_; }
  float GetDefaultFarDistance() const { return defaultFarDistance_; }
  float GetFadeAllowance() const { return fadeAllowance_; }
  // Set when a draw distance changed since the actor's last update.
  bool IsDistanceChanged() const { return distanceChanged_; }
  // The followed actor's position; false without one.
  bool GetFocusPosition(Layout::MapVector& out) const { return host_.GetFocusPosition(out); }
  // Near and far of the map layouts, then of the low-detail layouts.
  void GetCullDistances(float (&out)[4]) const { host_.GetCullDistances(out); }
  void UpdateFadeAllowance();
  static float GetStreamingFarDistance(const Layout::TalmereLayoutManager* layout);

  // Tracked points.
  std::int32_t AddTrackedPoint(const std::string& layoutName, const Layout::MapVector& position,
                               float radius);
  bool RemoveTrackedPoint(std::uint32_t id);
  void ClearTrackedPoints() { trackedPoints_.clear(); }

  bool FindBlockAtPosition(const Layout::MapVector& position, Layout::BestBlockRecord& result) const;
  // The same search in the loaded layout of that id only.
  bool FindBlockInLayout(std::int32_t layoutId, const Layout::MapVector& position,
                         Layout::BestBlockRecord& result) const;
  // Every attribute instance of the block at the position has its body;
  // false without a block or before the block's lists are built.
  bool AreAttributeBodiesReadyAt(const Layout::MapVector& position) const;

  // Instance controls for cut scenes; each collects into `out` and answers
  // one of the control results.
  enum ControlResult : std::int32_t {
    kControlDone = 0,
    kControlUnsupported = 5,
    kControlNoLayout = 7,
    kControlNothingMatched = 8,
    kControlNotATimeLine = 10
  };
  enum TimeLineCode : std::uint32_t {
    kTimeLineRestart = 109,
    kTimeLineStop = 110,
    kTimeLinePause = 111,
    kTimeLineResume = 112,
    kTimeLineToggleLoop = 118
  };
  static std::int32_t RunTimeLineCommand(std::uint32_t code, Instance::IMapTimeLine& manipulator);
  std::int32_t RunTimeLineCommandOnList(std::uint32_t code,
                                        const std::vector<Layout::IMapInstance*>& list) const;
  std::int32_t ControlTimeLinesOfUnit(std::vector<Layout::IMapInstance*>& out, std::uint32_t code,
                                      const std::string& layoutName, const std::string& unitOwner,
                                      std::int32_t unitPosition) const;
  std::int32_t ControlTimeLinesByName(std::vector<Layout::IMapInstance*>& out, std::uint32_t code,
                                      const std::string& layoutName, const std::string& baseName) const;
  std::int32_t SetInstancesVisible(std::vector<Layout::IMapInstance*>& out, bool visible,
                                   const std::string& layoutName, std::int32_t type,
                                   const std::string& baseName) const;
  // By unit: the members of the unit tree `name` (type 18 only); else the
  // one instance of the type and name. With a part name only background
  // parts show or hide that part of their drawable.
  std::int32_t SetInstanceVisibility(std::vector<Layout::IMapInstance*>& out, bool visible,
                                     const std::string& layoutName, std::int32_t type,
                                     const std::string& name, bool byUnit, std::int32_t unitPosition,
                                     const std::string& partName) const;

  // Map-wide draw-environment passes over every loaded layout (the weather
  // manager's mode changes).
  void SetLightSetOnAllModels(Layout::MapLightSet* lightSet) const;
  void SetLightSetOnAllEffects(Layout::MapLightSet* lightSet) const;
  void ApplyDrawEnvironmentOnAllModels(bool reset) const;
  void ApplyDrawEnvironmentOnAllEffects(bool reset) const;
  void ResetDrawEnvironmentOnAllModels() const;
  void ResetDrawEnvironmentOnAllEffects() const;

  // Layout look-ups.
  Layout::TalmereLayoutManager* FindRegionLayout(const std::string& name) const;
  Layout::TalmereLayoutManager* FindRegionLowLayout() const;
  // The current region table's layout id of the layout's file; 0 when missing.
  std::uint32_t RegionLayoutIdOf(const Layout::TalmereLayoutManager* layout) const;
  std::uint32_t RegionLayoutIdOfLoaded(std::int32_t layoutId) const;
  // out := (0, 0, 0) and false unless the layout exists and reached state 5.
  bool GetLayoutOriginByName(const std::string& name, Layout::MapVector& out) const;
  bool GetLayoutOrigin(Layout::MapVector& out, bool low) const;
  bool GetLayoutOriginById(std::int32_t id, Layout::MapVector& out) const;
  float GetLayoutFarDistance(const std::string& name) const;
  float GetCurrentFarDistance() const { return GetStreamingFarDistance(currentLayout_); }
  float GetCullFar(const Layout::TalmereLayoutManager* layout) const;
  float GetCullNear(const Layout::TalmereLayoutManager* layout) const;
  float ClampToCullFar(float value, const Layout::TalmereLayoutManager* layout) const;
  float ClampToCullNear(float value, const Layout::TalmereLayoutManager* layout) const;
  static bool IsBoxVisible(const Layout::MapVector& min, const Layout::MapVector& max) {
    (void)min;
    (void)max;
    return true;
  }
  // |distance(point, camera) - distance(point, focus)|; 0 without either.
  float GetFocusCameraDifference(const Layout::MapVector& point) const;
  // The same for a world position (w ignored), and 0 when the focus is the
  // camera itself: how much farther (or nearer) the point is from the
  // camera than from the focus, never negative.
  // Inline, one call to the host, which reads both positions: effects ask
  // it for each of their nodes.
  float GetFocusDistanceOffset(const YORB::Ulka::Engine::Math::VectorA& position) const {
    return host_.GetFocusDistanceOffset(position);
  }
  // What the host last found for the focus query (GetMapFocusDistanceOffset
  // reads it); forgotten when a cut starts or ends, since the cut's focus
  // comes first in cut mode and nothing announces its changes.
  const FocusPair& GetFocusPair() const { return focusPair_; }
  // Finds the pair again: the host's in cut mode asks the host every query.
  void RefreshFocusPair() const;
  static Layout::MapVector ClosestPointInBox(const Layout::MapVector& point, const Layout::MapVector& min,
                                             const Layout::MapVector& max);
  static float DistanceToBox(const Layout::MapVector& point, const Layout::MapVector& min,
                             const Layout::MapVector& max);
  static float DistanceToBoxPlusDiagonal(const Layout::MapVector& point, const Layout::MapVector& min,
                                         const Layout::MapVector& max);

  // The disable lists for cut scenes.
  void SetModelEntry(bool remove, const std::string& layout, std::int32_t type, const std::string& id);
  void SetObjectEntry(bool remove, const std::string& layout, std::int32_t type, const std::string& id);
  bool IsKindAllowed(std::int32_t type) const;
  void SetKindMask(std::uint32_t mask) { disabled_.SetKindMask(mask); }
  void SetLayoutEntry(bool add, const std::string& layout);

  TriggerBoxEventManager& GetTriggerBoxEvents() { return triggerBoxes_; }
  Instance::MapObjectManager* GetMapObjectManager() const { return mapObjects_.get(); }
  // Sends an event to the element.
  bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size) {
    return host_.SendEvent(code, payload, size);
  }

  // IMapActorView.
  // Final: the focus query asks it for every effect node it serves.
  Interfaces::MapLoadMode GetLoadMode() const final { return loadMode_; }
  Interfaces::MapLoadMode GetSavedLoadMode() const { return savedLoadMode_; }
  Instance::DisableObjectManager* GetDisableObjects() override { return &disabled_; }
  bool HasView() const override;
  Layout::MapVector GetCameraPosition() const override;
  std::int32_t GetCameraMode() const override { return 0; }
  std::int32_t GetStreamingMode() const override { return streamingMode_; }
  bool IsAutoBlockLoading() const override { return true; }
  bool IsLongBudget() const override { return loading_; }
  bool IsUnlimitedLoad() const override { return unlimitedLoad_; }
  std::uint32_t GetFrameCounter() const override { return frameCounter_; }
  float GetRadiusBias() const override { return radiusBias_; }
  const Layout::TalmereLayoutManager* GetCurrentLayout() const override { return currentLayout_; }
  std::string GetBaseLayoutName() const override;
  std::string GetLowLayoutName() const override;
  const Layout::DivideFolder* GetCurrentArea() const override { return currentArea_; }
  const Layout::DivideFolder* GetSecondArea() const override { return secondArea_; }
  std::vector<Layout::TrackedPoint> GetTrackedPoints() const override { return trackedPoints_; }
  std::uint32_t RegisterTriggerBoxes(std::int32_t layoutId, std::int32_t blockId,
                                     const std::vector<Layout::IMapInstance*>& boxes) override;
  void UnregisterTriggerBoxes(std::uint32_t handle) override;
  // Marker events (18 built, 19 cleared) go to the element.
  void SendMarkerEvent(std::int32_t kind, const std::uint8_t* payload, std::size_t size) override;
  void OnInstancesBuilt(std::int32_t layoutId, std::int32_t blockId) override;
  void AddEnvironmentSound(Layout::IMapInstance* instance) override;
  void RemoveEnvironmentSound(Layout::IMapInstance* instance) override;
  void OnInstancesCleared(std::int32_t layoutId, std::int32_t blockId) override;

  void SetUnlimitedLoad(bool on) { unlimitedLoad_ = on; }

 private:
  struct QueuedCommand {
    std::int32_t code;
    std::uint32_t value;
  };

  void QueueCommand(std::int32_t code, std::uint32_t value) { queue_.push_back({code, value}); }
  bool TableReady() const;
  void DispatchFirstPass(const QueuedCommand& command);
  void DispatchSecondPass(const QueuedCommand& command);
  void FlushLoader();
  void CreateRegion(std::uint32_t region, std::uint32_t weather);
  // Starts reading the sound layouts of the region's main layouts.
  void StartSoundLayouts(const Resource::RegionInfo* info);
  void AnswerPositionQuery(const std::uint8_t* payload);
  void RunTimeLineCommand(const std::uint8_t* payload);
  // Every layout of both lists, in list order.
  template <class Visit>
  void ForEachLayout(const Visit& visit) const;
  void FailLoad(const std::string& reason);
  // Destroys the layout of the main or the low slot, whatever its kind now.
  void UnloadSlot(bool low);
  void ReportWeatherFailures();
  std::int32_t KindOfLayoutId(std::uint32_t id) const;

  // The newest map actor made (the one the scene runs); null when none.
  static inline MapLayoutActor* current_ = nullptr;

  Layout::TalmereLayoutWorld& world_;
  IMapActorHost& host_;
  MapActorManagers managers_;
  Resource::IMapLoadLog* log_;

  std::vector<Layout::TrackedPoint> trackedPoints_;
  std::uint32_t nextTrackedPointId_ = 0;
  std::vector<Layout::TalmereLayoutManager*> mapLayouts_;
  std::vector<Layout::TalmereLayoutManager*> weatherLayouts_;
  std::unique_ptr<Resource::RegionInfoListener> regionListener_;
  std::unique_ptr<Layout::TalmereRegionManager> regionManager_;
  // The sound emitters of the region's main layouts.
  std::vector<std::unique_ptr<Resource::MapSoundLayout>> soundLayouts_;
  Layout::TalmereLayoutManager* mainLayout_ = nullptr;
  Layout::TalmereLayoutManager* lowLayout_ = nullptr;

  const Layout::TalmereLayoutManager* currentLayout_ = nullptr;
  const Layout::TalmereLayoutManager* currentLowLayout_ = nullptr;
  const Layout::DivideFolder* currentArea_ = nullptr;
  const Layout::DivideFolder* secondArea_ = nullptr;
  bool hasFocus_ = false;
  std::int32_t streamingMode_ = kModeNone;

  std::uint32_t pendingRegion_ = 0;
  std::uint32_t pendingWeather_ = 0;
  std::uint32_t currentRegion_ = 0;
  std::uint32_t weatherSelection_ = 0;
  std::uint32_t weatherLayoutId_ = 0;
  std::uint32_t skyLayoutId_ = 0;
  std::uint32_t mainLayoutId_ = 0;
  std::uint32_t lowLayoutId_ = 0;
  bool fullFlush_ = false;
  bool partialFlush_ = false;
  bool sceneRefresh_ = false;

  float farDistance_ = kDefaultFarDistance;
  float defaultFarDistance_ = kDefaultFarDistance;
  float radiusBias_ = kRadiusBias;
  float fadeAllowance_ = 0.0f;
  float savedLowNear_ = 0.0f;
  bool lowMode_ = false;
  bool linkEnabled_ = true;

  Interfaces::MapLoadMode loadMode_ = Interfaces::MapLoadMode::kRegion;
  mutable FocusPair focusPair_;
  Interfaces::MapLoadMode savedLoadMode_ = Interfaces::MapLoadMode::kRegion;
  bool tableAnnounced_ = false;
  // The region table as the element's copy: built once when the table has
  // arrived, sent from `regionCopySent_` on (a full queue resumes the next
  // frame).
  bool SendRegionCopy();
  std::vector<std::array<std::uint8_t, kRegionEntrySize>> regionCopy_;
  std::size_t regionCopySent_ = 0;
  bool regionCopyBuilt_ = false;
  bool loading_ = false;
  bool unlimitedLoad_ = false;
  bool distanceChanged_ = false;
  bool queuePhase_ = false;
  std::uint32_t frameCounter_ = 0;
  YORB::Ulka::Engine::Common::FrameTicks frameTicks_;
  std::vector<QueuedCommand> queue_;

  // The load result: the first failure of the current load, logged once.
  std::string failure_;
  bool failureLogged_ = false;
  std::vector<std::string> reportedWeather_;

  TriggerBoxEventManager triggerBoxes_;
  Instance::DisableObjectManager disabled_;
  std::unique_ptr<Instance::MapObjectManager> mapObjects_;
};

}  // namespace Application::Scene::Actor::Map
