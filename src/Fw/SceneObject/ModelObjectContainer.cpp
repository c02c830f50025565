#include "src/Fw/SceneObject/ModelObjectContainer.h"

#include <algorithm>
#include <cmath>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

using Framework::BindFrameTask;
using Framework::FrameTaskPriority;
namespace DwRenderer = Dw::Renderer;

// The renderer objects this container makes are the renderer's memory.
constexpr const char* kRendererCategory = "Ulka.Engine.Dw.Renderer";

namespace {

DwRenderer::LightNode* MakeDefaultLight(DwRenderer::LightType type, const Math::Vector& colour) {
  auto* light = new DwRenderer::LightNode();
  light->AddRef();
  light->SetType(type);
  light->SetColor(colour);
  light->SetIntensity(1.0f);
  return light;
}

}  // namespace

ModelObjectContainer::ModelObjectContainer(IWorld* world, IDrawManager* drawManager,
                                           IModelInstanceCreator* creator)
    : world_(world), drawManager_(drawManager), creator_(creator) {
  models_.reserve(kReservedModels);
  lightSet_ = new (kRendererCategory) DwRenderer::LightSet();
  lightSet_->SetName("default");
  DwRenderer::LightNode* directional =
      MakeDefaultLight(DwRenderer::LightType::DIRECTIONAL, Math::Vector{1.0f, 1.0f, 1.0f, 0.0f});
  const float inverseLength = 1.0f / std::sqrt(2.0f);
  directional->SetDirection(Math::Vector{0.0f, -inverseLength, -inverseLength, 0.0f});
  lightSet_->AddLight(directional, false);
  lightSet_->AddLight(MakeDefaultLight(DwRenderer::LightType::AMBIENT, Math::Vector{0.5f, 0.5f, 0.5f, 1.0f}),
                      false);
  if (drawManager_ != nullptr) drawManager_->SetLightSet(lightSet_);
  BindFrameTask<&ModelObjectContainer::RunSkinning>(skinningTask_, this,
                                                    FrameTaskPriority::UPDATE_MODEL_SKINNING);
  BindFrameTask<&ModelObjectContainer::RunModels>(modelTask_, this, FrameTaskPriority::UPDATE_MODEL);
  skinningTask_.Link();
  modelTask_.Link();
}

ModelObjectContainer::~ModelObjectContainer() {
  skinningTask_.Unlink();
  modelTask_.Unlink();
  if (drawManager_ != nullptr) drawManager_->SetLightSet(nullptr);
  for (std::uint32_t i = 0; i < lightSet_->GetLightCount(); ++i) lightSet_->GetLight(i)->Release();
  delete lightSet_;
  // Each model's destructor takes it out of the list.
  while (!models_.empty()) delete models_.front();
}

void ModelObjectContainer::UpdateSkinning() {
  if (drawManager_ != nullptr) drawManager_->UpdateSkinning();
}

void ModelObjectContainer::AddModel(ModelObject* model) {
  if (model == nullptr) return;
  if (drawManager_ != nullptr) model->SetDrawEnv(drawManager_->GetDrawEnvironment());
  models_.push_back(model);
}

void ModelObjectContainer::RemoveModel(ModelObject* model) {
  auto found = std::find(models_.begin(), models_.end(), model);
  if (found != models_.end()) models_.erase(found);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
