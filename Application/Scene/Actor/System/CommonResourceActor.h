#pragma once

// The actor that loads the game's common resources (actor kind 11, fixed id
// 0xC0000003): its element sends the file ids of its list one by one (event
// 0), each file becomes a node below the resource scene graph's common root,
// and the actor keeps every node referenced for as long as it lives.

#include <cstdint>

#include "Application/Scene/Actor/System/CommonResourceActorResourceEvent.h"
#include "Application/Scene/Actor/UlkaActor.h"

namespace Application::Scene::Actor::System {

class CommonResourceActor : public UlkaActor {
 public:
  static constexpr std::int32_t kKind = 11;
  static constexpr std::uint32_t kFixedId = 0xC0000003;
  static constexpr std::int32_t kLoadFileEvent = 0;

  CommonResourceActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                      TalmereWorld* world);
  // Releases every node it holds.
  ~CommonResourceActor() override;
  CommonResourceActor(const CommonResourceActor&) = delete;
  CommonResourceActor& operator=(const CommonResourceActor&) = delete;

  // Only the reference resource of the controller set-up.
  void OnCreate() override;
  // Event 0 {u32 file id}: the file is requested (again, when sent twice).
  void OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) override;

  CommonResourceActorResourceEvent& GetCommonEvent() { return event_; }

 private:
  CommonResourceActorResourceEvent event_;
};

}  // namespace Application::Scene::Actor::System
