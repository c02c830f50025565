#include "Application/Scene/Actor/System/CommonResourceActor.h"

#include <cstring>

namespace Application::Scene::Actor::System {

CommonResourceActor::CommonResourceActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                                         TalmereWorld* world)
    : UlkaActor(name, kKind, container, id, world), event_(this) {}

CommonResourceActor::~CommonResourceActor() {
  Clear();
}

void CommonResourceActor::OnCreate() {
  CreateReferenceResource();
}

void CommonResourceActor::OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) {
  std::uint32_t fileId = 0;
  if (kind != kLoadFileEvent || payload == nullptr || size < sizeof(fileId)) return;
  std::memcpy(&fileId, payload, sizeof(fileId));
  // No file event: the resource module reads into its own buffers and the
  // event builds from the request's data, so several outstanding files never
  // share one pair of buffer fields.
  RequestResourceById(fileId, 0, &event_, nullptr, 0);
}

}  // namespace Application::Scene::Actor::System
