#include "Application/Scene/Actor/Chara/Core/CharaLayoutLighting.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Lighting/TalmereCharacterController.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/World/SceneWorldPhysics.h"
#include "src/Fw/Base/CharacterPhysics.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Default/External/Dramo/LayoutRaycast.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

namespace CM = YORB::Ulka::Engine::Dramo::CollisionMesh;
namespace Dramo = YORB::Ulka::Engine::Lay::Default::External::Dramo;
namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr std::int32_t kNoWeather = -1;

std::int32_t currentWeatherId = kNoWeather;

L::ILayoutWorld* LayoutWorld() {
  return Parvel::API::GetLayoutSystem() != nullptr ? Parvel::API::GetLayoutWorld() : nullptr;
}

// The collision mask of the probes' group in the world's physics.
std::uint32_t ProbeMask(const Actor::Chara::Core::CharaActor& actor) {
  auto* world = actor.GetWorld();
  auto* physics = world != nullptr ? dynamic_cast<World::WorldPhysics*>(world->GetPhysicsScene()) : nullptr;
  if (physics != nullptr) return physics->GetCollisionMask(kProbeGroup);
  // Without the world's physics: the pairs every world enables.
  static const std::uint32_t kWorldMask = [] {
    std::uint32_t mask = 0;
    for (const World::CollisionPair& pair : World::WorldPhysics::kWorldPairs) {
      if (pair.first == kProbeGroup) mask |= 1u << pair.second;
      if (pair.second == kProbeGroup) mask |= 1u << pair.first;
    }
    return mask;
  }();
  return kWorldMask;
}

}  // namespace

std::int32_t GetCurrentWeatherId() {
  return currentWeatherId;
}

void SetCurrentWeatherId(std::int32_t id) {
  currentWeatherId = id;
}

bool CastLayoutRay(std::uint32_t layoutId, const Vector& from, const Vector& to, std::uint32_t mask,
                   std::int32_t mode, Chara::Lighting::CharaLayoutHit& hit) {
  Dramo::LayoutRaycastQuery query;
  query.start = {from.x, from.y, from.z, 1.0f};
  query.end = {to.x, to.y, to.z, 1.0f};
  query.mask = mask;
  query.layoutId = layoutId;
  query.filter = static_cast<std::uint16_t>(mode);
  Dramo::LayoutRaycastHit found;
  // The ray cast answers true for Attribute objects only; any body met is a
  // hit for the ground probes.
  Dramo::RaycastLayout(query, found);
  const Dramo::LayRigidBodyManipulator* body = found.GetHitBody();
  if (body == nullptr) return false;
  hit = Chara::Lighting::CharaLayoutHit{};
  hit.position = found.position;
  hit.normal = found.normal;
  if (const L::ILayoutInstanceObject* owner = body->GetUserObject()) {
    const char* name = owner->GetName();
    hit.meshName = name != nullptr ? name : "";
    if (const L::ILayoutManager* layout = owner->GetLayoutManager()) {
      hit.layoutId = static_cast<std::int32_t>(layout->GetLayoutId());
      std::uint32_t code = 0;
      owner->GetIdCode(&code);
      hit.instanceId = static_cast<std::int32_t>(code);
    }
  }
  hit.hasAttribute = Chara::Lighting::ReadTalmereAttribute(body->GetMeshData(), found.face, hit.attribute);
  return true;
}

CharaLayoutDrawEnvArea::CharaLayoutDrawEnvArea(const Parvel::LayoutDrawEnvObject& object,
                                               std::int32_t layoutId)
    : name_(object.GetName() != nullptr ? object.GetName() : ""),
      env_(object.GetDrawEnv()),
      layoutId_(layoutId) {}

CharaLayoutLightingServices::CharaLayoutLightingServices(Actor::Chara::Core::CharaActor& actor)
    : actor_(actor) {
  Listen();
}

CharaLayoutLightingServices::~CharaLayoutLightingServices() {
  if (world_ != nullptr && world_ == LayoutWorld()) world_->RemoveWorldListener(this);
}

void CharaLayoutLightingServices::Listen() {
  if (world_ != nullptr) return;
  L::ILayoutWorld* world = LayoutWorld();
  if (world != nullptr && world->AddWorldListener(this)) world_ = world;
}

