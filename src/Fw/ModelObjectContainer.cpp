#include "src/Fw/ModelObjectContainer.h"

#include <algorithm>

#include "src/Fw/FrameTaskPriority.h"
#include "src/Fw/ModelObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

using Framework::BindFrameTask;
using Framework::FrameTaskPriority;

ModelObjectContainer::ModelObjectContainer(IWorld* world, IDrawManager* drawManager,
                                           IModelInstanceCreator* creator)
    : world_(world), drawManager_(drawManager), creator_(creator) {
  models_.reserve(kReservedModels);
  BindFrameTask<&ModelObjectContainer::RunSkinning>(skinningTask_, this,
                                                    FrameTaskPriority::UPDATE_MODEL_SKINNING);
  BindFrameTask<&ModelObjectContainer::RunModels>(modelTask_, this, FrameTaskPriority::UPDATE_MODEL);
  skinningTask_.Link();
  modelTask_.Link();
}

ModelObjectContainer::~ModelObjectContainer() {
  skinningTask_.Unlink();
  modelTask_.Unlink();
  // Each model's destructor takes it out of the list.
  while (!models_.empty()) delete models_.front();
}

void ModelObjectContainer::AddModelObject(ModelObject* model) {
  if (model == nullptr) return;
  if (drawManager_ != nullptr) model->SetDrawEnv(drawManager_->GetDrawEnvironment());
  models_.push_back(model);
}

void ModelObjectContainer::RemoveModelObject(ModelObject* model) {
  auto found = std::find(models_.begin(), models_.end(), model);
  if (found != models_.end()) models_.erase(found);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
