#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "Application/Scene/Actor/CameraActor/CameraActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Map/Weather/MapWeatherBinding.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "src/Fw/Base/ICharacterController.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"

namespace Application::Scene::Actor::Map::Scene {

MapLayoutSceneActor::MapLayoutSceneActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                                         TalmereWorld* world, const MapSceneServices& services)
    : TalmereActor(name, kKind, container, id, world),
      lowNear_(services.lowNearDistance),
      near_(services.nearDistance),
      far_(services.farDistance),
      lowFar_(services.lowFarDistance) {
  if (container != nullptr) lookupGeneration_ = &container->GetLookupGeneration();
  MapActorManagers managers = services.managers;
  if (managers.weather == nullptr) {
    // The scene has one world: its handle is 0.
    weather_ =
        std::make_unique<Weather::MapWeatherBinding>(*services.world, static_cast<IMapActorHost&>(*this), 0);
    managers.weather = weather_.get();
    // The blocks' environment-sound emitters become the weather's environment sounds.
    if (managers.environmentSound == nullptr)
      managers.environmentSound = &weather_->GetEnvironmentSound().GetEmitters();
  }
  if (managers.effectGraph == nullptr) {
    graphs_ = std::make_unique<MapEffectGraphs>(
        services.world->GetResourceLoader(), world != nullptr ? world->GetResourceSceneGraph() : nullptr,
        weather_ != nullptr ? &weather_->GetManager() : nullptr, services.makeGraphEffect);
    managers.effectGraph = graphs_.get();
  }
  map_ = std::make_unique<MapLayoutActor>(*services.world, static_cast<IMapActorHost&>(*this), managers,
                                          services.log);
  if (weather_ != nullptr) weather_->Attach(map_.get());
  AttachClipMap(map_.get());
}

// The weather layouts go while the map actor they report to exists; the map
// goes next, while the actor it sends through is whole.
MapLayoutSceneActor::~MapLayoutSceneActor() {
  graphs_.reset();
  if (weather_ != nullptr) weather_->ReleaseLayouts();
  AttachClipMap(nullptr);
  map_.reset();
  weather_.reset();
}

Interfaces::IWeatherManager* MapLayoutSceneActor::GetWeatherManager() {
  return weather_.get();
}

void MapLayoutSceneActor::RunMapCommand(std::int32_t command, std::int32_t parameter,
                                        Interfaces::MapLoadMode mode) {
  command_ = command;
  parameter_ = parameter;
  const auto value = static_cast<std::uint32_t>(parameter);
  const std::uint32_t region = value & 0xFFFFu;
  const std::uint32_t weather = value >> 16;
  Interfaces::MapLoadMode loadMode = Interfaces::MapLoadMode::kRegion;
  if (mode == Interfaces::MapLoadMode::kCut)
    loadMode = Interfaces::MapLoadMode::kCut;
  else if (command != MapLayoutActor::kChangeRegion)
    loadMode = Interfaces::MapLoadMode::kDirect;
  switch (command) {
    case MapLayoutActor::kChangeRegion:
    case MapLayoutActor::kChangeRegionDirect:
    case MapLayoutActor::kReloadRegionDirect:
      map_->ChangeRegion(region, weather, loadMode);
      break;
    default:
      break;
  }
}

void MapLayoutSceneActor::EndMapCommand(std::int32_t command, bool release) {
  (void)command;
  if (map_->GetLoadMode() == Interfaces::MapLoadMode::kCut) {
    // Back to the mode before the cut, keeping the region the cut loaded.
    if (map_->GetCurrentRegion() != 0)
      map_->ChangeRegion(map_->GetCurrentRegion(), 0, map_->GetSavedLoadMode());
    else
      map_->SetLoadMode(map_->GetSavedLoadMode(), 0);
  }
  if (release) {
    command_ = 0;
    parameter_ = 0;
  }
}

