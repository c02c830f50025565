#include "src/UlkaVfx/Vek/Effect/UnitDrawables.h"

#include <new>

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/UlkaVfx/Draw/BillboardRenderer.h"
#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/UlkaVfx/Model/ModelRenderer.h"
#include "src/UlkaVfx/Vek/Effect/EffectDrawSettings.h"
#include "src/Vfx/Common/MathConstants.h"
#include "src/Vfx/Vek/Core/ControlCommands.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/VekControl/Controls/BillboardModule.h"
#include "src/Vfx/VekControl/Controls/CameraShake.h"
#include "src/Vfx/VekControl/Controls/FilterRadialBlur.h"
#include "src/Vfx/VekControl/Controls/ModelModule.h"
#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

namespace VV = Vfx::Vek;
namespace Controls = Vfx::VekControl::Controls;

namespace {

constexpr const char* kEffectLayerName = "EFF";

}  // namespace

// ---- the draw source ----

UnitDrawSource::UnitDrawSource(VV::Unit::UnitNode& unit, Resource::UlkaResourceReference* resources)
    : unit_(unit), objects_(resources, &unit.GetEffect().Definition().Record()) {}

Draw::EffectDrawSurroundings UnitDrawSource::GetDrawSurroundings() const {
  Draw::EffectDrawSurroundings surroundings = EffectDrawSettings::Instance().Find(&unit_.GetEffect());
  if (surroundings.textures == nullptr && objects_.HasTextures()) surroundings.textures = &objects_;
  if (surroundings.models == nullptr && objects_.HasModels()) surroundings.models = &objects_;
  return surroundings;
}

std::int16_t UnitDrawSource::GetSortKey() const {
  return unit_.GetEffect().Definition().Record().Attribute(unit_.Entry().attribute).order;
}

std::uint32_t UnitDrawSource::GetEffectVisibilityMask() const {
  return unit_.GetEffect().visibleMask;
}

std::int32_t UnitDrawSource::GetDrawValueA() const {
  return unit_.GetEffect().drawValueA;
}

std::int32_t UnitDrawSource::GetDrawValueB() const {
  return unit_.GetEffect().drawValueB;
}

std::uint32_t UnitDrawSource::GetEffectState() const {
  return unit_.GetEffect().FrameState();
}

const Math::Matrix& UnitDrawSource::GetWorldMatrix() const {
  // The matrix command answers the identity without a matrix control.
  return *reinterpret_cast<const Math::Matrix*>(
      VV::Control::GetWorldMatrix(unit_.GetEffect().MatrixControl()));
}

void UnitDrawSource::GetBounds(Math::Vector& minimum, Math::Vector& maximum) const {
  const VV::Data::Effect& data = unit_.GetEffect().Definition();
  minimum = Math::Vector{data.boxMin[0], data.boxMin[1], data.boxMin[2], 1.0f};
  maximum = Math::Vector{data.boxMax[0], data.boxMax[1], data.boxMax[2], 1.0f};
}

const Math::Matrix& UnitDrawSource::GetOwnCameraView() const {
  const auto* camera = unit_.GetEffect().GetScreenCamera();
  return camera != nullptr ? *camera->GetView() : *Vfx::Common::GetIdentityMatrix();
}

const Math::Matrix& UnitDrawSource::GetOwnCameraProjection() const {
  const auto* camera = unit_.GetEffect().GetScreenCamera();
  return camera != nullptr ? *camera->GetProjection() : *Vfx::Common::GetIdentityMatrix();
}

void UnitDrawSource::DrawControl(std::int32_t index) {
  const auto& controls = unit_.DrawControls();
  if (index < 0 || static_cast<std::size_t>(index) >= controls.size()) return;
  VV::Control::ControlNode* node = controls[static_cast<std::size_t>(index)];
  if (const auto draw = node->Module()->functions.draw) draw(node->Data(), node);
  node->flags = static_cast<std::uint16_t>(node->flags & ~kDrawPending);
}

bool UnitDrawSource::IsControlDrawPending(std::int32_t index) const {
  const auto& controls = unit_.DrawControls();
  if (index < 0 || static_cast<std::size_t>(index) >= controls.size()) return false;
  return (controls[static_cast<std::size_t>(index)]->flags & kDrawPending) != 0;
}

