#pragma once

// The scene world of the program's benchmark path: a TalmereWorld whose
// factory makes the benchmark actor for kind 29 (scene packet 12 from the
// element) and, until the real cut manager's creator replaces it, a cut
// manager actor for kind 13 that refuses every cut, so the run ends after the
// benchmark actor's limit on refused requests.

#include <cstdint>
#include <functional>
#include <memory>

#include "Application/Scene/Actor/BenchmarkManagerActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/ISceneWorld.h"

namespace Application::Scene::Actor {

struct BenchmarkWorldSettings {
  ActorEventSink* events = nullptr;
  // Null: the world's cut manager actor (kind 13), when it serves cuts.
  CutManagerInterface* cutManager = nullptr;
  Misc::SystemInfoList* systemInfo = nullptr;
  std::int32_t language = 1;
  std::uint32_t screenWidth = 1280;
  std::uint32_t screenHeight = 720;
  Utf8String dataRoot;
  // The scene thread's resource module; null: the world has no textures.
  Component::Resource::ResourceModuleInterface* resources = nullptr;
  // The scene thread's own data sheets (never the main thread's); null: none.
  // The world keeps its own hold, so its maker may go first.
  std::shared_ptr<ISheetSource> sheets;
  const Misc::SystemConfig* configuration = nullptr;
  // The texture request words shared with the main thread's start-up menus;
  // null: the world keeps its own.
  World::LogoTextureRequests* logoRequests = nullptr;
  // The music state shared with the main thread's sound module; null: the
  // world's module keeps its own.
  std::shared_ptr<Misc::TalmereMusicState> musicState;
  // Registers the creators of the actor libraries above this one (system,
  // light, effect actors); unset: none.
  std::function<void(TalmereActorFactory& factory)> registerActorCreators;
  // The same for creators that use the world's own services (its texture
  // manager), called after registerActorCreators; unset: none.
  std::function<void(TalmereWorld& world, TalmereActorFactory& factory)> registerWorldActorCreators;
};

class BenchmarkWorld {
 public:
  static constexpr std::uint16_t kCreateActorPacket = TalmereActorContainer::kPacketCreate;
  static constexpr std::uint16_t kFirstEventPacket = TalmereActorContainer::kPacketFirstEvent;
  static constexpr std::uint16_t kLastEventPacket = TalmereActorContainer::kPacketLastEvent;
  static constexpr std::int32_t kBenchmarkKind = TalmereActorFactory::kBenchmark;
  static constexpr std::int32_t kCutManagerKind = TalmereActorFactory::kCutManager;
  static constexpr std::uint32_t kCutManagerId = 0xC0000005;

  // The factory the scene thread calls; context is a BenchmarkWorldSettings
  // (it must outlive the world). Null without a context.
  static ISceneWorld* Create(void* context);
  // The setup of such a world (the scene thread's factory uses it).
  static TalmereWorldSetup MakeSetup(const BenchmarkWorldSettings& settings);
  // Registers the kind-29 creator with the settings' services.
  static void RegisterBenchmarkCreator(const BenchmarkWorldSettings& settings, TalmereActorFactory& factory);
  // The world's benchmark actor, or null.
  static BenchmarkManagerActor* FindBenchmarkActor(const TalmereWorld& world);
};

}  // namespace Application::Scene::Actor
