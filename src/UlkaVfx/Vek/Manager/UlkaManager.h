#pragma once

#include <cstdint>
#include <memory>

#include "src/Fw/Base/FrameworkModules.h"
#include "src/UlkaVfx/Vek/Manager/EngineEffectFactory.h"
#include "src/UlkaVfx/Vek/Manager/UlkaContext.h"
#include "src/UlkaVfx/Vek/Manager/UlkaWorld.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Debug/DebugPrinter.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {
class EffectsDebugAids;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

class EffectsDrawSide;

// The effects engine as the framework drives it: the effects manager with
// the adapter's factory and world, one operation per frame phase. The
// framework's effect manager holds it and runs its phases as frame tasks.
class UlkaManager : public Fw::Framework::Vek::IEffectsEngine {
 public:
  static constexpr const char* kVersionText = "Ulka.Engine.Vfx.Vek 1.0";
  // Microseconds a frame's root update spends building queued effect
  // resources; a build that runs out goes on in the next frame.
  static constexpr std::int64_t kResourceBuildBudget = 2000;

  explicit UlkaManager(const Vfx::Vek::ManagerStartOptions* options = nullptr);
  ~UlkaManager() override;
  UlkaManager(const UlkaManager&) = delete;
  UlkaManager& operator=(const UlkaManager&) = delete;

  // The framework's creation record as the manager's start options.
  static Vfx::Vek::ManagerStartOptions OptionsFrom(const Fw::Framework::Vek::CreationRecord& record);

  Vfx::Vek::Manager& GetVekManager() { return manager_; }
  // Null until InitializeAfterWorld.
  UlkaContext* GetContext() const;
  Factory::EffectFactory* GetEffectFactory() const { return effectFactory_.get(); }
  UlkaWorld* GetWorld() const { return world_.get(); }
  // The context's external resource manager (null until
  // InitializeAfterWorld): the effect resource nodes build through it.
  Vfx::Vek::ExResource::ExResourceManager* GetExResourceManager() const;
  // The drawing side told of the context and the screen size (not owned; it
  // must outlive the engine's Finalize). Set before InitializeAfterWorld.
  void SetDrawSide(EffectsDrawSide* drawSide) { drawSide_ = drawSide; }
  EffectsDrawSide* GetDrawSide() const { return drawSide_; }
  Fw::SceneObject::IWorld* GetCommonWorld() const { return commonWorld_; }
  bool GetProcessingModeFlag() const { return processingMode_; }
  std::uint32_t GetDebugStateFlags() const { return debugFlags_; }
  std::int32_t GetScreenSizeA() const { return screenSizes_[0]; }
  std::int32_t GetScreenSizeB() const { return screenSizes_[1]; }

  // Fw::Framework::Vek::IEffectsEngine
  std::uint32_t& StateWord() override { return manager_.flags; }
  // The effects manager's debug phases: what they draw comes from the
  // debug hooks installed on it (GetVekManager().SetDebugHooks); without
  // hooks they only mark the phase.
  void Draw3DDebug() override { manager_.DrawDebug3D(); }
  void Draw2DDebug() override { manager_.DrawDebug2D(); }
  void BeginUpdate() override {}
  void UpdateDebugState() override {}
  void UpdateRoot(Common::FrameTicks elapsedTicks) override;
  void UpdateGraphHigh() override {}
  void UpdateVekHigh() override {}
  void UpdateGraphLow() override { manager_.UpdateGraph(); }
  void UpdateVekLow() override { manager_.UpdateLate(); }
  void ConstructDrawData() override { manager_.ConstructDraw(); }
  void Settle() override { manager_.Settle(); }
  // Publishes the render adapters, creates the factory, the world and the
  // engine's context (`UlkaContext`, bound to the adapter world and the
  // engine world) with the engine's control modules, tells the drawing
  // side the context and a world that is an `IEffectsWorld` the context's
  // resource manager. Runs once; a second call changes nothing.
  void InitializeAfterWorld(Fw::SceneObject::IWorld* world) override;
  // Destroys every effect of the context (the world is about to go), lets
  // go of the world's draw manager and takes the context from the drawing
  // side.
  void Finalize() override;

