#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"

#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Actor/TalmereWorld.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

// The output and the list over it, shared by the creator.
struct NamePlates {
  explicit NamePlates(std::shared_ptr<Chara::NamePlate::CharaNamePlateOutput> out)
      : output(std::move(out)), list(*output) {}
  std::shared_ptr<Chara::NamePlate::CharaNamePlateOutput> output;
  Chara::NamePlate::CharaNamePlateList list;
};

void LeaveNamePlatesWith(TalmereWorld* world, TalmereActorContainer& container, NamePlates& plates,
                         float width, float height) {
  if (world == nullptr) world = container.GetTalmereWorld();
  if (world == nullptr) return;
  World::WorldServiceRegistry& services = world->GetServiceRegistry();
  if (services.Get(World::WorldServiceRegistry::kNamePlateEntry) != nullptr) return;
  services.Set(World::WorldServiceRegistry::kNamePlateEntry,
               static_cast<Chara::NamePlate::CharaNamePlateDrawer*>(&plates.list));
  // The names are drawn in the world's fonts.
  plates.output->SetFontModule(world->GetFontModule());
  plates.list.SetScreenSource([&container, width, height](Chara::NamePlate::CharaScreenView& out) {
    const auto* camera = dynamic_cast<const System::CameraActor*>(container.GetFactory().GetCameraActor());
    if (camera == nullptr) return false;
    out.view = camera->GetViewMatrix();
    out.projection = camera->GetProjectionMatrix();
    out.width = width;
    out.height = height;
    return true;
  });
}

}  // namespace

void RegisterCharaActorCreator(TalmereActorFactory& factory, const CharaActorServices& services) {
  factory.RegisterCreator(TalmereActorFactory::kCharacter,
                          [services](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                     TalmereWorld* world) -> TalmereActor* {
                            return new CharaActor(name, &container, id, world, services);
                          });
}

void RegisterCharaActorCreator(TalmereActorFactory& factory, const CharaActorServices& services,
                               std::shared_ptr<Chara::NamePlate::CharaNamePlateOutput> plates,
                               float displayWidth, float displayHeight) {
  if (plates == nullptr) {
    RegisterCharaActorCreator(factory, services);
    return;
  }
  auto shared = std::make_shared<NamePlates>(std::move(plates));
  factory.RegisterCreator(TalmereActorFactory::kCharacter,
                          [services, shared, displayWidth, displayHeight](
                              const char* name, TalmereActorContainer& container, std::uint32_t id,
                              TalmereWorld* world) -> TalmereActor* {
                            LeaveNamePlatesWith(world, container, *shared, displayWidth, displayHeight);
                            return new CharaActor(name, &container, id, world, services);
                          });
}

}  // namespace Application::Scene::Actor::Chara::Core
