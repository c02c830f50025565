#include "Application/Scene/Actor/Map/ModelScene/SceneMapModelHost.h"

#include "Application/Scene/Actor/ActorIdPools.h"
#include "Application/Scene/Actor/Map/ModelScene/BgSceneActor.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModel.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"

namespace Application::Scene::Actor::Map::ModelScene {
namespace {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

// The property's binding; a BG property of the application that has no map
// services yet gets the host's.
Layout::TalmereDrawEnvInterface* BindingOf(SceneMapModelHost::LibraryInstance& instance,
                                           Model::IBgKindEnvironment* environment) {
  auto* property = instance.GetInstanceProperty();
  if (auto* chip = dynamic_cast<Model::TalmereBGChipInstanceObjectProperty*>(property)) {
    if (chip->GetEnvironment() == nullptr) chip->SetEnvironment(environment);
    return chip;
  }
  if (auto* parts = dynamic_cast<Model::TalmereBGPartsInstanceObjectProperty*>(property)) {
    if (parts->GetEnvironment() == nullptr) parts->SetEnvironment(environment);
    return parts;
  }
  return dynamic_cast<Layout::TalmereDrawEnvInterface*>(property);
}

}  // namespace

SceneMapModelHost::SceneMapModelHost(const MapModelSceneSetup& setup)
    : setup_(setup), map_(setup.map != nullptr ? setup.map : &defaults_) {}

SceneMapModelHost::~SceneMapModelHost() = default;

void SceneMapModelHost::SetUpShareGroups(const LibraryBlock* block) {
  if (Model::MapModelShareGroups* groups = FindShareGroups(block)) groups->SetUpShareGroups();
}

void SceneMapModelHost::ForgetBlock(const LibraryBlock* block) {
  groups_.erase(block);
}

Model::MapModelShareGroups* SceneMapModelHost::FindShareGroups(const LibraryBlock* block) {
  auto found = groups_.find(block);
  return found != groups_.end() ? &found->second : nullptr;
}

Model::IMapModelInstance* SceneMapModelHost::ViewInstance(LibraryInstance* instance) {
  if (instance == nullptr) return nullptr;
  std::unique_ptr<Model::LayoutModelInstance>& view = views_[instance];
  if (view == nullptr) view = std::make_unique<Model::LayoutModelInstance>(*instance);
  // The links are taken anew: a view outlives a move of its instance to
  // another block or layout.
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager = instance->GetLayoutManager();
  view->SetLayout(Map().FindLayout(manager));
  view->SetMaterialManager(Map().FindMaterialManager(manager));
  view->SetBlock(&groups_[instance->GetBlock()]);
  view->SetDrawEnvInterface(BindingOf(*instance, setup_.environment));
  return view.get();
}

Model::DrawEnv* SceneMapModelHost::DrawEnvOfEntry(const std::uint8_t* entry) {
  return setup_.environment != nullptr && entry != nullptr ? setup_.environment->DrawEnvOfEntry(entry)
                                                           : nullptr;
}

Model::BgModelActor* SceneMapModelHost::CreateActor(std::int32_t kind, const char* name) {
  TalmereActor* actor = nullptr;
  if (kind == Model::BgObjActor::kKind || kind == Model::BgPlateActor::kKind) {
    actor = setup_.container->CreateActorWithId(kind, ActorIdPools::kAllocateId, name);
  } else if (kind == Model::LayDefaultModelObject::kActorKindOther) {
    // A layout character's model: the factory's kind 11 is the common-resource
    // actor, so the model-carrying actor is made here, through the container.
    Model::IBgCullingView& view = *setup_.culling;
    actor = setup_.container->CreateActorThrough(
        kind, name,
        [kind, &view](const char* actorName, TalmereActorContainer& container, std::uint32_t id,
                      TalmereWorld* world) -> TalmereActor* {
          return new BgSceneActor(actorName, kind, &container, id, world, view);
        });
  } else {
    // Any other kind stays without an actor.
    return nullptr;
  }
  auto* scene = dynamic_cast<BgSceneActor*>(actor);
  if (scene == nullptr) {
    if (actor != nullptr) setup_.container->ReleaseActor(actor);
    return nullptr;
  }
  return &scene->GetBgActor();
}

void SceneMapModelHost::ReleaseActor(Model::BgModelActor* actor) {
  auto* bg = dynamic_cast<SceneBgModelActor*>(actor);
  if (bg == nullptr) return;
  // Not drawn from now on; the container deletes the actor at the end of the frame.
  if (Model::IMapModel* model = bg->GetModel()) model->SetDrawSwitch(false);
  setup_.container->ReleaseActor(&bg->GetSceneActor());
}

std::int32_t SceneMapModelHost::FindLayer(const char* name) const {
  return setup_.drawManager->FindLayer(name);
}

std::unique_ptr<Model::IMapModel> SceneMapModelHost::CreateModel(Model::BgModelActor& actor,
                                                                 Model::ResourceNode* node,
                                                                 std::int32_t layer,
                                                                 bool /*distanceChanged*/) {
  auto* bg = dynamic_cast<SceneBgModelActor*>(&actor);
  SO::ModelObject* model = bg != nullptr ? bg->GetSceneActor().GetModelObject() : nullptr;
  if (model == nullptr || node == nullptr) return nullptr;
  if (!model->CreateModelFromResources(node, false, 0, true)) return nullptr;
  auto* drawable = dynamic_cast<YORB::Ulka::Engine::Dw::Renderer::DrawableObject*>(model->GetModelNode());
  if (drawable == nullptr) {
    model->ReleaseModel();
    return nullptr;
  }
  // The build filed the node in the layer its word named: file it again in the chosen one.
  SO::IDrawManager* draw =
      model->GetContainer() != nullptr ? model->GetContainer()->GetDrawManager() : nullptr;
  if (draw != nullptr) draw->UnregisterNode(model->GetModelNode());
  drawable->SetLayerIndex(layer);
  if (draw != nullptr) {
    draw->RegisterNode(model->GetModelNode());
    if (model->GetDrawEnv() == 0) model->SetDrawEnv(draw->GetDrawEnvironment());
  }
  return std::make_unique<SceneMapModel>(*model, *drawable);
}

std::unique_ptr<MapModelDrawables> InstallMapModelDrawables(
    YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutDisplayManager& display,
    const MapModelSceneSetup& setup) {
  if (setup.container == nullptr || setup.drawManager == nullptr || setup.culling == nullptr) return nullptr;
  auto drawables = std::make_unique<MapModelDrawables>(setup);
  auto* factory = new (Model::LayDefaultModelObjectFactory::kCategory)
      Model::LayDefaultModelObjectFactory(drawables->GetHost());
  if (factory == nullptr) return nullptr;
  if (!display.RegisterDrawableFactory(factory)) {
    delete factory;
    return nullptr;
  }
  RegisterBgActorCreators(setup.container->GetFactory(), *setup.culling);
  return drawables;
}

}  // namespace Application::Scene::Actor::Map::ModelScene