  // The context's live effects from the `first`-th on as the engine sees
  // them, at most `capacity` (and 1024); effects without an engine face are
  // left out. Answers the number written.
  std::uint32_t GetEngineEffects(Common::ISceneObject::IEffect** out, std::uint32_t capacity,
                                 std::uint32_t first) const;
  static constexpr std::uint32_t kMaxEngineEffects = 1024;
  // The context's screen manager (made through the drawing side when the
  // world binds); null without one.
  void* GetScreenManager() override;
  // Kept, and handed to the drawing side's screens (first the width).
  void SetScreenSizes(std::int32_t first, std::int32_t second) override;
  void SetProcessingModeFlag(bool on) override { processingMode_ = on; }
  void AddDebugStateFlags(std::uint32_t bits) override { debugFlags_ |= bits; }
  // The switch of the debug overlay (kept until the overlay exists, which
  // takes it when it is made).
  bool IsDebugStateEnabled() override;
  void EnableDebugState() override;
  void DisableDebugState() override;
  // The effects debug aids (overlay, hooks), or null before the world and
  // after Finalize.
  DebugAdapters::EffectsDebugAids* GetDebugAids() const { return debugAids_.get(); }
  const char* GetVersionText() override { return kVersionText; }
  std::int32_t GetDepthPrepassCount() override { return 0; }
  // The manager keeps no debug printer of its own.
  void DeleteDebugPrinter() override {}

 private:
  // The effects manager whose default context is the engine's own.
  class EngineManager final : public Vfx::Vek::Manager {
   public:
    // Its contexts get the external resource library's manager.
    explicit EngineManager(const Vfx::Vek::ManagerStartOptions* options);
    Vfx::Vek::Context* CreateDefaultContext() override;
    // The base's, then the dummy model and texture resources this engine's
    // context made.
    void ReleaseWorld() override;
  };

  void DestroyEffects();

  EngineManager manager_;
  // The debug aids' text pages. The engine owns them (not a process-wide
  // instance) because they live in engine memory, which is torn down before
  // the program's static objects go.
  Vfx::Vek::Debug::Printer::Owned debugPrinter_;
  // The effects debug aids over the context, installed as the manager's
  // debug hooks (made with the context when the render core exists; gone
  // before the effects).
  std::unique_ptr<DebugAdapters::EffectsDebugAids> debugAids_;
  EffectsDrawSide* drawSide_ = nullptr;
  Fw::SceneObject::IWorld* commonWorld_ = nullptr;
  // This engine made the published adapters (and destroys them).
  bool ownsAdapters_ = false;
  std::unique_ptr<Factory::EffectFactory> effectFactory_;
  std::unique_ptr<UlkaWorld> world_;
  bool processingMode_ = false;
  bool debugEnabled_ = false;
  std::uint32_t debugFlags_ = 0;
  std::int32_t screenSizes_[2] = {0, 0};
};

// The effects side's manager factory the program hands to the framework's:
// it makes the effects engine only, told of the drawing side when one is
// given.
class EffectsManagerFactory : public Fw::Framework::IManagerFactory {
 public:
  explicit EffectsManagerFactory(EffectsDrawSide* drawSide = nullptr) : drawSide_(drawSide) {}
  Fw::Framework::Graphics::IGraphicsManager* CreateGraphicsManager() override { return nullptr; }
  Fw::Framework::Draw::IFrameworkDrawManager* CreateDrawManager() override { return nullptr; }
  Fw::Framework::Vek::IEffectsEngine* CreateEffectsEngine(
      const Fw::Framework::Vek::CreationRecord& record) override;

 private:
  EffectsDrawSide* drawSide_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