void CharaLayoutLightingServices::AddLayoutWorldListener(
    Actor::Map::Listener::LayoutWorldListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

void CharaLayoutLightingServices::RemoveLayoutWorldListener(
    Actor::Map::Listener::LayoutWorldListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

bool CharaLayoutLightingServices::HasLayout() const {
  const L::ILayoutWorld* world = LayoutWorld();
  return world != nullptr && world->GetLayoutManagerCount() > 0;
}

bool CharaLayoutLightingServices::CastRay(const Vector& from, const Vector& to, std::int32_t mode,
                                          Chara::Lighting::CharaLayoutHit& hit) {
  Listen();
  const L::ILayoutWorld* world = LayoutWorld();
  const L::ILayoutManager* first =
      world != nullptr && world->GetLayoutManagerCount() > 0 ? world->GetLayoutManager(0) : nullptr;
  if (first == nullptr) return false;
  return CastLayoutRay(first->GetLayoutId(), from, to, ProbeMask(actor_), mode, hit);
}

Chara::Lighting::ICharaDrawEnvArea* CharaLayoutLightingServices::FindDrawEnvArea(std::int32_t layoutId,
                                                                                 std::int32_t,
                                                                                 std::uint32_t slot) {
  const L::ILayoutWorld* world = LayoutWorld();
  const auto* layout = world != nullptr ? dynamic_cast<const L::LayoutManager*>(world->FindLayoutManagerById(
                                              static_cast<std::uint32_t>(layoutId)))
                                        : nullptr;
  const Parvel::LayoutDrawEnvContainer* container =
      layout != nullptr ? layout->GetDrawEnvContainer() : nullptr;
  if (container == nullptr) return nullptr;
  const Parvel::LayoutDrawEnvObject* object = container->FindByRecord(layout->FindDrawEnvValue(slot));
  if (object == nullptr) return nullptr;
  std::unique_ptr<CharaLayoutDrawEnvArea>& area = areas_[object];
  if (area == nullptr) area = std::make_unique<CharaLayoutDrawEnvArea>(*object, layoutId);
  return area.get();
}

std::int32_t CharaLayoutLightingServices::GetWeatherIds(std::int32_t ids[2], float& blend) const {
  ids[0] = ids[1] = kNoWeather;
  blend = 0.0f;
  return 0;
}

bool CharaLayoutLightingServices::IsInRegion(const Vector&) {
  if (HasLayout()) return true;
  // The program's map keeps its layouts in the map actor, not in the engine's
  // layout world. Its ground counts once the region it was asked for is
  // ready: while another region is coming the physics scene may still hold
  // the last one's ground, which a character stood at a new map's place must
  // not take.
  const Actor::Map::MapLayoutActor* map = Actor::Map::MapLayoutActor::GetMapLayoutActor();
  return map != nullptr && map->GetLayoutManagerCount(false) > 0 && map->IsMapReady();
}

bool CharaLayoutLightingServices::IsMainCharacter() const {
  return actor_.IsFocusActor();
}

float CharaLayoutLightingServices::GetHeading() const {
  return actor_.GetHeading();
}

void CharaLayoutLightingServices::TellGround(std::int32_t layoutId, std::uint8_t regionA,
                                             std::uint8_t regionB) {
  std::uint32_t regionValue = 0;
  Actor::Map::Layout::MapVector origin{};
  if (const Actor::Map::MapLayoutActor* map = Actor::Map::MapLayoutActor::GetMapLayoutActor()) {
    regionValue = map->RegionLayoutIdOfLoaded(layoutId);
    map->GetLayoutOriginById(layoutId, origin);
  }
  actor_.TellGroundLayout(layoutId, regionValue, Vector{origin.x, origin.y, origin.z, 1.0f});
  actor_.TellRegionBytes(regionA, regionB);
}

void CharaLayoutLightingServices::SetModelDrawEnv(const DrawEnv* env) {
  if (auto* model = actor_.GetModelObject()) model->SetDrawEnv(reinterpret_cast<std::uintptr_t>(env));
}

void CharaLayoutLightingServices::SetModelLightSet(LightSet* set) {
  if (auto* model = actor_.GetModelObject()) model->SetLightSet(reinterpret_cast<std::uintptr_t>(set));
}

void CharaLayoutLightingServices::ResetWeaponLighting() {
  actor_.GetWeapons().ClearLightSets();
}

void CharaLayoutLightingServices::OnDestroyLayoutManager(ILayoutWorld*, ILayoutManager* manager) {
  if (manager == nullptr) return;
  const auto layoutId = static_cast<std::int32_t>(manager->GetLayoutId());
  const std::vector<Actor::Map::Listener::LayoutWorldListener*> listeners = listeners_;
  for (Actor::Map::Listener::LayoutWorldListener* listener : listeners) listener->OnLayoutReleased(layoutId);
  for (auto it = areas_.begin(); it != areas_.end();) {
    if (it->second->GetLayoutId() == layoutId)
      it = areas_.erase(it);
    else
      ++it;
  }
}

void CharaLayoutLightingServices::OnFinalizeWorld(ILayoutWorld* world) {
  if (world != world_) return;
  world_ = nullptr;
  // The world goes with its layouts: the lighting lets go of their areas first.
  std::vector<std::int32_t> layouts;
  for (const auto& entry : areas_)
    if (std::find(layouts.begin(), layouts.end(), entry.second->GetLayoutId()) == layouts.end())
      layouts.push_back(entry.second->GetLayoutId());
  const std::vector<Actor::Map::Listener::LayoutWorldListener*> listeners = listeners_;
  for (const std::int32_t layoutId : layouts)
    for (Actor::Map::Listener::LayoutWorldListener* listener : listeners)
      listener->OnLayoutReleased(layoutId);
  areas_.clear();
}

Chara::Lighting::TalmereCharacterController* CharaControllerGround::Controller() const {
  return dynamic_cast<Chara::Lighting::TalmereCharacterController*>(
      static_cast<YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterController*>(
          actor_.GetCharacterController()));
}

bool CharaControllerGround::CanProbe(const Vector& position) const {
  Chara::Lighting::TalmereCharacterController* controller = Controller();
  if (controller == nullptr || controller->GetProxy() == nullptr ||
      controller->GetProxy()->GetBody() == nullptr)
    return false;
  return controller->GetCollisionGroup() != kNoGroundGroup && controller->RefreshRegion(position);
}

bool CharaControllerGround::CastRay(const Vector& origin, const Vector& direction, float length,
                                    Actor::Chara::Lighting::CharaGroundHit& hit) {
  const Chara::Lighting::TalmereCharacterController* controller = Controller();
  auto* scene = controller != nullptr && controller->GetProxy() != nullptr
                    ? controller->GetProxy()->GetScene()
                    : nullptr;
  if (scene == nullptr) return false;
  const std::uint32_t mask = scene->GetCollisionMask(controller->GetCollisionGroup()) & ~kExcludedGroupBit;
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::RayHit found;
  if (!scene->Raycast(found, origin, direction, mask, length)) return false;
  hit.position = found.point;
  hit.normal = Vector{0.0f, 1.0f, 0.0f, 0.0f};
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Core
