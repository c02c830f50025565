#include "Application/Main/BenchmarkPath.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "Application/Main/MainModule.h"
#include "Application/Main/MainPacket.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/SystemConfigKey.h"
#include "Application/Misc/SystemInfo.h"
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
#include "Application/Scene/Actor/Window/Renderer/ToolkitSkins.h"
#include "Application/Scene/Actor/Window/Renderer/ToolkitSparkleFiles.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/SceneModule.h"
#include "Application/Scene/ScenePacket.h"
#include "Application/Scene/SchEffect/CharaSchEffectHost.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/ResourceModule.h"
#include "yorb/File/DataPath.h"

namespace Application::Main {

namespace {

constexpr std::uint16_t kCreateActorPacket = Scene::Actor::BenchmarkWorld::kCreateActorPacket;
constexpr std::uint16_t kFirstEventPacket = Scene::Actor::BenchmarkWorld::kFirstEventPacket;
constexpr std::uint32_t kCharacterActorKind = Scene::Actor::Chara::Core::CharaActor::kActorKind;
constexpr std::uint32_t kMapLayoutKind = Scene::Actor::Map::Scene::MapLayoutSceneActor::kKind;
constexpr std::size_t kPacketNameSize = Scene::Actor::TalmereActorContainer::kPacketNameSize;

}  // namespace

std::uint32_t BenchmarkPath::StandInCharacter::GetAppearanceWord(int index) const {
  return index >= 0 && index < kWordCount ? words_[index] : 0;
}

void BenchmarkPath::StandInCharacter::SetAppearanceWord(int index, std::uint32_t value) {
  if (index >= 0 && index < kWordCount) words_[index] = value;
}

void BenchmarkPath::StandInCharacter::SetStateValue(std::int32_t value) {
  host_.SendEvent(id_, kStateCommand, &value, sizeof value);
}

void BenchmarkPath::StandInCharacter::SendCharacterEvent(std::int32_t code, const void* payload,
                                                         std::uint32_t size) {
  host_.SendEvent(id_, code, payload, size);
}

void BenchmarkPath::StandInCharacter::Activate() {
  host_.SendEvent(id_, kAppearanceCommand, words_, sizeof words_);
}

void BenchmarkPath::StandInCharacter::OnActorEvent(std::int32_t code) {
  if (code == kReadyEvent) ready_ = true;
}

BenchmarkPath::BenchmarkPath(MainModule& module, Scene::SceneModule* scene, Misc::SystemConfig& config)
    : module_(module), scene_(scene), config_(config) {
  world_.events = this;
  world_.systemInfo = &Misc::GetSystemInfoList();
  world_.language = static_cast<std::int32_t>(config_.GetLanguage());
  world_.screenWidth = static_cast<std::uint32_t>(config_.screenWidth > 0 ? config_.screenWidth : 1280);
  world_.screenHeight = static_cast<std::uint32_t>(config_.screenHeight > 0 ? config_.screenHeight : 720);
  world_.dataRoot = Yorb::File::GetDataRoot();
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
    // Windows draw through the process-wide batcher and the world's textures;
    // their sparkle animations come from the toolkit's file cache, their
    // skins from the toolkit's style and skin files (the scene thread's own
    // copies).
    Scene::Actor::Window::WindowServices windows;
    windows.sparkleFiles = &Scene::Actor::Window::Renderer::ToolkitSparkleFiles::Shared();
    windows.skins = &Scene::Actor::Window::Renderer::ToolkitSkins::Shared();
    Scene::Actor::Window::RegisterWindowActorCreator(
        factory, std::make_shared<Scene::Actor::Window::WindowSystem>(windows));
  };
}

BenchmarkPath::~BenchmarkPath() = default;

void BenchmarkPath::InstallWorld() {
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
}

