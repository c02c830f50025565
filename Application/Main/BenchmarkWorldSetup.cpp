#include "Application/Main/BenchmarkWorldSetup.h"

#include "Application/Main/Menu/Common/StartupMenuHost.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "Application/Main/MainModule.h"
#include "Application/Main/MainPacket.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/SystemConfigKey.h"
#include "Application/Misc/SystemInfo.h"
#include "Application/Misc/TalmereTextureManager.h"
#include "Application/Scene/Actor/CameraActor/FrameworkCameraActorServices.h"
#include "Application/Scene/Actor/CameraActor/WorldCameraActorServices.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/Chara/Core/TargetActor.h"
#include "Application/Scene/Actor/Chara/NamePlate/CharaBatcherPlateOutput.h"
#include "Application/Scene/Actor/Chara/Weapon/WeaponActor.h"
#include "Application/Scene/Actor/Effect/EffectActorCreators.h"
#include "Application/Scene/Actor/Light/LightActorCreators.h"
#include "Application/Scene/Actor/Map/Cut/MapCutWorld.h"
#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"
#include "Application/Scene/Actor/System/SystemActorCreators.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Actor/Window/Renderer/ToolkitSkins.h"
#include "Application/Scene/Actor/Window/Renderer/ToolkitSparkleFiles.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/Command/Window/ModuleWindowFonts.h"
#include "Application/Scene/Command/Window/WindowTextures.h"
#include "Application/Scene/Communicator/CutScenePlayerControl.h"
#include "Application/Scene/SceneModule.h"
#include "Application/Scene/ScenePacket.h"
#include "Application/Scene/SchEffect/CharaSchEffectHost.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/ResourceModule.h"
#include "yorb/File/DataPath.h"

