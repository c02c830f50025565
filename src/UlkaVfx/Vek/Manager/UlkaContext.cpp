#include "src/UlkaVfx/Vek/Manager/UlkaContext.h"

#include <bit>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/DrawLayerManager.h"
#include "src/UlkaVfx/Draw/VekDrawTag.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Vek/Effect/UnitDrawables.h"
#include "src/UlkaVfx/Vek/Manager/EngineEffectFactory.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceManager.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/ControlNode.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/UnitNode.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {
namespace {

Dw::Renderer::DrawManager* RendererDrawManagerOf(Fw::SceneObject::IWorld* world) {
  if (world == nullptr) return nullptr;
  auto* face = dynamic_cast<Fw::Framework::Graphics::IRendererDrawManager*>(world->GetDrawManager());
  return face != nullptr ? face->GetRendererDrawManager() : nullptr;
}

}  // namespace

// ---- projection listener ----

UlkaContext::VfxSetupProjectionMappingListner::~VfxSetupProjectionMappingListner() {
  SetContext(nullptr);
}

void UlkaContext::VfxSetupProjectionMappingListner::OnBeforeLayers() {
  if (context_ != nullptr) context_->SetupProjectionMapping();
}

void UlkaContext::VfxSetupProjectionMappingListner::OnAfterLayers() {
  if (context_ != nullptr) context_->GetProjectionCollector().ResetFrame();
}

void UlkaContext::VfxSetupProjectionMappingListner::SetContext(UlkaContext* context) {
  Dw::Renderer::DrawManager* drawManager = context != nullptr ? context->GetRendererDrawManager() : nullptr;
  if (drawManager_ != nullptr && drawManager_ != drawManager) drawManager_->RemoveListener(this);
  context_ = context;
  drawManager_ = drawManager;
  // The draw manager keeps a set: a second registration keeps one entry.
  if (drawManager_ != nullptr) drawManager_->AddListener(this);
}

// ---- context ----

UlkaContext::UlkaContext(Vfx::Vek::Manager* manager) : DefaultContext(manager) {
  // A manager that makes no external resource managers (a bare core one),
  // or makes another kind, still leaves this context with the library's:
  // its resource nodes build with it.
  if (dynamic_cast<Vfx::Vek::ExResource::ExResourceManager*>(Vfx::Vek::Context::GetExResourceManager()) ==
      nullptr) {
    const std::uint32_t capacity = manager != nullptr
                                       ? manager->GetOptions().externalResourceCapacity
                                       : Vfx::Vek::ManagerStartOptions{}.externalResourceCapacity;
    SetExResourceManager(Vfx::Vek::ExResource::ExResourceManager::Create(*this, capacity));
  }
  // The engine's drawing resources and effects in place of the plain ones
  // the base made (before any effect exists).
  SetResourceManager(std::make_unique<Resource::UlkaResourceManager>(*this));
  SetEffectFactory(std::make_unique<Factory::EffectFactory>());
  SetProjectionCollector(this);
}

UlkaContext::~UlkaContext() {
  SetProjectionCollector(nullptr);
  // The world may be gone by now: only what the context owns is touched.
  if (auto* resources = Vfx::Vek::Context::GetExResourceManager())
    static_cast<Vfx::Vek::ExResource::ExResourceManager*>(resources)->SetWorldResourceReference(nullptr);
  worldReference_.reset();
  // Resources still owned by nodes go now, while their manager (the core
  // context's) exists.
  if (auto* resources = Vfx::Vek::Context::GetExResourceManager())
    static_cast<Vfx::Vek::ExResource::ExResourceManager*>(resources)->ReleaseAll();
}

Vfx::Vek::ExResource::ExResourceManager& UlkaContext::GetExResourceManager() const {
  return static_cast<Vfx::Vek::ExResource::ExResourceManager&>(*Vfx::Vek::Context::GetExResourceManager());
}

void UlkaContext::ConstructDraw() {
  if (Dw::Renderer::DrawManager* drawManager = GetRendererDrawManager())
    Draw::VfxDrawState::Instance().latitude = drawManager->GetContext().latitudeBase;
  Vfx::Vek::DefaultContext::ConstructDraw();
}

Dw::Renderer::DrawManager* UlkaContext::GetRendererDrawManager() const {
  return RendererDrawManagerOf(commonWorld_);
}

Dw::Renderer::LightEnv* UlkaContext::GetLightEnvironment() const {
  Dw::Renderer::DrawManager* drawManager = GetRendererDrawManager();
  return drawManager != nullptr ? drawManager->GetDefaultDrawEnvHolder().GetLightEnv() : nullptr;
}

