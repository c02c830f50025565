#pragma once

// The base of the scene's actors: an engine actor with the hooks the scene
// world calls (creation, the frame's update and draw, events from the paired
// main-thread element) and the way back to that element.

#include <cstdint>

#include "src/Fw/SceneObject/Actor.h"

namespace Application::Scene::Actor {

class ActorEventSink;

class TalmereActor : public YORB::Ulka::Engine::Fw::SceneObject::Actor {
 public:
  // Scene packets of these types carry events: code = type - kFirstEventPacket.
  static constexpr std::uint16_t kFirstEventPacket = 20;
  static constexpr std::uint16_t kLastEventPacket = 276;

  TalmereActor(const char* name, std::int32_t kind,
               YORB::Ulka::Engine::Fw::SceneObject::IActorContainer* container, std::uint32_t id);
  ~TalmereActor() override = default;

  // After construction, once the world holds the actor.
  virtual void OnCreate() {}
  // The draw pass, once a frame.
  virtual void OnDraw() {}
  // Once a frame with the frame delta in frame units of 1/30 second.
  virtual void Update(float frameUnits) { (void)frameUnits; }
  virtual void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
    (void)code;
    (void)payload;
    (void)size;
  }

  // Where SendEvent goes; none: events are dropped.
  void SetEventSink(ActorEventSink* sink) { events_ = sink; }
  // To the paired element; false when it could not be queued (no sink, or
  // the queue is full).
  bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size);

  // False until the actor is marked held; the query answers its negation.
  void SetHeld(bool held) { held_ = held; }
  bool IsFree() const { return !held_; }

 private:
  ActorEventSink* events_ = nullptr;
  bool held_ = false;
};

}  // namespace Application::Scene::Actor
