#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/FrameworkModules.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {
class SceneGraphManager;
class ResourceAsyncManager;
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
namespace YORB::Ulka::Engine::Dw::Renderer {
class RendererManager;
}

namespace YORB::Ulka::Engine::Dw::Renderer {
class RendererManager;
}
namespace YORB::Ulka::Engine::Dw::Animation {
class AnimationManager;
}

namespace YORB::Ulka::Engine::Fw::Framework::Draw {

// The camera's forward axis in world space: (0, 0, -1, 0) through the
// inverse of the view (view space looks down negative z).
Math::Vector ComputeViewDirection(const Math::Matrix& view);

// Connects the framework's frame to the renderer: owns the renderer's
// process-wide managers and runs the world's renderer draw manager in the
// draw phases (shadow and model passes in every screen pass, the composite
// pass on the composition surface, the menu pass), each with the layers the
// world's draw layer manager lets take part for the pass's view mask.
// One instance (Instance()); scene thread only.
class FrameworkDrawManager : public IFrameworkDrawManager, public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr const char* kRendererCategory = "Ulka.Engine.Dw.Renderer";
  static constexpr const char* kSceneGraphCategory = "Ulka.Engine.Dw.SceneGraph";
  // View masks of the passes.
  static constexpr std::uint32_t kModelViewMask = 1;
  static constexpr std::uint32_t kCompositeViewMask = 8;
  static constexpr std::uint32_t kMenuViewMask = 16;
  static constexpr int kStatisticCount = 15;
  static constexpr int kDepthPassPrograms = 2;

  // Where the renderer and the scene graph bump-allocate while a model is
  // built: the block, a pointer to its used-byte counter and its size.
  struct NodeAllocator {
    std::uintptr_t block = 0;
    std::size_t* used = nullptr;
    std::size_t size = 0;
  };

  FrameworkDrawManager();
  ~FrameworkDrawManager() override;
  FrameworkDrawManager(const FrameworkDrawManager&) = delete;
  FrameworkDrawManager& operator=(const FrameworkDrawManager&) = delete;

  static FrameworkDrawManager* Instance();
  // The renderer's manager (made by every draw manager) and the animation
  // system's (null when one existed before this draw manager).
  ::YORB::Ulka::Engine::Dw::Renderer::RendererManager* GetRendererManager() const { return rendererManager_; }
  ::YORB::Ulka::Engine::Dw::Animation::AnimationManager* GetAnimationManager() const {
    return animationManager_;
  }

  // IFrameworkDrawManager.
  void Bind(SceneObject::IWorld* world) override;
  void Unbind() override;
  void SetDepthPrepassWanted(bool wanted) override { depthPrepassWanted_ = wanted; }
  // The end of the frame's drawing: the bound draw manager's per-frame reset.
  void EndFrame() override;
  bool IsDepthPrepassWanted() const { return depthPrepassWanted_; }

  void SetNodeBlock(void* block, std::size_t size);
  const NodeAllocator& GetRendererNodeAllocator() const { return rendererNodes_; }
  const NodeAllocator& GetSceneGraphNodeAllocator() const { return sceneGraphNodes_; }

  void SetModelPassEnabled(bool on) { modelPassEnabled_ = on; }
  void SetCompositePassEnabled(bool on) { compositePassEnabled_ = on; }
  void SetMenuPassEnabled(bool on) { menuPassEnabled_ = on; }
  const std::int32_t* GetStatistics() const { return statistics_; }

  // The tasks' operations.
  virtual void DrawModels();
  virtual void DrawShadows();
  virtual void DrawComposite();
  virtual void DrawMenu();
  virtual void UpdateModelClip(Common::FrameTicks elapsedTicks);
  virtual void UpdateDrawManager(Common::FrameTicks elapsedTicks);
  virtual void WaitJobs(Common::FrameTicks /*elapsedTicks*/) {}
  // Draws the layers that take part for view mask 1 << bit, as the composite
  // pass with layers does.
  virtual void DrawLayers(std::int32_t bit);

 private:
  bool HasLayers(std::uint32_t viewMask, std::uint32_t* bits);
  void Stamp();
  void CopyCamera();
  void DepthPrepass(Dw::RenderInterface::BaseTexture* texture);
  void DrawView();
  // With at most one screen visible, the effects draw into screen 0 with
  // its camera brought up to date first.
  void PrepareSingleView();
  void CountStatistics();
  void ClearStatistics();

  SceneObject::IWorld* world_ = nullptr;
  Graphics::IRendererDrawManager* drawManager_ = nullptr;
  ::YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphManager* sceneGraphManager_ = nullptr;
  // Made here unless one exists already (then left to its owner).
  ::YORB::Ulka::Engine::Dw::Animation::AnimationManager* animationManager_ = nullptr;
  ::YORB::Ulka::Engine::Dw::Renderer::RendererManager* rendererManager_ = nullptr;
  NodeAllocator rendererNodes_;
  NodeAllocator sceneGraphNodes_;
  ::YORB::Ulka::Engine::Dw::SceneGraph::ResourceAsyncManager* resourceAsyncManager_ = nullptr;
  bool modelPassEnabled_ = true;
  bool compositePassEnabled_ = true;
  bool menuPassEnabled_ = false;
  std::uintptr_t nodeBlock_ = 0;
  std::size_t nodeBlockUsed_ = 0;
  std::size_t nodeBlockSize_ = 0;
  bool depthPrepassWanted_ = false;
  Common::FrameTask tasks_[7];
  std::int32_t statistics_[kStatisticCount] = {};
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Draw
