#pragma once

// The renderer's drawables of the effects core's units: a unit that draws
// gets a `Draw::VekDrawableObject` over a draw source that reads the unit,
// its effect and its controls; the factory the drawing side installs on a
// context puts them into (and takes them out of) the renderer's draw
// manager as their effect registers its drawables.

#include <cstdint>
#include <mutex>

#include "src/UlkaVfx/Draw/UnitDraw.h"
#include "src/UlkaVfx/Draw/VekDrawTag.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceObjects.h"
#include "src/Vfx/IVfxObject/IDrawableObject.h"
#include "src/Vfx/Vek/Core/UnitDrawableFactory.h"
#include "src/Vfx/Vek/Effect/UnitNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawManager;
}

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
class IBillboardRenderer;
class IModelRenderer;
struct RadialBlurState;
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

namespace Resource {
class UlkaResourceReference;
}

// A unit as its drawable and draw tag read it.
class UnitDrawSource final : public Draw::IUnitDrawSource {
 public:
  // A control's flag bit: its draw is still to run.
  static constexpr std::uint16_t kDrawPending = 0x2;

  // `resources` (not owned; may be null) is where the effect's texture and
  // model references are looked up.
  explicit UnitDrawSource(Vfx::Vek::Unit::UnitNode& unit,
                          Resource::UlkaResourceReference* resources = nullptr);

  // The effect record keeps no per-unit draw data bytes: all zero.
  const Draw::UnitDrawData& GetDrawData() const override { return drawData_; }
  std::uint16_t GetPriority() const override { return unit_.drawPriority; }
  std::int16_t GetSortKey() const override;
  float GetDepthBias() const override { return 0.0f; }
  std::uint8_t GetDrawOrder() const override { return 0; }
  std::uint8_t GetDefinitionFlags() const override { return 0; }
  std::uint32_t GetUnitFlags() const override { return unit_.flags; }
  void AddUnitFlags(std::uint32_t flags) override { unit_.flags |= flags; }
  std::int32_t GetPendingReleaseCount() const override { return 0; }
  std::uint32_t GetEffectVisibilityMask() const override;
  std::uint32_t GetEffectState() const override;
  // The effect's world matrix (its matrix control's) for both.
  const Math::Matrix& GetWorldMatrix() const override;
  void GetBounds(Math::Vector& minimum, Math::Vector& maximum) const override;
  const Math::Matrix& GetEffectWorldMatrix() const override { return GetWorldMatrix(); }
  // A screen-space effect's 2D camera; identity otherwise.
  const Math::Matrix& GetOwnCameraView() const override;
  const Math::Matrix& GetOwnCameraProjection() const override;
  Math::Vector GetOwnCameraOffset() const override { return Math::Vector{0.0f, 0.0f, 0.0f, 0.0f}; }
  std::int32_t GetControlDrawCount() const override {
    return static_cast<std::int32_t>(unit_.DrawControls().size());
  }
  void DrawControl(std::int32_t index) override;
  bool IsControlDrawPending(std::int32_t index) const override;
  // The effect's draw values (A is its actor's, taken when the effect started).
  std::int32_t GetDrawValueA() const override;
  std::int32_t GetDrawValueB() const override;
  // The draw timings' keys: the effect as the core's frame statistics watch
  // it (its updatable-effect address), the unit's node and the control's node.
  const void* GetEffectKey() const override;
  const void* GetUnitKey() const override { return &unit_; }
  const void* GetControlKey(std::int32_t index) const override;
  // The effect's draw settings (its own, else its parent's); where its
  // owner set no texture or model source, the objects of the resource
  // nodes its record's texture and model references name.
  Draw::EffectDrawSurroundings GetDrawSurroundings() const override;

 private:
  Vfx::Vek::Unit::UnitNode& unit_;
  Draw::UnitDrawData drawData_;
  Resource::EffectResourceObjects objects_;
};

// The drawable of one unit; the renderer node is its member (the draw
// manager's counted references never free it).
class UnitDrawable final : public Vfx::IVfxObject::IDrawableObject {
 public:
  explicit UnitDrawable(Vfx::Vek::Unit::UnitNode& unit, Resource::UlkaResourceReference* resources = nullptr);
  ~UnitDrawable() override;
  UnitDrawable(const UnitDrawable&) = delete;
  UnitDrawable& operator=(const UnitDrawable&) = delete;

  bool UsesOwnCamera() const override { return object_.UsesOwnCamera(); }
  void SetLit(bool on) override { object_.SetLit(on); }
  void SetFrustumCulled(bool on) override { object_.SetFrustumCulled(on); }
  Draw::VekDrawableObject& GetObject() { return object_; }
  UnitDrawSource& GetSource() { return source_; }

 private:
  UnitDrawSource source_;
  Draw::VekDrawableObject object_;
};

class UnitDrawableFactory final : public Vfx::Vek::IUnitDrawableFactory {
 public:
  // Drawables enter the draw manager's layer named "EFF" (layer 0 without
  // one); without a draw manager they are made but registered nowhere.
  // `drawLock` guards their release requests (the context's draw lock).
  UnitDrawableFactory(Dw::Renderer::DrawManager* drawManager, std::recursive_mutex* drawLock);

  // Before a unit's drawable is made, the reference entries of its controls
  // that lead to the drawing side are filled: billboards draw through
  // `SetBillboardRenderer`'s renderer, models through `SetModelRenderer`'s
  // (both by default the render layer's), the
  // radial blur modules write into the live shader manager's blur (none
  // while there is none), the camera shakes mark the context's screens.
  Vfx::IVfxObject::IDrawableObject* CreateDrawable(Vfx::Vek::Unit::UnitNode& unit) override;
  void SetBillboardRenderer(Vfx::VekControl::Controls::IBillboardRenderer* renderer) {
    billboards_ = renderer;
  }
  void SetModelRenderer(Vfx::VekControl::Controls::IModelRenderer* renderer) { models_ = renderer; }
  // Where the drawables made from now on find the texture and model nodes
  // their effects' references name (not owned; null: their controls find
  // none and draw untextured and their named shapes).
  void SetResourceReference(Resource::UlkaResourceReference* resources) { resources_ = resources; }
  // Null: the live shader manager's blur.
  void SetRadialBlur(Vfx::VekControl::Controls::RadialBlurState* blur) { blur_ = blur; }
  static void BindControlReferences(Vfx::Vek::Unit::UnitNode& unit,
                                    Vfx::VekControl::Controls::IBillboardRenderer* billboards,
                                    Vfx::VekControl::Controls::RadialBlurState* blur,
                                    Vfx::VekControl::Controls::IModelRenderer* models = nullptr);
  void SetRegistered(Vfx::IVfxObject::IDrawableObject& drawable, bool registered) override;
  void ReleaseDrawable(Vfx::IVfxObject::IDrawableObject& drawable) override;

  std::int32_t GetLiveCount() const { return live_; }

 private:
  Dw::Renderer::DrawManager* drawManager_;
  std::recursive_mutex* drawLock_;
  std::int32_t layer_ = 0;
  std::int32_t live_ = 0;
  Vfx::VekControl::Controls::IBillboardRenderer* billboards_;
  Vfx::VekControl::Controls::RadialBlurState* blur_ = nullptr;
  Vfx::VekControl::Controls::IModelRenderer* models_;
  Resource::UlkaResourceReference* resources_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