bool MapLayoutSceneActor::FocusOnObject(const char* name, float distance) {
  if (name == nullptr) return false;
  Layout::TalmereLayoutManager* layout = map_->FindLayoutByName(name);
  if (layout == nullptr || layout->GetLoadState() < Layout::TalmereLayoutManager::kWaitForActor) return false;
  map_->SetLayoutDrawDistance(name, distance);
  return true;
}

bool MapLayoutSceneActor::SetFocusOption(bool on) {
  focusOption_ = on;
  return focusOption_;
}

std::int32_t MapLayoutSceneActor::RequestLoad(const char* name,
                                              const YORB::Ulka::Engine::Math::Vector& offset, float radius) {
  if (name == nullptr) return kLoadNoSuchName;
  return map_->AddTrackedPoint(name, {offset.x, offset.y, offset.z}, radius);
}

void MapLayoutSceneActor::CancelLoad(std::int32_t id) {
  if (id > 0) map_->RemoveTrackedPoint(static_cast<std::uint32_t>(id));
}

std::int32_t MapLayoutSceneActor::ShowHideObjects(const char* name, std::int32_t kind, const char* secondName,
                                                  bool byValue, std::int32_t value, std::int32_t option) {
  if (name == nullptr) return kObjectsNoSuchName;
  const std::string target = secondName != nullptr ? secondName : "";
  std::vector<Layout::IMapInstance*> objects;
  // By value: the members of the unit tree of that name (unit trees only),
  // the value picking one unit position; otherwise every instance of the
  // kind made from the named base object.
  if (byValue && value != 0)
    return map_->SetInstanceVisibility(objects, option != 0, name, kind, target, true, value, "");
  return map_->SetInstancesVisible(objects, option != 0, name, kind, target);
}

std::int32_t MapLayoutSceneActor::PlayObjectAction(const char* name, const char* actionName, bool byValue,
                                                   std::int32_t value, std::int32_t actionKind) {
  if (name == nullptr) return kObjectsNoSuchName;
  const std::string target = actionName != nullptr ? actionName : "";
  std::vector<Layout::IMapInstance*> objects;
  const auto code = static_cast<std::uint32_t>(actionKind);
  if (byValue && value != 0) return map_->ControlTimeLinesOfUnit(objects, code, name, target, value);
  return map_->ControlTimeLinesByName(objects, code, name, target);
}

Application::Scene::Cut::Clip::IBackgroundMap::LoadResult MapLayoutSceneActor::GetLoadResult() const {
  const MapLoadResult result = map_->GetLoadResult();
  switch (result.state) {
    case MapLoadResult::State::kReady:
      return {LoadState::kReady, nullptr};
    case MapLoadResult::State::kFailed:
      failure_ = result.reason;
      return {LoadState::kFailed, failure_.c_str()};
    case MapLoadResult::State::kPending:
      break;
  }
  return {LoadState::kPending, nullptr};
}

void MapLayoutSceneActor::RunQueuePasses() {
  if (MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor()) {
    map->RunFirstQueuePass();
    map->RunSecondQueuePass();
  }
}

bool MapLayoutSceneActor::SendEvent(std::int32_t code, const void* payload, std::uint32_t size) {
  return TalmereActor::SendEvent(code, payload, size);
}

bool MapLayoutSceneActor::GetCameraPosition(Layout::MapVector& out) const {
  const TalmereActor* camera = LookUpFocus().camera;
  if (camera == nullptr) return GetViewCameraPosition(out);
  Vector position{};
  camera->GetPosition(position);
  out = {position.x, position.y, position.z};
  return true;
}