namespace {

const UlkaContext* ContextOf(const void* owner) {
  if (owner == nullptr) return nullptr;
  const auto* node = static_cast<const Vfx::Vek::Control::ControlNode*>(owner);
  return dynamic_cast<const UlkaContext*>(&node->GetUnit().GetEffect().GetContext());
}

}  // namespace

Dw::Renderer::DrawManager* GetDrawManager(const void* owner) {
  const UlkaContext* context = ContextOf(owner);
  return context != nullptr ? context->GetRendererDrawManager() : nullptr;
}

Dw::Renderer::LightEnv* GetLightEnvironment(const void* owner) {
  const UlkaContext* context = ContextOf(owner);
  return context != nullptr ? context->GetLightEnvironment() : nullptr;
}

void UlkaContext::SetCommonWorld(Fw::SceneObject::IWorld* world) {
  ReleaseCommonWorld();
  commonWorld_ = world;
  // A fresh reference that holds no resource of its own; resources made
  // without a provider resolve through it.
  GetExResourceManager().SetWorldResourceReference(nullptr);
  worldReference_.reset();
  worldReference_ = std::make_unique<Resource::UlkaResourceReference>(GetExResourceManager(), true);
  GetExResourceManager().SetWorldResourceReference(worldReference_.get());
  if (world != nullptr) {
    if (Fw::SceneObject::IResourceSceneGraph* graph = world->GetResourceSceneGraph())
      worldReference_->BindSceneGraph(graph);
  }
  worldReference_->AttachRoot();
  InitializeDrawLayers(world != nullptr ? world->GetDrawLayerManager() : nullptr);
  if (Dw::Renderer::DrawManager* drawManager = GetRendererDrawManager())
    GetCullingTree().SetCuller(&drawManager->GetOcclusionCuller());
  projectionListener_.SetContext(this);
}

bool UlkaContext::InitializeDrawLayers(const Fw::SceneObject::DrawLayer::IDrawLayerManager* worldLayers) {
  // Counts of 1: a size shift of 0.
  constexpr std::uint8_t kCountOfOne = 0;
  std::vector<Vfx::Vek::DrawLayer::WorldLayerInfo> layers;
  const std::int32_t count = worldLayers != nullptr ? worldLayers->GetLayerCount() : 0;
  if (count > 0 && count <= Vfx::Vek::DrawLayer::DrawLayerManager::kMaxLayers) {
    layers.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      const Fw::SceneObject::DrawLayer::DrawLayerRecord* record = worldLayers->GetLayerRecord(i);
      Vfx::Vek::DrawLayer::WorldLayerInfo info{};
      info.name = record != nullptr ? record->name : nullptr;
      for (std::uint8_t& shift : info.sizeShifts) shift = kCountOfOne;
      layers.push_back(info);
    }
  }
  // A count beyond what effects address reaches the manager, which refuses
  // it (and says so) without reading the layers.
  const std::int32_t handed = layers.empty() && count > 0 ? count : static_cast<std::int32_t>(layers.size());
  return InitializeDrawLayers(layers.empty() ? nullptr : layers.data(), handed);
}

void UlkaContext::ReleaseCommonWorld() {
  projectionListener_.SetContext(nullptr);
  GetCullingTree().SetCuller(nullptr);
  commonWorld_ = nullptr;
}

Draw::ProjectionMappingParameters UlkaContext::ParametersOf(const Vfx::Vek::ProjectionRecord& record) {
  Draw::ProjectionMappingParameters parameters;
  parameters.projection = record.matrix;
  parameters.valueA = static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(record.rangeNear)) |
                      static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(record.rangeFar)) << 32;
  parameters.valueB = record.reserved;
  return parameters;
}

bool UlkaContext::PushProjection(const Vfx::Vek::Control::ControlNode& caster,
                                 Dw::Renderer::CullingObject& receiver,
                                 const Vfx::Vek::ProjectionRecord& record) {
  auto* receiving = dynamic_cast<Dw::Renderer::DrawableNode*>(&receiver);
  if (receiving == nullptr) return false;
  auto* drawable = dynamic_cast<UnitDrawable*>(caster.GetUnit().drawable);
  if (drawable == nullptr) return false;
  Draw::ProjectionMappingCaster* entry = projection_.Push(&drawable->GetObject(), ParametersOf(record));
  if (entry == nullptr) return false;
  receiving->AddTagOwner(entry);
  return true;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