const void* UnitDrawSource::GetEffectKey() const {
  return static_cast<const VV::BaseUpdatableEffect*>(&unit_.GetEffect());
}

const void* UnitDrawSource::GetControlKey(std::int32_t index) const {
  const auto& controls = unit_.DrawControls();
  if (index < 0 || static_cast<std::size_t>(index) >= controls.size()) return nullptr;
  return controls[static_cast<std::size_t>(index)];
}

// ---- the drawable ----

UnitDrawable::UnitDrawable(VV::Unit::UnitNode& unit, Resource::UlkaResourceReference* resources)
    : source_(unit, resources), object_(source_) {
  // The draw manager's references must not free a member.
  object_.SetMemoryOwned(false);
}

UnitDrawable::~UnitDrawable() = default;

// ---- the factory ----

UnitDrawableFactory::UnitDrawableFactory(Dw::Renderer::DrawManager* drawManager,
                                         std::recursive_mutex* drawLock)
    : drawManager_(drawManager),
      drawLock_(drawLock),
      billboards_(&Draw::RenderLayerBillboards::Instance()),
      models_(&Model::RenderLayerModels::Instance()) {
  if (drawManager_ != nullptr) {
    const std::int32_t found = drawManager_->FindLayer(kEffectLayerName);
    layer_ = found >= 0 ? found : 0;
  }
}

void UnitDrawableFactory::BindControlReferences(VV::Unit::UnitNode& unit,
                                                Controls::IBillboardRenderer* billboards,
                                                Controls::RadialBlurState* blur,
                                                Controls::IModelRenderer* models) {
  Vfx::IVfxObject::IScreenManager* screenManager = unit.GetEffect().GetContext().GetScreenManager();
  auto* screens = dynamic_cast<Controls::IShakeEntrySource*>(screenManager);
  for (std::uint32_t i = 0; i < unit.ControlCount(); ++i) {
    VV::Control::ControlNode* node = unit.ControlAt(i);
    if (node == nullptr || node->Module() == nullptr || node->Data() == nullptr) continue;
    switch (node->Module()->moduleNumber) {
      case Controls::kBillboardNumber:
        static_cast<Controls::BillboardData*>(node->Data())->renderer = billboards;
        break;
      case Controls::kModelNumber:
        static_cast<Controls::ModelData*>(node->Data())->renderer = models;
        break;
      case Controls::kFilterRadialBlurNumber:
      case Controls::kFilterRadialBlurCircleNumber:
        static_cast<Controls::FilterRadialBlurData*>(node->Data())->blur = blur;
        break;
      case Controls::kCameraShakeNumber:
        static_cast<Controls::CameraShakeData*>(node->Data())->screens = screens;
        break;
      default:
        break;
    }
  }
}

Vfx::IVfxObject::IDrawableObject* UnitDrawableFactory::CreateDrawable(VV::Unit::UnitNode& unit) {
  Controls::RadialBlurState* blur = blur_;
  if (blur == nullptr) {
    if (Draw::RadialBlurShader* live = Draw::ShaderManager::GetRadialBlurInstance()) blur = &live->State();
  }
  BindControlReferences(unit, billboards_, blur, models_);
  auto* drawable = new (std::nothrow) UnitDrawable(unit, resources_);
  if (drawable == nullptr) return nullptr;
  drawable->GetObject().SetDrawLock(drawLock_);
  drawable->GetObject().SetLayerIndex(layer_);
  ++live_;
  return drawable;
}

void UnitDrawableFactory::SetRegistered(Vfx::IVfxObject::IDrawableObject& drawable, bool registered) {
  if (drawManager_ == nullptr) return;
  auto& object = static_cast<UnitDrawable&>(drawable).GetObject();
  if (registered)
    drawManager_->AddDrawable(&object);
  else
    drawManager_->RemoveDrawable(&object);
}

void UnitDrawableFactory::ReleaseDrawable(Vfx::IVfxObject::IDrawableObject& drawable) {
  auto& unitDrawable = static_cast<UnitDrawable&>(drawable);
  (void)unitDrawable.GetObject().RequestRelease();
  delete &unitDrawable;
  --live_;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
