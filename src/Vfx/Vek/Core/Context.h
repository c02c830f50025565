#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/IVfxObject/ICamera.h"
#include "src/Vfx/IVfxObject/IScreenManager.h"
#include "src/Vfx/Vek/Core/ContextSprite.h"
#include "src/Vfx/Vek/Core/ControlModuleMap.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/Core/EffectFactory.h"
#include "src/Vfx/Vek/Core/EffectResourceManager.h"
#include "src/Vfx/Vek/Core/ExResourceHost.h"
#include "src/Vfx/Vek/Core/ProjectionMapping.h"
#include "src/Vfx/Vek/Core/RootTemplate.h"
#include "src/Vfx/Vek/Core/UnitDrawableFactory.h"
#include "src/Vfx/Vek/Core/UpdatableEffect.h"
#include "src/Vfx/Vek/DrawLayer/EffectDrawLayerManager.h"
#include "src/Vfx/Vek/Graph/GenesisManager.h"
#include "src/Vfx/Vek/List/ListTTT.h"
#include "src/Vfx/Vek/Thread/EffectThreadManager.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class AabbTreeScene;
}

namespace YORB::Ulka::Engine::Vfx::Vek {

class FrameStatistics;
class Manager;

inline constexpr const char* kLeafLifePath = "YORB/Ulka/Engine/Vfx/VekControl/Controls/LeafLife";
inline constexpr const char* kMatrixLeafPath = "YORB/Ulka/Engine/Vfx/VekControl/Controls/MatrixLeaf";
inline constexpr const char* kColorLeafPath = "YORB/Ulka/Engine/Vfx/VekControl/Controls/ColorRGBALeaf";

// Everything live effects need in one world: the control-module table, the
// effect lists the frame passes walk, the root effect and the effect threads.
class Context : public Thread::IWorkTarget {
 public:
  // At most one effect frame a step.
  static constexpr std::int64_t kMaxStepTicks = Engine::Common::kTicksPerEffectFrame;
  // The receiver tree's query mode of a caster's projection.
  static constexpr std::uint32_t kProjectionQueryMask = 9;

  // Makes the root effect from the root effect data (the effect kinds
  // install one; without it the root is a neutral effect).
  using RootEffectMaker = std::function<std::unique_ptr<BaseUpdatableEffect>(Context&, Data::Effect&)>;
  // Makes the screen manager of a context that gets its world (the drawing
  // side installs one; without it the context has no screens).
  using ScreenManagerMaker = std::function<std::unique_ptr<IVfxObject::IScreenManager>(Context&)>;

  // Holds the context lock while effect threads run (unit-tree changes
  // made during the passes take it).
  class ContextLock {
   public:
    explicit ContextLock(Context& context)
        : threads_(context.threads_), taken_(context.threads_.IsThreaded()) {
      if (taken_) threads_.LockContext();
    }
    ~ContextLock() {
      if (taken_) threads_.UnlockContext();
    }
    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;

   private:
    Thread::ThreadManager& threads_;
    bool taken_;
  };

  explicit Context(Manager* manager);
  ~Context() override;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Control modules: registration is cumulative; indices and base links are
  // recomputed over the whole table.
  void SetControlModules_(const VekControl::ControlModuleDescriptor* descriptors, std::uint32_t count);
  void SetFamilyControlInfo_(const VekControl::FamilyControlInfo* records, std::uint32_t count);
  // Both, then the root effect when the three leaf modules are registered.
  void SetControlModuleTable(const VekControl::ControlModuleTable& table);
  // The application's table, handed over at scene-thread start after the
  // engine's: appended, then the root effect is rebuilt against the whole
  // table (its data's module indices and base links are the new ones).
  bool AddApplicationControlModules(const VekControl::ControlModuleTable& table);
  const VekControl::ControlModuleDescriptor* FindControlModule(const char* classPath) const;
  const VekControl::ControlModuleDescriptor* GetModule(std::uint32_t index) const {
    return index < modules_.size() ? &modules_[index] : nullptr;
  }
  std::uint32_t GetModuleCount() const { return static_cast<std::uint32_t>(modules_.size()); }
  const VekControl::FamilyControlInfo* GetFamily(std::uint32_t index) const {
    return index < families_.size() ? &families_[index] : nullptr;
  }
  bool ResolveModuleReference(const Data::ModuleReferenceRecord& reference, const char* classPath,
                              std::int32_t* outIndex) const;

