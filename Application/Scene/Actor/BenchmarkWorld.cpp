#include "Application/Scene/Actor/BenchmarkWorld.h"

#include "Application/Misc/TalmereTextureManager.h"

#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "Application/Scene/Actor/BenchmarkFontSource.h"
#include "Application/Scene/SceneObjectAllocate.h"
#include "platform/Kernel/Debug.h"

namespace Application::Scene::Actor {

void BenchmarkWorld::RegisterBenchmarkCreator(const BenchmarkWorldSettings& settings,
                                              TalmereActorFactory& factory) {
  // A copy: the scene thread's world can outlive the main side's settings
  // (the main module ends before the scene thread's last frames).
  auto source = std::make_shared<const BenchmarkWorldSettings>(settings);
  // The font sources the actors measure and draw with, kept as long as the
  // creator (the world's factory), which outlives its actors.
  auto fontSources = std::make_shared<std::vector<std::unique_ptr<FontModuleFontSource>>>();
  factory.RegisterCreator(
      kBenchmarkKind,
      [source, fontSources](const char* /*name*/, TalmereActorContainer& container, std::uint32_t id,
                            TalmereWorld* world) -> TalmereActor* {
        BenchmarkActorServices services;
        services.cutManager = source->cutManager;
        if (services.cutManager == nullptr && world != nullptr)
          services.cutManager = dynamic_cast<CutManagerInterface*>(world->GetSceneCutManagerActor());
        services.events = source->events;
        services.systemInfo = source->systemInfo;
        services.language = source->language;
        services.dataRoot = source->dataRoot;
        services.textures = world != nullptr ? world->GetTextureManager() : nullptr;
        if (world != nullptr && world->GetFontModule() != nullptr) {
          fontSources->push_back(std::make_unique<FontModuleFontSource>(world->GetFontModule()));
          services.fonts = fontSources->back().get();
        }
        const std::uint32_t width = source->screenWidth;
        const std::uint32_t height = source->screenHeight;
        services.displayWidth = [width] { return width; };
        services.displayHeight = [height] { return height; };
        return new BenchmarkManagerActor(id, services, &container, world);
      });
}

TalmereWorldSetup BenchmarkWorld::MakeSetup(const BenchmarkWorldSettings& settings) {
  TalmereWorldSetup setup;
  setup.resources = settings.resources;
  setup.sheets = settings.sheets.get();
  setup.sheetsKeeper = settings.sheets;
  setup.configuration = settings.configuration;
  setup.logoRequests = settings.logoRequests;
  setup.musicState = settings.musicState;
  setup.mainLink = settings.events;
  setup.measureIdleFrames = true;
  setup.ownFontModule = true;
  // The layouts' collision and the characters' bodies.
  setup.rigidPhysics = true;
  auto source = std::make_shared<const BenchmarkWorldSettings>(settings);
  setup.registerCreators = [source](TalmereWorld& world, TalmereActorFactory& factory) {
    if (source->registerActorCreators) source->registerActorCreators(factory);
    if (source->registerWorldActorCreators) source->registerWorldActorCreators(world, factory);
    RegisterBenchmarkCreator(*source, factory);
  };
  setup.resultScreenComplete = [](const TalmereWorld& world) {
    const BenchmarkManagerActor* actor = FindBenchmarkActor(world);
    return actor != nullptr && actor->GetState() == BenchmarkState::kResults && !actor->IsFadingIn() &&
           actor->GetAlpha() >= 1.0f;
  };
  setup.screenStill = [](const TalmereWorld& world) {
    const BenchmarkManagerActor* actor = FindBenchmarkActor(world);
    return actor != nullptr && actor->IsResultScreenStill();
  };
  setup.stillTimeMs = [](const TalmereWorld& world) -> std::optional<std::uint32_t> {
    const BenchmarkManagerActor* actor = FindBenchmarkActor(world);
    if (actor == nullptr) return std::nullopt;
    return actor->ResultScreenUnchangedMs();
  };
  return setup;
}

ISceneWorld* BenchmarkWorld::Create(void* context) {
  if (context == nullptr) return nullptr;
  const auto& settings = *static_cast<const BenchmarkWorldSettings*>(context);
  void* place = SceneObjectAllocate(sizeof(TalmereWorld));
  if (place == nullptr) {
    Platform::OutputDebugStringA("BenchmarkWorld: no scene-object memory for the world\n");
    return nullptr;
  }
  return new (place) TalmereWorld(MakeSetup(settings));
}

BenchmarkManagerActor* BenchmarkWorld::FindBenchmarkActor(const TalmereWorld& world) {
  TalmereActorContainer* container = world.GetTalmereActorContainer();
  if (container == nullptr) return nullptr;
  for (TalmereActor* actor : container->GetActorMap().Snapshot()) {
    if (auto* benchmark = dynamic_cast<BenchmarkManagerActor*>(actor)) return benchmark;
  }
  return nullptr;
}

}  // namespace Application::Scene::Actor