namespace Application::Main {

namespace {

// The window system with the adapters over the world's texture manager it
// draws skins and pictures from and over the world's font module it draws
// text with (the adapters outlive the system).
struct WorldWindows {
  WorldWindows(Misc::TalmereTextureManager* manager, Component::Font::FontModuleInterface* fontModule)
      : textures(manager != nullptr
                     ? std::make_unique<Scene::Command::Window::TextureManagerTextures>(*manager)
                     : nullptr),
        fonts(fontModule != nullptr ? std::make_unique<Scene::Command::Window::ModuleWindowFonts>(*fontModule)
                                    : nullptr),
        system(Services(textures.get(), fonts.get())) {}
  static Scene::Actor::Window::WindowServices Services(Scene::Command::Window::WindowTextures* textures,
                                                       Scene::Command::Window::WindowFontSource* fonts) {
    Scene::Actor::Window::WindowServices windows;
    windows.textures = textures;
    windows.fonts = fonts;
    windows.sparkleFiles = &Scene::Actor::Window::Renderer::ToolkitSparkleFiles::Shared();
    windows.skins = &Scene::Actor::Window::Renderer::ToolkitSkins::Shared();
    return windows;
  }
  std::unique_ptr<Scene::Command::Window::TextureManagerTextures> textures;
  std::unique_ptr<Scene::Command::Window::ModuleWindowFonts> fonts;
  Scene::Actor::Window::WindowSystem system;
};

// Windows draw through the process-wide batcher and the world's textures
// (without them a skin's picture, such as the rating card, never reaches the
// screen) and the world's fonts (without them no toolkit text is drawn);
// their sparkle animations come from the toolkit's file cache, their skins
// from the toolkit's style and skin files (the scene thread's own copies).
void RegisterWindows(Scene::Actor::TalmereWorld& world, Scene::Actor::TalmereActorFactory& factory) {
  auto windows = std::make_shared<WorldWindows>(world.GetTextureManager(), world.GetFontModule());
  Scene::Actor::Window::RegisterWindowActorCreator(
      factory, std::shared_ptr<Scene::Actor::Window::WindowSystem>(windows, &windows->system));
}

// The application's control of the tool's cut; the link takes it.
YORB::Ulka::Util::Cut::CutToolCommunicator::CutScenePlayerControl* MakeCutToolControl(void*) {
  return new Scene::Communicator::CutToolCommunicator::CutScenePlayerControl();
}

}  // namespace

BenchmarkWorldSetup::BenchmarkWorldSetup(MainModule& module, Scene::SceneModule* scene,
                                         Misc::SystemConfig& config)
    : module_(module), scene_(scene), config_(config) {
  world_.events = this;
  world_.systemInfo = &Misc::GetSystemInfoList();
  world_.language = static_cast<std::int32_t>(config_.GetLanguage());
  world_.screenWidth = static_cast<std::uint32_t>(config_.screenWidth > 0 ? config_.screenWidth : 1280);
  world_.screenHeight = static_cast<std::uint32_t>(config_.screenHeight > 0 ? config_.screenHeight : 720);
  world_.dataRoot = Yorb::File::GetDataRoot();
  // The start-up menus ask for their textures through the same words.
  world_.logoRequests = &Menu::Common::GetStartupTextureFlags();
  // The world's sound module shares its music slots with the container's.
  world_.musicState = module.GetMusicState();
  const float width = static_cast<float>(world_.screenWidth);
  const float height = static_cast<float>(world_.screenHeight);
  world_.registerActorCreators = [width, height](Scene::Actor::TalmereActorFactory& factory) {
    Scene::Actor::System::RegisterSystemActorCreators(factory);
    Scene::Actor::Light::RegisterLightActorCreator(factory);
    Scene::Actor::Effect::RegisterEffectActorCreators(factory);
    // Characters run their scheduled effects as cuts of their own cut-scene
    // creator. Their name plates go through the 2D batcher, each shown or
    // dropped at its character's draw.
    Scene::Actor::Chara::Core::RegisterCharaActorCreator(
        factory, {&Scene::SchEffect::CharaSchEffectParts::Instance()},
        std::make_shared<Scene::Actor::Chara::NamePlate::CharaBatcherPlateOutput>(), width, height);
    // The map actor finds the layout world the scene thread's layout set-up
    // makes after this registration.
    Scene::Actor::Map::Scene::MapSceneServices map;
    map.findWorld = &Scene::Actor::Map::LayoutSystem::GetApplicationMapWorld;
    // The background is culled within the view's depth range.
    map.nearDistance = Scene::Actor::Map::Cut::MapCutCamera::kNearPlane;
    map.farDistance = Scene::Actor::Map::Cut::MapCutCamera::kFarPlane;
    Scene::Actor::Map::Scene::RegisterMapLayoutActorCreator(factory, map);
    // The camera keeps its cameras in the world's camera manager (the
    // benchmark world's view camera is one of them) and switches the draw
    // environments between their own light environment and the screen
    // parameters'; it, the target marker and the weapons run on default
    // services for the rest until the world's glue provides listeners,
    // physics, textures and motions.
    Scene::Actor::System::RegisterWorldCameraActorCreator(
        factory, &Scene::Actor::System::FrameworkCameraActorServices::Shared());
    Scene::Actor::Chara::Core::RegisterTargetActorCreator(factory, nullptr);
    Scene::Actor::Chara::Weapon::RegisterWeaponActorCreator(factory, {});
  };
  world_.registerWorldActorCreators = [](Scene::Actor::TalmereWorld& world,
                                         Scene::Actor::TalmereActorFactory& factory) {
    RegisterWindows(world, factory);
  };
}

BenchmarkWorldSetup::~BenchmarkWorldSetup() = default;

void BenchmarkWorldSetup::InstallWorld() {
  if (scene_ == nullptr) return;
  // The world's files (cuts, result textures) come through the scene
  // thread's resource module.
  world_.resources = scene_->GetThread().GetImpl().GetResourceModule();
  // The characters' visuals wait on the scene thread's own data sheets,
  // loaded, stepped and read on that thread: the main module's sheets are
  // never read across threads.
  sheets_ =
      std::make_shared<Scene::Actor::ExcelModuleSheetSource>(scene_->GetThread().GetImpl().GetExcelModule());
  world_.sheets = sheets_;
  world_.configuration = &config_;
  // The benchmark world with its maps: the cuts' set-up clips reach the map
  // actor and the cut camera drives the view through it.
  scene_->GetThread().GetImpl().SetWorldFactory(&Scene::Actor::Map::Cut::MapCutWorld::Create, &world_);
  Scene::SceneThreadImpl::LayoutHooks layout;
  // The application's layout over the scene thread's resource module, then
  // the map model drawables of the world.
  layout.install = &Scene::Actor::Map::Cut::InstallMapCutLayout;
  layout.interval = &Scene::Actor::Map::LayoutSystem::RunMapQueuePasses;
  layout.context = static_cast<Component::Resource::ResourceModuleInterface*>(
      scene_->GetThread().GetImpl().GetResourceModule());
  scene_->GetThread().GetImpl().SetLayoutHooks(layout);
  // A tool linked to the scene works on its cut through the application's
  // control, so the tool's cut can stand in for the cut manager's.
  scene_->GetThread().GetImpl().SetCutToolControlFactory(&MakeCutToolControl, nullptr);
}

bool BenchmarkWorldSetup::SendActorEvent(std::uint32_t actorId, std::int32_t code, const void* payload,
                                         std::uint32_t size) {
  MainPacket packet(actorId, static_cast<std::uint32_t>(code) + MainPacket::kTypeEventFirst, payload, size);
  return module_.GetQueue().TryPush(packet);
}

}  // namespace Application::Main