  // Root effect.
  void SetRootEffectMaker(RootEffectMaker maker) { rootMaker_ = std::move(maker); }
  bool CreateRootEffect_();
  bool RecreateRootEffect();
  BaseUpdatableEffect* GetRootEffect() const { return rootEffect_.get(); }
  // The root effect's debug draw (nothing without a root effect).
  void DrawDebug(IBoundsDrawer* drawer, bool forceBounds) {
    if (rootEffect_ != nullptr) rootEffect_->Draw(drawer, forceBounds);
  }
  Data::Effect* GetRootEffectData() const { return rootData_.get(); }
  const RootTemplate* GetRootTemplate() const { return rootTemplate_.get(); }

  // Effect data from an instance record; null with the reason in `error`.
  std::unique_ptr<Data::Effect> CreateEffectData(const void* image, std::size_t size, std::string* error);
  // Stand-in data for a resource whose record could not be built: the
  // built-in record without units, the given record's box and life when its
  // header is an instance record's, else a life of 10 s.
  std::unique_ptr<Data::Effect> CreateFallbackEffectData(const void* image, std::size_t size);
  void SetUnitLayoutSizes(const Data::UnitLayoutSizes& sizes) { layoutSizes_ = sizes; }
  const Data::UnitLayoutSizes& GetUnitLayoutSizes() const { return layoutSizes_; }
  // The spawn-request buffers the effects' genesis curves fill (emptied at
  // each root update); take the context lock around their use.
  Graph::GenesisManager& GetGenesisManager() { return genesis_; }

  // The world: stores it and makes the screen manager anew through the
  // installed maker. A screen manager made by an earlier call is destroyed
  // first (the cameras it handed out go with it), so binding a world twice
  // leaves one.
  void SetScreenManagerMaker(ScreenManagerMaker maker) { screenMaker_ = std::move(maker); }
  // The context's sprite (null: none); the late update advances its clock.
  void SetSprite(IContextSprite* sprite) { sprite_ = sprite; }
  IContextSprite* GetSprite() const { return sprite_; }
  void SetWorld(IVfxObject::IObject* world);
  IVfxObject::IObject* GetWorld() const { return world_; }
  IVfxObject::IScreenManager* GetScreenManager() const { return screens_.get(); }
  // The camera of the screen made current last: the control modules read
  // the current camera during the update phases, the drawing camera from
  // the settle on. The screen manager sets both.
  void SetCameras(IVfxObject::ICamera* camera) {
    currentCamera_ = camera;
    drawCamera_ = camera;
  }
  IVfxObject::ICamera* GetCurrentCamera() const { return currentCamera_; }
  IVfxObject::ICamera* GetDrawCamera() const { return drawCamera_; }
  std::uint8_t GetDrawAllScreens() const { return drawAllScreens_; }
  // The culling objects of the started effects (registered by the waiting
  // pass, taken out when the effect goes).
  Dw::Renderer::AabbTreeScene& GetCullingTree() { return *cullingTree_; }
  void UnregisterCulling(BaseUpdatableEffect* effect);
  // The receivers of projection mappings (the drawing side files them).
  Dw::Renderer::AabbTreeScene& GetProjectionTree() { return *projectionTree_; }
  // The drawing side's caster pool (not owned; null: nothing is cast).
  void SetProjectionCollector(IProjectionCollector* collector) { projectionCollector_ = collector; }
  IProjectionCollector* GetProjectionCollector() const { return projectionCollector_; }
  // Before the renderer's layers: refreshes the receiver tree, then for
  // every drawn effect with an enabled caster, finds the receivers inside
  // the effect's projection and hands each (caster, receiver) pair to the
  // collector. Answers the number of pairs handed.
  std::int32_t SetupProjectionMapping();

  // The factory of the effects leaves are asked for (owned; the effect
  // kinds install theirs, an adapter may replace it). Null: leaves make no
  // effects.
  void SetEffectFactory(std::unique_ptr<IEffectFactory> factory) { effectFactory_ = std::move(factory); }
  IEffectFactory* GetEffectFactory() const { return effectFactory_.get(); }
  // How an effect made with a resolver fills its actor slots: the owner id
  // the resolver answers for the leaf's actor id of a slot becomes the
  // actor this finder names. Without one the slots start empty.
  void SetActorFinder(ActorFinder finder) { actorFinder_ = std::move(finder); }
  const ActorFinder& GetActorFinder() const { return actorFinder_; }

  // The shared drawing resources (made with the context; a host installs
  // its own kind, the one before is destroyed; null keeps the current one).
  void SetResourceManager(std::unique_ptr<Resource::Manager> resources) {
    if (resources != nullptr) resourceManager_ = std::move(resources);
  }
  Resource::Manager& GetResourceManager() const { return *resourceManager_; }

