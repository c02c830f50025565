#pragma once

// The cut manager actor (kind 13, id 0xC0000005) of a world without cut
// scenes: it refuses every cut, so a benchmark run ends after its limit on
// refused requests instead of waiting. The world registers it for kind 13
// until the real cut manager's creator replaces it.

#include <cstdint>

#include "Application/Scene/Actor/CutManagerInterface.h"
#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {

class UnavailableCutManagerActor : public TalmereActor, public CutManagerInterface {
 public:
  static constexpr std::int32_t kKind = 13;
  static constexpr std::uint32_t kFixedId = 0xC0000005;

  UnavailableCutManagerActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                             TalmereWorld* world)
      : TalmereActor(name, kKind, container, id, world) {}

  bool RequestCut(const CutPlayRequest&) override { return false; }
  void Control(std::int32_t) override {}
  bool IsPlaying() const override { return false; }
  std::int32_t GetBlockCount() const override { return 0; }
  void SetBlockCount(std::int32_t) override {}
};

}  // namespace Application::Scene::Actor
