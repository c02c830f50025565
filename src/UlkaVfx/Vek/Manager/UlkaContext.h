#pragma once

#include <memory>

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/UlkaVfx/Draw/ProjectionMappingDraw.h"
#include "src/Vfx/Vek/Core/DefaultContext.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightEnv;
}
namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}
namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {
class ExResourceManager;
}
namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {
class UlkaResourceReference;
}

namespace YORB::Ulka::Engine::Fw::SceneObject::DrawLayer {
class IDrawLayerManager;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The engine's effect context: the core's default context with the external
// resource manager its effect resource nodes build with, the reference
// through which effects find the engine world's resources, and the
// projection-mapping casters the world's draw manager asks it to prepare and
// release around its layers.
class UlkaContext : public Vfx::Vek::DefaultContext, private Vfx::Vek::IProjectionCollector {
 public:
  // Registered with the world's draw manager: prepares the context's
  // projection mappings before the layers and releases them after.
  // Nothing happens while it has no context.
  class VfxSetupProjectionMappingListner final
      : public Dw::Renderer::DrawManager::SetupProjectionMappingListener {
   public:
    VfxSetupProjectionMappingListner() = default;
    ~VfxSetupProjectionMappingListner() override;
    VfxSetupProjectionMappingListner(const VfxSetupProjectionMappingListner&) = delete;
    VfxSetupProjectionMappingListner& operator=(const VfxSetupProjectionMappingListner&) = delete;

    void OnBeforeLayers() override;
    void OnAfterLayers() override;
    // Stores the context and, when its world has a renderer draw manager,
    // registers with it (once). Null: taken off the draw manager.
    void SetContext(UlkaContext* context);
    UlkaContext* GetContext() const { return context_; }
    Dw::Renderer::DrawManager* GetDrawManager() const { return drawManager_; }

   private:
    UlkaContext* context_ = nullptr;
    Dw::Renderer::DrawManager* drawManager_ = nullptr;
  };

  explicit UlkaContext(Vfx::Vek::Manager* manager);
  ~UlkaContext() override;
  UlkaContext(const UlkaContext&) = delete;
  UlkaContext& operator=(const UlkaContext&) = delete;

  // Binds the engine world: a new world-resource reference (holding
  // nothing) under the world's resource graph root, the draw manager's
  // occlusion culler for the effects' culling tree, and the projection
  // listener on the world's draw manager.
  void SetCommonWorld(Fw::SceneObject::IWorld* world);
  // The context's draw layers after the world's layer table: one layer per
  // world layer, in order, and the layer named "EFF" once more as the
  // default. The world's records carry names but no priority, exclusive or
  // size bytes, so every layer takes the neutral ones (no priority bit, no
  // flags, counts of 1, order 0). No layer manager: no layers. False when
  // the table cannot be taken (more layers than effects address).
  bool InitializeDrawLayers(const Fw::SceneObject::DrawLayer::IDrawLayerManager* worldLayers);
  using Vfx::Vek::Context::InitializeDrawLayers;
  // First hands the world draw manager's latitude to the effect model
  // drawing (`Draw::VfxDrawState::latitude`; left as it is without a
  // renderer draw manager), then the core's draw construction.
  void ConstructDraw() override;
  // Undoes what SetCommonWorld did with the world's objects (the listener
  // off the draw manager, the culler out of the culling tree); the engine
  // runs it before the world goes. The reference stays for resource nodes
  // still releasing.
  void ReleaseCommonWorld();
  Fw::SceneObject::IWorld* GetCommonWorld() const { return commonWorld_; }
  // The renderer draw manager behind the world's, or null.
  Dw::Renderer::DrawManager* GetRendererDrawManager() const;
  // The light environment of that draw manager's draw environment, or null.
  Dw::Renderer::LightEnv* GetLightEnvironment() const;

  // The context's external resource manager (the core's, which is always
  // the external resource library's in this context).
  Vfx::Vek::ExResource::ExResourceManager& GetExResourceManager() const;
  // Null before SetCommonWorld.
  Resource::UlkaResourceReference* GetWorldResourceReference() const { return worldReference_.get(); }

  // The casters of this frame's projection mappings (reset after the
  // layers, grown to the frame's demand).
  Draw::ProjectionMappingCollector& GetProjectionCollector() { return projection_; }
  const VfxSetupProjectionMappingListner& GetProjectionListener() const { return projectionListener_; }
  // The projection set-up (the core's) runs before the layers: it hands
  // each caster found to its receiving drawable through this context's
  // collector.

  // Packs a projection's depth range into the two caster values: the
  // near and far floats' bits into the first (near in the low half), the
  // record's spare word into the second.
  static Draw::ProjectionMappingParameters ParametersOf(const Vfx::Vek::ProjectionRecord& record);

 private:
  // A caster of the node's unit drawable for a receiving scene drawable;
  // false for a receiver that draws nothing, a unit without an engine
  // drawable, or a pool used up for this frame.
  bool PushProjection(const Vfx::Vek::Control::ControlNode& caster, Dw::Renderer::CullingObject& receiver,
                      const Vfx::Vek::ProjectionRecord& record) override;

  Fw::SceneObject::IWorld* commonWorld_ = nullptr;
  // After the resource manager it refers to.
  std::unique_ptr<Resource::UlkaResourceReference> worldReference_;
  Draw::ProjectionMappingCollector projection_;
  VfxSetupProjectionMappingListner projectionListener_;
};

// For control modules: the owner a module function is given (the control
// node that runs it) followed to its effect's context. Null for a null
// owner, a context that is not the engine's, or no renderer draw manager.
Dw::Renderer::DrawManager* GetDrawManager(const void* owner);
Dw::Renderer::LightEnv* GetLightEnvironment(const void* owner);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
