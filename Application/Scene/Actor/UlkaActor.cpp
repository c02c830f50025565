#include "Application/Scene/Actor/UlkaActor.h"

#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace Application::Scene::Actor {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

UlkaActor::UlkaActor(const char* name, std::int32_t kind,
                     TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world)
    : TalmereActor(name, kind, container, id, world) {
  root_ = new (Res::ResourceRoot::kCategory) Res::ResourceRoot(Res::ResourceUid{}, 0);
  if (root_ != nullptr) root_->AddRef();
}

UlkaActor::~UlkaActor() {
  if (root_ != nullptr) root_->Release();
  root_ = nullptr;
}

}  // namespace Application::Scene::Actor
