#pragma once

#include <cstdint>
#include <memory>

#include "src/Fw/Base/FrameworkModules.h"
#include "src/UlkaVfx/Vek/Manager/EffectFactory.h"
#include "src/UlkaVfx/Vek/Manager/UlkaWorld.h"
#include "src/Vfx/Vek/Core/Manager.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The effects engine as the framework drives it: the effects manager with
// the adapter's factory and world, one operation per frame phase. The
// framework's effect manager holds it and runs its phases as frame tasks.
class UlkaManager : public Fw::Framework::Vek::IEffectsEngine {
 public:
  static constexpr const char* kVersionText = "Ulka.Engine.Vfx.Vek 1.0";

  explicit UlkaManager(const Vfx::Vek::ManagerStartOptions* options = nullptr);
  ~UlkaManager() override;
  UlkaManager(const UlkaManager&) = delete;
  UlkaManager& operator=(const UlkaManager&) = delete;

  // The framework's creation record as the manager's start options.
  static Vfx::Vek::ManagerStartOptions OptionsFrom(const Fw::Framework::Vek::CreationRecord& record);

  Vfx::Vek::Manager& GetVekManager() { return manager_; }
  // Null until InitializeAfterWorld.
  Vfx::Vek::Context* GetContext() const { return manager_.GetDefaultContext(); }
  Factory::EffectFactory* GetEffectFactory() const { return effectFactory_.get(); }
  UlkaWorld* GetWorld() const { return world_.get(); }
  Fw::SceneObject::IWorld* GetCommonWorld() const { return commonWorld_; }
  bool GetProcessingModeFlag() const { return processingMode_; }
  std::uint32_t GetDebugStateFlags() const { return debugFlags_; }
  std::int32_t GetScreenSizeA() const { return screenSizes_[0]; }
  std::int32_t GetScreenSizeB() const { return screenSizes_[1]; }

  // Fw::Framework::Vek::IEffectsEngine
  std::uint32_t& StateWord() override { return manager_.flags; }
  void Draw3DDebug() override {}
  void Draw2DDebug() override {}
  void BeginUpdate() override {}
  void UpdateDebugState() override {}
  void UpdateRoot(const Common::FrameTicks* elapsedTicks) override;
  void UpdateGraphHigh() override {}
  void UpdateVekHigh() override {}
  void UpdateGraphLow() override { manager_.UpdateGraph(); }
  void UpdateVekLow() override { manager_.UpdateLate(); }
  void ConstructDrawData() override { manager_.ConstructDraw(); }
  void Settle() override { manager_.Settle(); }
  // Creates the factory, the world and the default context with the
  // engine's control modules. Runs once; a second call changes nothing.
  void InitializeAfterWorld(Fw::SceneObject::IWorld* world) override;
  // Destroys every effect of the context (the world is about to go).
  void Finalize() override;
  // The screen manager belongs to the effects renderer, which is not part
  // of this manager.
  void* GetScreenManager() override { return nullptr; }
  void SetScreenSizes(std::int32_t first, std::int32_t second) override;
  void SetProcessingModeFlag(bool on) override { processingMode_ = on; }
  void AddDebugStateFlags(std::uint32_t bits) override { debugFlags_ |= bits; }
  bool IsDebugStateEnabled() override { return debugEnabled_; }
  void EnableDebugState() override { debugEnabled_ = true; }
  void DisableDebugState() override { debugEnabled_ = false; }
  const char* GetVersionText() override { return kVersionText; }
  std::int32_t GetDepthPrepassCount() override { return 0; }
  // The manager keeps no debug printer of its own.
  void DeleteDebugPrinter() override {}

 private:
  Vfx::Vek::Manager manager_;
  Fw::SceneObject::IWorld* commonWorld_ = nullptr;
  std::unique_ptr<Factory::EffectFactory> effectFactory_;
  std::unique_ptr<UlkaWorld> world_;
  bool processingMode_ = false;
  bool debugEnabled_ = false;
  std::uint32_t debugFlags_ = 0;
  std::int32_t screenSizes_[2] = {0, 0};
};

// The effects side's manager factory the program hands to the framework's:
// it makes the effects engine only.
class EffectsManagerFactory : public Fw::Framework::IManagerFactory {
 public:
  Fw::Framework::Graphics::IGraphicsManager* CreateGraphicsManager() override { return nullptr; }
  Fw::Framework::Draw::IFrameworkDrawManager* CreateDrawManager() override { return nullptr; }
  Fw::Framework::Vek::IEffectsEngine* CreateEffectsEngine(
      const Fw::Framework::Vek::CreationRecord& record) override;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
