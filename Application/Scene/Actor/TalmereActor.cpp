#include "Application/Scene/Actor/TalmereActor.h"

#include "Application/Scene/Actor/ActorEventSink.h"

namespace Application::Scene::Actor {

TalmereActor::TalmereActor(const char* name, std::int32_t kind,
                           YORB::Ulka::Engine::Fw::SceneObject::IActorContainer* container, std::uint32_t id)
    : Actor(name, kind, container) {
  SetId(id);
}

bool TalmereActor::SendEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  return events_ != nullptr && events_->SendActorEvent(GetId(), code, payload, size);
}

}  // namespace Application::Scene::Actor
