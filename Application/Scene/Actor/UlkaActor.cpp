#include "Application/Scene/Actor/UlkaActor.h"

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Actor {

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace Fw = YORB::Ulka::Engine::Fw::SceneObject;

TalmereResourceContext* FindResourceContext(TalmereWorld* world, Fw::IActorContainer* container) {
  if (auto* provider = dynamic_cast<IResourceContextProvider*>(world)) return provider->GetResourceContext();
  Fw::IWorld* engineWorld = container != nullptr ? container->GetWorld() : nullptr;
  if (auto* provider = dynamic_cast<IResourceContextProvider*>(engineWorld))
    return provider->GetResourceContext();
  return nullptr;
}

}  // namespace

void UlkaActorSetup::CreateEffectActor(UlkaActor& actor) const {
  actor.CreateVfxActor();
}

void UlkaActorSetup::CreateControllerList(UlkaActor& actor) const {
  actor.CreateAttachment();
}

void UlkaActorSetup::CreateEffectContainer(UlkaActor& actor) const {
  actor.CreateVfxContainer();
}

void UlkaActorSetup::CreateScheduleController(UlkaActor& actor) const {
  actor.CreateScheduleController();
}

void UlkaActorSetup::CreateReferenceResource(UlkaActor& actor) const {
  actor.CreateReferenceResource();
}

void UlkaActorSetup::SetUpModel(UlkaActor& actor) const {
  if (Fw::ModelObject* model = actor.GetModelObject()) model->EnableMotion();
}

const UlkaActorSetup& UlkaActorSetup::Engine() {
  static const UlkaActorSetup engine;
  return engine;
}

UlkaActor::UlkaActor(const char* name, std::int32_t kind, TalmereActorContainer* container, std::uint32_t id,
                     TalmereWorld* world)
    : TalmereActor(name, kind, container, id, world),
      context_(FindResourceContext(world, container)),
      event_(this) {
  root_ = new (kRootCategory) Res::ResourceRoot(NodeIdFromName(kRootName), ResourceType::kResourceRoot);
  if (root_ != nullptr) {
    root_->SetName(kRootName);
    root_->AddRef();
  }
}

UlkaActor::~UlkaActor() {
  if (root_ != nullptr) root_->Release();
  root_ = nullptr;
}

void UlkaActor::OnCreate() {
  const UlkaActorSetup& setup = setup_ != nullptr ? *setup_ : UlkaActorSetup::Engine();
  setup.CreateEffectActor(*this);
  setup.CreateControllerList(*this);
  setup.CreateEffectContainer(*this);
  setup.CreateScheduleController(*this);
  setup.CreateReferenceResource(*this);
  setup.SetUpModel(*this);
}

UlkaActor::ResourceNode* UlkaActor::GetActorResourceRoot() const {
  return root_;
}

void UlkaActor::AddResourceReference(ResourceNode* node, bool atFront) {
  // The engine actor forwards to its reference resource (nothing without one).
  Insert(node, atFront ? 0 : GetCount());
}

void UlkaActor::ReleaseResourceReferences(ResourceNode* node) {
  Remove(node);
}

void UlkaActor::AttachActorResource(ResourceNode* /*node*/, std::int32_t /*flag*/) {}

void UlkaActor::DetachActorResource(ResourceNode* /*node*/) {}

bool UlkaActor::AcceptActorResource(Component::Resource::Resource* /*resource*/, ResourceNode* /*parent*/,
                                    std::int32_t /*user*/) {
  return true;
}

void UlkaActor::OnActorResourceNode(ResourceNode* /*node*/, std::int32_t /*user*/) {}

Component::Resource::Resource* UlkaActor::RequestResourceByPath(const Yorb::Misc::Utf8String& path,
                                                                std::int32_t user,
                                                                Component::Resource::ResourceEvent* event,
                                                                Component::Resource::FileEvent* fileEvent,
                                                                std::int32_t fileUser) {
  if (context_ == nullptr) return nullptr;
  if (event != nullptr) return context_->RequestByPath(path, event, user, fileEvent, fileUser);
  Component::Resource::Resource* resource = context_->RequestByPath(path, &event_, user, fileEvent, fileUser);
  event_.TrackRequest(resource, user);
  return resource;
}

Component::Resource::Resource* UlkaActor::RequestResourceById(std::uint32_t fileId, std::int32_t user,
                                                              Component::Resource::ResourceEvent* event,
                                                              Component::Resource::FileEvent* fileEvent,
                                                              std::int32_t fileUser) {
  if (context_ == nullptr) return nullptr;
  if (event != nullptr) return context_->RequestById(fileId, event, user, fileEvent, fileUser);
  Component::Resource::Resource* resource = context_->RequestById(fileId, &event_, user, fileEvent, fileUser);
  event_.TrackRequest(resource, user);
  return resource;
}

}  // namespace Application::Scene::Actor