bool MapLayoutSceneActor::GetViewCameraPosition(Layout::MapVector& out) const {
  // Without a camera actor (a scene driven by its cuts alone) the eye of the
  // world's current view camera: the view is a rigid transform in row
  // vectors, rows 0-2 the rotation R and row 3 the translation t = -eye R,
  // so eye = -t R^T.
  TalmereWorld* world = GetWorld();
  namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
  SO::ICameraContainer* cameras = world != nullptr ? world->GetCameraContainer() : nullptr;
  const SO::ICamera* view = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
  if (view == nullptr || view->GetMatrixA() == nullptr) return false;
  const auto& m = view->GetMatrixA()->m;
  float eye[3];
  for (int i = 0; i < 3; ++i) eye[i] = -(m[3][0] * m[i][0] + m[3][1] * m[i][1] + m[3][2] * m[i][2]);
  out = {eye[0], eye[1], eye[2]};
  return true;
}

namespace {
// The camera actor's own class when `camera` is one. The scene's camera is
// that class itself, which the exact type check answers without the class
// hierarchy walk of a cast (the focus query asks at every effect node);
// anything else still goes through the cast.
const System::CameraActor* AsCameraActor(const TalmereActor* camera) {
  if (typeid(*camera) == typeid(System::CameraActor)) return static_cast<const System::CameraActor*>(camera);
  return dynamic_cast<const System::CameraActor*>(camera);
}

// The followed character, else the scene's focus actor, ready or not; none
// without a camera actor.
TalmereActor* FindFocusCandidate(const TalmereActorContainer& container, const TalmereActor* camera) {
  if (camera == nullptr) return nullptr;
  TalmereActor* focus = nullptr;
  if (const System::CameraActor* cameraActor = AsCameraActor(camera);
      cameraActor != nullptr && cameraActor->GetFollowedId() != System::CameraActor::kNoActor)
    focus = container.FindCharacter(cameraActor->GetFollowedId());
  return focus != nullptr ? focus : container.GetFocusActor();
}
}  // namespace

void MapLayoutSceneActor::RefreshFocusLookup() const {
  FocusLookup found;
  found.generation = *lookupGeneration_;
  if (const TalmereActorContainer* container = GetContainer()) {
    found.camera = container->GetFactory().GetCameraActor();
    found.candidate = FindFocusCandidate(*container, found.camera);
    found.pairFocus = found.candidate != found.camera ? found.candidate : nullptr;
  }
  focusLookup_ = found;
}

TalmereActor* MapLayoutSceneActor::FindFocusActor() const {
  TalmereActor* focus = LookUpFocus().candidate;
  return focus != nullptr && focus->IsPrepared() ? focus : nullptr;
}

bool MapLayoutSceneActor::GetCutFocus(Layout::MapVector& out) const {
  if (!InCutMode()) return false;
  auto* links = dynamic_cast<Application::Scene::Cut::Clip::ICutSceneWorld*>(GetWorld());
  auto* focus =
      links != nullptr
          ? dynamic_cast<Application::Scene::Cut::Clip::IBackgroundFocus*>(links->GetCutManagerServices())
          : nullptr;
  Application::Scene::Cut::Clip::BgVector position{};
  if (focus == nullptr || !focus->GetBackgroundFocus(position)) return false;
  out = {position.x, position.y, position.z};
  return true;
}

bool MapLayoutSceneActor::GetFocusPosition(Layout::MapVector& out) const {
  if (GetCutFocus(out)) return true;
  if (const TalmereActor* focus = FindFocusActor()) {
    Vector position{};
    focus->GetPosition(position);
    out = {position.x, position.y, position.z};
    return true;
  }
  // A scene without an actor to follow (the benchmark's cuts move the
  // camera alone) streams around the camera.
  return GetCameraPosition(out);
}

bool MapLayoutSceneActor::GetCameraAndFocus(Layout::MapVector& camera, Layout::MapVector& focus) const {
  // The cut's focus is never the camera; outside cut mode the cut is not
  // asked at all.
  if (InCutMode() && GetCutFocus(focus)) return GetCameraPosition(camera);
  // Without an actor to follow the focus is the camera; a focus actor is
  // found only beside a camera actor.
  const FocusLookup& found = LookUpFocus();
  if (found.pairFocus == nullptr || !found.pairFocus->IsPrepared()) return false;
  Vector position{};
  found.camera->GetPosition(position);
  camera = {position.x, position.y, position.z};
  found.pairFocus->GetPosition(position);
  focus = {position.x, position.y, position.z};
  return true;
}

