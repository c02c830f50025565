#pragma once

// Where a scene actor's events to its main-thread element go: the scene
// world pushes them as main packets {actor id, type code + 3, payload}.

#include <cstdint>

namespace Application::Scene::Actor {

class ActorEventSink {
 public:
  virtual ~ActorEventSink() = default;
  // False when the event could not be queued (the queue is full).
  virtual bool SendActorEvent(std::uint32_t actorId, std::int32_t code, const void* payload,
                              std::uint32_t size) = 0;
};

}  // namespace Application::Scene::Actor
