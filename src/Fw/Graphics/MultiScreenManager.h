#pragma once

#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Graphics/RenderTargetPool.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class Surface;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// One possible screen: a colour texture that receives one complete 3D
// picture per frame while it is visible.
struct Screen {
  bool used = false;
  bool visible = false;
  PoolTarget* texture = nullptr;  // lent by the pool, made at the next interval
};

// Turns the 3D half of the frame into screens. Screen 0 always exists; a
// cross fade opens screen 1 for its duration. The framework runs the
// per-screen task range (20-59) once per visible screen; the manager's tasks
// at its start and end select the screen and the world camera of the same
// index. It owns the multisampled colour and depth surfaces of the 3D pass,
// resolves them into the current screen's texture, keeps the scene-copy
// targets effects and post effects read, and binds them into the effects
// engine's texture slots. One instance (Instance()); scene thread only.
class MultiScreenManager : public ::YORB::Ulka::Engine::Memory::Object, private ISceneCopyHook {
 public:
  static constexpr std::int32_t kScreenCount = 2;
  static constexpr std::int32_t kSceneTargetCount = 3;
  static constexpr std::uint32_t kClearAll = 7;  // colour, depth and stencil
  // Effects-engine texture slots.
  static constexpr std::int32_t kSlotColourCopy = 0;
  static constexpr std::int32_t kSlotScreen = 8;
  static constexpr std::int32_t kSlotDepthCopy = 16;

  MultiScreenManager();
  ~MultiScreenManager() override;
  MultiScreenManager(const MultiScreenManager&) = delete;
  MultiScreenManager& operator=(const MultiScreenManager&) = delete;

  static MultiScreenManager* Instance();

  void Initialize(SceneObject::IWorld* world);
  void Finalize();

  std::int32_t GetVisibleScreenCount() const;
  // The first free screen, used and visible with no texture yet; -1 when
  // both are in use.
  std::int32_t AddScreen();
  void RemoveScreen(std::int32_t index);
  void SetScreenVisible(std::int32_t index, bool visible);
  bool IsScreenVisible(std::int32_t index) const;
  bool IsScreenUsed(std::int32_t index) const;
  PoolTarget* GetScreenTexture(std::int32_t index) const;
  PoolTarget* GetCurrentScreenTexture() const;
  std::int32_t GetCurrentScreen() const { return currentScreen_; }
  IEffectsScreenManager* GetScreenManager() const { return screenManager_; }
  bool AreAllScreensDrawn() const { return allScreensDrawn_; }
  void SetScreenManager(IEffectsScreenManager* manager);
  // The screen operation a cut's post-effect track sends, kept unchanged for
  // the screen's owner.
  void SetScreenOperation(std::int32_t operation) { screenOperation_ = operation; }
  std::int32_t GetScreenOperation() const { return screenOperation_; }

  PoolTarget* GetColourCopyTarget() const { return sceneTargets_[0]; }
  PoolTarget* GetDepthCopyTarget() const { return depthCopyTarget_; }
  PoolTarget* GetSceneTarget(std::int32_t index) const { return sceneTargets_[index]; }
  PoolTarget* GetCompositionSceneTarget() const { return compositionSceneTarget_; }
  Dw::RenderInterface::BaseTexture* GetDepthTexture() const { return depthTexture_; }
  Dw::RenderInterface::Surface* GetMultisampleColour() const { return msaaColour_; }
  Dw::RenderInterface::Surface* GetMultisampleDepth() const { return msaaDepth_; }

  // The tasks' operations (public so that a caller can drive one frame).
  void Draw();
  void DrawMSAA();
  void EndMSAA();
  void EndDraw();
  void Update();
  void Interval();

 private:
  void CopyScene(bool colourWanted, bool depthWanted, bool auxiliaryWanted) override;
  void CopySceneColour() override;
  void SelectCamera(std::int32_t index);
  void BeginMultisampledScene();
  void ReleaseScreen(std::int32_t index);
  void UnlinkTasks();

  bool enabled_ = false;
  SceneObject::IWorld* world_ = nullptr;
  std::uint32_t clearFlags_ = kClearAll;
  std::uint8_t clearColour_[4] = {0, 0, 0, 255};
  float clearDepth_ = 1.0f;
  std::uint32_t clearStencil_ = 0;
  Screen screens_[kScreenCount];
  std::int32_t currentScreen_ = 0;
  bool allScreensDrawn_ = false;
  Dw::RenderInterface::Surface* msaaColour_ = nullptr;
  Dw::RenderInterface::Surface* msaaDepth_ = nullptr;
  std::uint32_t msaaType_ = 0;
  PoolTarget* depthCopyTarget_ = nullptr;
  PoolTarget* sceneTargets_[kSceneTargetCount] = {};
  PoolTarget* compositionSceneTarget_ = nullptr;  // never acquired
  Dw::RenderInterface::BaseTexture* depthTexture_ = nullptr;
  bool resolvedThisPass_ = false;
  Common::FrameTask tasks_[6];
  IEffectsScreenManager* screenManager_ = nullptr;
  std::int32_t screenOperation_ = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
