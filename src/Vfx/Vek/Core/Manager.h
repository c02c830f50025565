#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Vfx/Vek/Core/DebugHooks.h"
#include "src/Vfx/Vek/Core/ExResourceHost.h"
#include "src/Vfx/Vek/Core/FrameStatistics.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Vfx::Vek {

class BaseUpdatableEffect;
class Context;
struct EffectLink;

// Start options of the effects manager. A group whose mask bit is clear
// takes its defaults.
struct ManagerStartOptions {
  static constexpr std::uint32_t kThreadGroup = 0x1;
  static constexpr std::uint32_t kBufferGroup = 0x2;
  static constexpr std::uint32_t kResourceGroup = 0x4;
  static constexpr std::uint32_t kMinimumTemporaryBuffer = 0x20000;

  std::uint32_t groupMask = 7;
  std::int32_t threadPriority = 1;
  std::uint32_t processorMask = 0xFFFFFFFFu;
  std::uint32_t threadStackSize = 0x8000;
  void* temporaryBuffer = nullptr;
  std::uint32_t temporaryBufferSize = kMinimumTemporaryBuffer;
  std::uint8_t flag = 1;
  std::uint32_t externalResourceCapacity = 0x40000;
  // Project switches (not groups): effect threads stay off unless asked for
  // (the processor mask then gives their number), and the shared random
  // generator starts from this seed, so that runs repeat.
  bool effectThreads = false;
  std::uint32_t randomSeed = 5489u;
};

// Frame phase numbers (odd: running).
namespace Phase {
inline constexpr std::int32_t kIdle = 0;
inline constexpr std::int32_t kUpdateRoot = 3;
inline constexpr std::int32_t kUpdateGraph = 7;
inline constexpr std::int32_t kUpdateLate = 11;
inline constexpr std::int32_t kConstructDraw = 13;
inline constexpr std::int32_t kSettle = 15;
inline constexpr std::int32_t kProcessExResources = 17;
inline constexpr std::int32_t kFinishExResources = 19;
inline constexpr std::int32_t kDrawDebug3D = 23;
inline constexpr std::int32_t kDrawDebug2D = 25;
}  // namespace Phase

// The one effects manager: options, the default context, the bookkeeping
// that lets effects destroy each other while the settle pass walks, and one
// method per frame phase.
class Manager {
 public:
  explicit Manager(const ManagerStartOptions* options = nullptr);
  virtual ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  virtual Context* CreateDefaultContext();
  // The host world (frame rate, memory handles), bound once it exists; null
  // before.
  void BindWorld(IVfxObject::IWorld* world) { world_ = world; }
  IVfxObject::IWorld* GetWorld() const { return world_; }
  // The world is about to go: every effect of the default context is
  // destroyed (a host extends it with what it made for the world).
  virtual void ReleaseWorld();
  Context* GetCurrentContext() const { return currentContext_; }
  Context* GetDefaultContext() const { return defaultContext_.get(); }
  const ManagerStartOptions& GetOptions() const { return options_; }
  void* GetTemporalBuffer() const { return temporalBuffer_; }
  std::uint32_t GetTemporalBufferSize() const { return temporalBufferSize_; }

  bool IsIdle() const { return (phase_ & 1) == 0; }
  std::int32_t GetPhase() const { return phase_; }
  std::int64_t GetElapsedTicks() const { return elapsedTicks_; }

  void UpdateRoot(std::int64_t elapsedTicks);
  void UpdateGraph();
  void UpdateLate();
  void ConstructDraw();
  void Settle();
  // The external-resource phases: the first runs only while flag bit 3 is
  // set; no frame task calls either.
  void ProcessExResources();
  void FinishExResources();
  // The debug phases: the 3D one works while the hooks want it, the 2D one
  // whenever there are hooks; both need a current context. The 2D phase
  // ends the frame (the phase goes back to idle).
  void DrawDebug3D();
  void DrawDebug2D();
  // Null takes them out; they must outlive their installation.
  void SetDebugHooks(IDebugHooks* hooks) { debugHooks_ = hooks; }
  IDebugHooks* GetDebugHooks() const { return debugHooks_; }

  // The frame statistics (the switch is process-wide, see
  // `FrameStatistics`): each phase above times itself in its slot, the root
  // update first starts the frame's statistics.
  FrameStatistics& GetFrameStatistics() { return statistics_; }
  const FrameStatistics& GetFrameStatistics() const { return statistics_; }

  bool IsFinalizing(const BaseUpdatableEffect* effect) const;
  bool IsReleasing(const BaseUpdatableEffect* effect) const;
  bool BeginFinalize(BaseUpdatableEffect* effect);
  void EndFinalize(BaseUpdatableEffect* effect);
  void BeginRelease(BaseUpdatableEffect* effect);
  void EndRelease(BaseUpdatableEffect* effect);
  EffectLink* GetSettleCursor() const { return settleCursor_; }

  // External resources: every context made from now on gets its manager
  // from `maker` (null: contexts have none), with the budget below and, while
  // flag kNotifyReferrers is set, referrer notices on.
  void SetExResourceManagerMaker(ExResourceManagerMaker maker) { exResourceMaker_ = maker; }
  ExResourceManagerMaker GetExResourceManagerMaker() const { return exResourceMaker_; }
  // The current context's external resource manager, or null.
  IExResourceManager* GetExResourceManager() const;
  // Stores the time budget of one external-resource pass (microseconds)
  // and hands it to the default context's manager.
  void SetExResourceBudget(std::uint64_t budget);
  std::uint64_t GetExResourceBudget() const { return exResourceBudget_; }
  static constexpr std::uint64_t kDefaultExResourceBudget = 5000;

  std::uint32_t flags = 0;
  // Whether the blocks behind effect data images may move (the external
  // resources then follow them through their link handles); 0 pins every
  // image while a resource reads it.
  std::uint32_t allowImageMoves = 1;
  static constexpr std::uint32_t kNotifyReferrers = 0x4;
  static constexpr std::uint32_t kRunExResources = 0x8;

 protected:
  // Makes `context` the default and current context when there is none yet
  // (else it is destroyed) and answers the default context: a manager
  // subclass's CreateDefaultContext installs its own kind of context
  // through it.
  Context* InstallDefaultContext(std::unique_ptr<Context> context);

 private:
  void Initialize_(const ManagerStartOptions* options);
  void CreateTemporalBuffer(std::uint32_t size);
  void SetTemporalBuffer(void* buffer, std::uint32_t size);
  template <class Body>
  void RunPhase(std::int32_t odd, std::int32_t slot, Body body);

  ManagerStartOptions options_;
  std::vector<BaseUpdatableEffect*> finalizingEffects_;
  std::vector<BaseUpdatableEffect*> releasingEffects_;
  EffectLink* settleCursor_ = nullptr;
  std::int32_t phase_ = 0;
  IVfxObject::IWorld* world_ = nullptr;
  Context* currentContext_ = nullptr;
  std::unique_ptr<Context> defaultContext_;
  std::int64_t elapsedTicks_ = 0;
  std::unique_ptr<std::uint8_t[]> ownedBuffer_;
  void* temporalBuffer_ = nullptr;
  std::uint32_t temporalBufferSize_ = 0;
  FrameStatistics statistics_;
  IDebugHooks* debugHooks_ = nullptr;
  ExResourceManagerMaker exResourceMaker_ = nullptr;
  std::uint64_t exResourceBudget_ = kDefaultExResourceBudget;
};

// The process-wide manager (the latest constructed; cleared by its
// destructor).
Manager* GetManager();

}  // namespace YORB::Ulka::Engine::Vfx::Vek