  // The drawables of the units built from now on (not owned; null: none).
  void SetUnitDrawableFactory(IUnitDrawableFactory* factory) { drawableFactory_ = factory; }
  IUnitDrawableFactory* GetUnitDrawableFactory() const { return drawableFactory_; }

  // Frame phases.
  virtual void Update(std::int64_t elapsedTicks);
  virtual void UpdateGraph(std::int64_t elapsedTicks);
  virtual void UpdateLate(std::int64_t elapsedTicks);
  virtual void ConstructDraw();
  virtual void Settle();
  virtual void BuildDrawData();
  // The external-resource phases: a queue pass of the external resource
  // manager (true when its queue is empty) and the frame's model changes. A
  // context without one has nothing to do in them.
  virtual bool ProcessExResources();
  virtual void FinishExResources();
  // Made with the context through the manager's maker; a host may install
  // its own (null keeps the current one).
  void SetExResourceManager(std::unique_ptr<IExResourceManager> resources) {
    if (resources != nullptr) exResourceManager_ = std::move(resources);
  }
  IExResourceManager* GetExResourceManager() const { return exResourceManager_.get(); }

  // Lists (the lock argument: take the context lock while threads run).
  bool IsInList(int index, const BaseUpdatableEffect* effect) const;
  void InsertOrdered(int index, BaseUpdatableEffect* effect, bool lock);
  void RemoveFromAllLists(BaseUpdatableEffect* effect, bool lock);
  bool MoveToWaiting(BaseUpdatableEffect* effect, bool lock);
  void TakeOut(BaseUpdatableEffect* effect, bool lock);
  void RecountLiveEffects();
  // The group effects: every group lists itself while it lives. Groups the
  // context made (`CreateGroupEffect`) are its own: the settle pass deletes
  // them once killed, `DestroyAllEffects` and the context's destruction
  // delete them all; other groups belong to whoever made them.
  void AddGroupEffect(IGroupEffect* group);
  void RemoveGroupEffect(IGroupEffect* group);
  std::uint32_t GetGroupEffectCount() const { return static_cast<std::uint32_t>(groupEffects_.size()); }
  IGroupEffect* GetGroupEffect(std::uint32_t index) const {
    return index < groupEffects_.size() ? groupEffects_[index].group : nullptr;
  }
  bool OwnsGroupEffect(const IGroupEffect* group) const;
  // A group of the leaves' effects through the effect factory, owned by the
  // context; null for no leaves, no factory or a factory without groups.
  IGroupEffect* CreateGroupEffect(const Data::BaseLeaf* const* leaves, std::size_t count,
                                  IVfxObject::IEffectResolver* resolver);
  std::uint32_t GetLiveEffectCount() const { return liveEffectCount_; }
  std::uint32_t GetEffects(BaseUpdatableEffect** out, std::uint32_t capacity, std::uint32_t first) const;
  std::uint32_t GetListLength(int index) const;
  void DestroyAllEffects();
  void StopAllEffects();
  // The root effect destroys its child effects made from `leaf` (with
  // `sameResource`, also every child on the leaf's effect data; null: none),
  // or built on `data`.
  void DestroyEffectsOfLeaf(const Data::BaseLeaf* leaf, bool sameResource);
  void DestroyEffectsOfData(const Data::Effect* data);

  void Lock() { threads_.LockContext(); }
  void Unlock() { threads_.UnlockContext(); }
  Thread::ThreadManager& GetThreadManager() { return threads_; }
  void SuspendThreads() { threads_.Suspend(); }
  void ResumeThreads() { threads_.Resume(); }
  // Every effect thread back to the state of a new one.
  void ResetThreadStates() { threads_.ResetThreadStates(); }

  Manager* GetManager() const { return manager_; }
  // The world's draw layers as the effect data place units in them (empty
  // until whoever binds the world initialises them from its layer table).
  DrawLayer::DrawLayerManager& GetDrawLayers() { return drawLayers_; }
  const DrawLayer::DrawLayerManager& GetDrawLayers() const { return drawLayers_; }
  // The world's layer table, for the effect data built from now on.
  bool InitializeDrawLayers(const DrawLayer::WorldLayerInfo* layers, std::int32_t count) {
    return drawLayers_.Initialize(layers, count);
  }
  // The manager's frame statistics (null without a manager).
  FrameStatistics* GetFrameStatistics() const;
  std::uint16_t GetUpdateCount() const { return updateCount_; }
  std::uint16_t GetDrawCount() const { return drawCount_; }
  bool GetFrameParity() const { return frameParity_; }
  void SetDrawAllScreens(std::uint8_t value) { drawAllScreens_ = value; }