void BenchmarkPath::Start() {
  if (element_ != nullptr) return;
  // Standing in for the element container: the start-up system actors that
  // exist are made first (the cut manager actor), then the benchmark element
  // makes its own actor.
  CreateActor(Scene::Actor::BenchmarkWorld::kCutManagerId,
              static_cast<std::uint32_t>(Scene::Actor::BenchmarkWorld::kCutManagerKind));
  // The map layout actor, standing in for the main thread's map element: it
  // reads the region table and loads what the cuts' set-up asks for.
  CreateActor(kMapLayoutId, kMapLayoutKind);
  element_ = std::make_unique<BenchmarkManagerElement>(*this);
}

void BenchmarkPath::Stop() {
  element_.reset();
}

bool BenchmarkPath::Deliver(std::uint32_t type, std::uint32_t id, const void* payload, std::uint32_t size) {
  if (type < MainPacket::kTypeEventFirst || type > MainPacket::kTypeEventLast) return false;
  if (characterMade_ && id == character_.GetId()) {
    character_.OnActorEvent(static_cast<std::int32_t>(type - MainPacket::kTypeEventFirst));
    return true;
  }
  if (element_ == nullptr || id != element_->GetId()) return false;
  element_->OnReceiveEvent(static_cast<std::int32_t>(type - MainPacket::kTypeEventFirst), payload, size);
  return true;
}

void BenchmarkPath::Update() {
  if (element_ != nullptr) element_->Update();
}

void BenchmarkPath::ForwardInput() {
  // The keyboard and mouse devices come with a later module: nothing is
  // pressed until then.
  if (element_ != nullptr) element_->ForwardBenchmarkInput(BenchmarkMouseState{}, BenchmarkKeyboardState{});
}

bool BenchmarkPath::RequestEnd() {
  return element_ == nullptr || element_->RequestBenchmarkEnd();
}

bool BenchmarkPath::CreateActor(std::uint32_t id, std::uint32_t kind) {
  if (scene_ == nullptr) return false;
  Scene::ScenePacket packet(id, kCreateActorPacket, kind);
  return scene_->Send(packet);
}

bool BenchmarkPath::CreateNamedActor(std::uint32_t id, std::uint32_t kind, std::string_view name) {
  if (scene_ == nullptr) return false;
  // The create packet: the kind word, then the name (at most the packet's
  // name size, no terminator).
  std::array<std::uint8_t, sizeof(std::uint32_t) + kPacketNameSize> payload{};
  std::memcpy(payload.data(), &kind, sizeof kind);
  const std::size_t length = std::min(name.size(), kPacketNameSize);
  std::memcpy(payload.data() + sizeof kind, name.data(), length);
  Scene::ScenePacket packet(id, kCreateActorPacket, payload.data(),
                            static_cast<std::uint16_t>(sizeof kind + length));
  return scene_->Send(packet);
}

bool BenchmarkPath::SendEvent(std::uint32_t id, std::int32_t code, const void* payload, std::uint32_t size) {
  if (scene_ == nullptr) return false;
  Scene::ScenePacket packet(id, static_cast<std::uint16_t>(code + kFirstEventPacket), payload,
                            static_cast<std::uint16_t>(size));
  return scene_->Send(packet);
}

BenchmarkCharacter* BenchmarkPath::CreateCharacterElement(std::uint32_t /*kind*/, std::uint32_t id) {
  // The element's actor is a character (kind 17), made once. It is named
  // after the cuts' main actor number, so that a cut's proxy named "10000"
  // binds to it through the game inquiry (actors by name) and its clips move
  // and show the benchmark character.
  if (!characterMade_) {
    characterMade_ = CreateNamedActor(id, kCharacterActorKind, kCharacterActorName);
    character_.Bind(id, characterMade_);
  }
  return &character_;
}

void BenchmarkPath::RequestExit() {
  module_.RequestExit();
}

std::int32_t BenchmarkPath::GetCharacterTextureResolution() {
  return config_.GetInt(Misc::SystemConfigKeys::kCharacterTextureResolution, 0);
}

bool BenchmarkPath::SendActorEvent(std::uint32_t actorId, std::int32_t code, const void* payload,
                                   std::uint32_t size) {
  MainPacket packet(actorId, static_cast<std::uint32_t>(code) + MainPacket::kTypeEventFirst, payload, size);
  return module_.GetQueue().TryPush(packet);
}

}  // namespace Application::Main