float MapLayoutSceneActor::GetFocusDistanceOffset(const YORB::Ulka::Engine::Math::VectorA& position) const {
  if (InCutMode()) return IMapActorHost::GetFocusDistanceOffset(position);
  const FocusLookup& found = LookUpFocus();
  const TalmereActor* focus = found.pairFocus;
  if (focus == nullptr || !focus->IsPrepared()) return 0.0f;
  // Both written by the reads.
  Vector camera;
  Vector at;
  found.camera->GetPosition(camera);
  focus->GetPosition(at);
  return FocusDistanceOffset(position, camera, at);
}

void MapLayoutSceneActor::FindFocusPair(FocusPair& out) const {
  out = {};
  out.changes = lookupGeneration_;
  out.seen = *lookupGeneration_;
  const FocusLookup& found = LookUpFocus();
  const TalmereActor* focus = found.pairFocus;
  out.askHost = focus != nullptr && !focus->ReportsReadinessChanges();
  if (focus == nullptr || out.askHost || !focus->IsPrepared()) return;
  out.camera = found.camera;
  out.focus = focus;
}

bool MapLayoutSceneActor::IsFocusCamera() const {
  Layout::MapVector ignored;
  if (GetCutFocus(ignored)) return false;
  // Without an actor to follow the focus falls back to the camera.
  const TalmereActor* focus = FindFocusActor();
  return focus == nullptr || focus == LookUpFocus().camera;
}

std::string MapLayoutSceneActor::GetFocusName() const {
  // The cut's focus has no name of its own.
  Layout::MapVector ignored;
  if (GetCutFocus(ignored)) return {};
  const TalmereActor* focus = FindFocusActor();
  return focus != nullptr && focus->GetName() != nullptr ? std::string(focus->GetName()) : std::string();
}

std::int32_t MapLayoutSceneActor::GetFocusLayoutId() const {
  constexpr std::int32_t kNoLayout = -2;
  const auto* chara = dynamic_cast<const Chara::Core::CharaActor*>(FindFocusActor());
  const std::int32_t id = chara != nullptr ? chara->GetGroundLayoutId() : -1;
  return id >= 0 ? id : kNoLayout;
}

YORB::Ulka::Engine::Common::ISceneObject::ICharacterController*
MapLayoutSceneActor::GetFocusCharacterController() const {
  Layout::MapVector ignored;
  if (GetCutFocus(ignored)) return nullptr;
  const TalmereActor* focus = FindFocusActor();
  if (focus == nullptr || focus->GetKind() != TalmereActorFactory::kCharacter) return nullptr;
  return focus->GetCharacterController();
}

YORB::Ulka::Engine::Dw::Renderer::DrawEnv* MapLayoutSceneActor::GetDefaultDrawEnv() const {
  const TalmereWorld* world = GetWorld();
  return world != nullptr ? world->GetSceneContext().GetCurrentDrawEnv() : nullptr;
}

void MapLayoutSceneActor::DumpResourceTree(
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) const {
  if (const TalmereWorld* world = GetWorld()) world->DumpResourceTree(node);
}

void RegisterMapLayoutActorCreator(TalmereActorFactory& factory, const MapSceneServices& services) {
  factory.RegisterCreator(TalmereActorFactory::kMapLayout,
                          [services](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                     TalmereWorld* world) -> TalmereActor* {
                            MapSceneServices made = services;
                            if (made.world == nullptr && made.findWorld != nullptr)
                              made.world = made.findWorld();
                            if (made.world == nullptr) return nullptr;
                            return new MapLayoutSceneActor(name, &container, id, world, made);
                          });
}

}  // namespace Application::Scene::Actor::Map::Scene
