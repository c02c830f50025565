#pragma once

// The world's actor services for the cut manager actor: a cut's own actors
// are made through the world's container (a character made this way has no
// paired element and gets the unpaired group id), found by name among the
// world's actors and released through the container.

#include <cstdint>

#include "Application/Scene/Actor/CutManagerServices.h"

namespace Application::Scene::Actor {

class TalmereActorContainer;

class TalmereWorldCutMode : public CutModeServices {
 public:
  static constexpr std::int32_t kCharacterKind = 17;
  static constexpr std::uint32_t kUnpairedGroupId = 0x7FFFFFFFu;

  explicit TalmereWorldCutMode(TalmereActorContainer& container) : container_(container) {}

  TalmereActor* CreateActor(std::int32_t kind, const char* name) override;
  TalmereActor* FindActorByName(const char* name) const override;
  void ReleaseActor(TalmereActor* actor) override;

 private:
  TalmereActorContainer& container_;
};

}  // namespace Application::Scene::Actor