  // Pass bodies the effect threads run.
  std::int32_t RunningPass(std::int32_t thread, std::int32_t participants, std::int64_t elapsedTicks);
  std::int32_t LatePass(std::int32_t thread, std::int32_t participants);
  std::int32_t DrawDataPass(std::int32_t thread, std::int32_t participants);
  std::int32_t GraphPass(std::int32_t thread, std::int32_t participants);

  std::int32_t RunWork(Thread::WorkKind kind, std::int32_t thread, std::int32_t participants,
                       std::int64_t value) override;
  bool HasWork(Thread::WorkKind kind) const override;

 private:
  List::QueueListTTT<EffectLink>& ListAt(int index) { return lists_[index]; }
  void UnlistAll(int index);
  void DeleteOwnedGroups(bool killedOnly);
  void WaitingPass(std::int64_t elapsedTicks);
  UpdateResult AdvanceEffect(BaseUpdatableEffect* effect, std::int64_t ticks);
  // Publishes list `index` for the participants (exclusive section).
  void PublishWork(int index, std::int32_t participants);
  BaseUpdatableEffect* TakeWork(int index);
  void PushBackListed(int index, BaseUpdatableEffect* effect);
  void RemoveListed(int index, BaseUpdatableEffect* effect);
  void DestroyRoot();
  void DestroyRootChildrenWhere(const std::function<bool(const BaseUpdatableEffect&)>& which);
  void RegisterCulling(BaseUpdatableEffect* effect);
  // The running pass's per-screen step and its fallback without screens.
  void CullForScreens(std::int32_t participants);
  void PrerollUnculled();

  Manager* manager_;
  // First member after the manager: it goes after everything the effects
  // and their units use.
  std::unique_ptr<Resource::Manager> resourceManager_;
  // Goes before the resource manager, after every effect.
  std::unique_ptr<IExResourceManager> exResourceManager_;
  std::vector<VekControl::ControlModuleDescriptor> modules_;
  std::vector<VekControl::FamilyControlInfo> families_;
  std::unique_ptr<Map::ControlModuleMap> moduleMap_;
  std::vector<std::uint8_t> moduleScratch_;
  List::QueueListTTT<EffectLink> lists_[kEffectListCount];
  std::uint32_t liveEffectCount_ = 0;
  DrawLayer::DrawLayerManager drawLayers_;
  struct ListedGroup {
    IGroupEffect* group;
    bool owned;
  };
  std::vector<ListedGroup> groupEffects_;
  std::uint16_t updateCount_ = 0;
  std::uint16_t drawCount_ = 0;
  bool frameParity_ = false;
  std::uint8_t drawAllScreens_ = 1;
  Data::UnitLayoutSizes layoutSizes_;
  Graph::GenesisManager genesis_{Graph::GenesisManager::kDefaultRingSize,
                                 Graph::GenesisManager::kDefaultSureSize};
  std::vector<std::uint8_t> builtInRecord_;
  std::unique_ptr<RootTemplate> rootTemplate_;
  std::unique_ptr<Data::Effect> rootData_;
  std::unique_ptr<BaseUpdatableEffect> rootEffect_;
  RootEffectMaker rootMaker_;
  Thread::ThreadManager threads_;
  IVfxObject::IObject* world_ = nullptr;
  IUnitDrawableFactory* drawableFactory_ = nullptr;
  std::unique_ptr<IEffectFactory> effectFactory_;
  ActorFinder actorFinder_;
  ScreenManagerMaker screenMaker_;
  IContextSprite* sprite_ = nullptr;
  IVfxObject::ICamera* currentCamera_ = nullptr;
  IVfxObject::ICamera* drawCamera_ = nullptr;
  // The camera of the screen the running pass culls for (shared by the
  // participants between two exclusive sections).
  IVfxObject::ICamera* screenCamera_ = nullptr;
  IProjectionCollector* projectionCollector_ = nullptr;
  // Declared first so that it goes after the culling tree.
  std::unique_ptr<Dw::Renderer::AabbTreeScene> projectionTree_;
  std::unique_ptr<Dw::Renderer::AabbTreeScene> cullingTree_;
  // Before the thread manager: the passes are over by the time it goes.
  std::unique_ptr<IVfxObject::IScreenManager> screens_;
  // The list a pass hands out, one effect per claim.
  std::vector<BaseUpdatableEffect*> work_;
  std::atomic<std::size_t> cursor_{0};
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
