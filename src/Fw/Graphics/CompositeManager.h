#pragma once

#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Graphics/RenderTargetPool.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// The 2D half of the frame: after the per-screen passes it switches drawing
// to the composition surface (composition size), on which the 2D tasks build
// the final picture, and at the back-buffer task it copies that surface into
// the window's back buffer, fitted by the aspect solution (clearing the bars
// first where the fit leaves some). One instance (Instance()); scene thread
// only.
class CompositeManager : public ::YORB::Ulka::Engine::Memory::Object, private ISceneCopyHook {
 public:
  // Effects-engine texture slots the composition pass sets.
  static constexpr std::int32_t kSlotsCompositionScene[2] = {3, 4};
  static constexpr std::int32_t kSlotsCleared[4] = {11, 12, 19, 20};
  static constexpr int kFilterPoint = 1;
  static constexpr int kFilterSmooth = 2;

  CompositeManager();
  ~CompositeManager() override;
  CompositeManager(const CompositeManager&) = delete;
  CompositeManager& operator=(const CompositeManager&) = delete;

  static CompositeManager* Instance();

  void Initialize(SceneObject::IWorld* world);
  void Finalize();

  PoolTarget* GetCompositionTarget() const { return compositionTarget_; }
  PoolTarget* GetCompositionDepth() const { return compositionDepth_; }

  // Whether the back buffer is cleared before the copy: always for "Never",
  // for "LetterBox" when the two aspects differ in their first three decimals.
  static bool NeedsBackBufferClear(std::uint32_t aspectSolution, float compositionAspect,
                                   float displayAspect);

  // The tasks' operations.
  void Draw();
  void EndDraw();
  void DrawBackBuffer();

 private:
  void CopyScene(bool, bool, bool) override {}
  void CopySceneColour() override;
  void BeginCompositionScene();

  PoolTarget* compositionTarget_ = nullptr;
  PoolTarget* compositionDepth_ = nullptr;
  SceneObject::IWorld* world_ = nullptr;
  Common::FrameTask tasks_[3];
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
