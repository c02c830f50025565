#include "Application/Scene/Actor/Map/Weather/MapEnvironmentSound.h"

#include <limits>
#include <span>
#include <string>

#include "Application/Scene/Actor/Chara/Lighting/CharaFaceAttribute.h"
#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/MapActorPorts.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherSky.h"
#include "Application/Scene/Actor/Map/Weather/MapWeatherBinding.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Default/External/Dramo/LayoutRaycast.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Weather {

namespace {

namespace Dramo = YORB::Ulka::Engine::Lay::Default::External::Dramo;
namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

Environment::Vector Point(const Layout::MapVector& p) {
  return {p.x, p.y, p.z, 1.0f};
}

// The draw environment the slot of a face word selects in `layout`; null
// when none.
const Parvel::LayoutDrawEnvObject* DrawEnvOfSlot(const L::ILayoutManager* layout, std::uint32_t slot) {
  const auto* manager = dynamic_cast<const L::LayoutManager*>(layout);
  const Parvel::LayoutDrawEnvContainer* container =
      manager != nullptr ? manager->GetDrawEnvContainer() : nullptr;
  return container != nullptr ? container->FindByRecord(manager->FindDrawEnvValue(slot)) : nullptr;
}

}  // namespace

bool MapEnvSoundScene::HasLayout() const {
  return !world_.Layouts().empty();
}

Environment::Vector MapEnvSoundScene::GetCameraPosition() const {
  Layout::MapVector at;
  return host_.GetCameraPosition(at) ? Point(at) : Environment::Vector{0.0f, 0.0f, 0.0f, 1.0f};
}

bool MapEnvSoundScene::GetFocusPosition(Environment::Vector& out) const {
  Layout::MapVector at;
  if (!host_.GetFocusPosition(at)) return false;
  out = Point(at);
  return true;
}

bool MapEnvSoundScene::CastDown(const Environment::Vector& start, const Environment::Vector& end,
                                Environment::EnvironmentHit& hit) {
  const std::vector<Layout::TalmereLayoutManager*>& layouts = world_.Layouts();
  const auto* content =
      !layouts.empty() && layouts.front() != nullptr
          ? dynamic_cast<const LayoutSystem::LibraryLayoutContent*>(layouts.front()->FindContent())
          : nullptr;
  const L::ILayoutManager* first = content != nullptr ? content->GetLayout() : nullptr;
  if (first == nullptr) return false;
  Dramo::LayoutRaycastQuery query;
  query.start = {start.x, start.y, start.z, 1.0f};
  query.end = {end.x, end.y, end.z, 1.0f};
  query.mask = kEnvironmentRayMask;
  query.layoutId = first->GetLayoutId();
  query.filter = kEnvironmentRayFilter;
  Dramo::LayoutRaycastHit found;
  Dramo::RaycastLayout(query, found);
  const Dramo::LayRigidBodyManipulator* body = found.GetHitBody();
  const L::ILayoutInstanceObject* owner = body != nullptr ? body->GetUserObject() : nullptr;
  if (owner == nullptr) return false;
  hit = Environment::EnvironmentHit{};
  std::uint16_t word = 0;
  hit.hasAttribute =
      Application::Scene::Actor::Chara::Lighting::ReadTalmereAttribute(body->GetMeshData(), found.face, word);
  if (!hit.hasAttribute) return true;
  hit.zoneBit = (word >> kFaceZoneShift) & 1;
  const L::ILayoutManager* layout = owner->GetLayoutManager();
  const Parvel::LayoutDrawEnvObject* env =
      DrawEnvOfSlot(layout, (word >> kFaceDrawEnvShift) & kFaceDrawEnvMask);
  if (env == nullptr || env->GetName() == nullptr) return true;
  hit.drawEnvironmentName = env->GetName();
  const L::LayoutInfo* info = layout->GetLayoutInfo();
  hit.layoutName = info != nullptr && info->text != nullptr ? info->text : "";
  return true;
}

const void* MapEnvSoundScene::GetSky() const {
  return weather_.GetSky();
}

bool MapEnvSoundScene::GetSkyHeader(const void* sky, std::uint32_t& flags, const std::uint8_t*& image,
                                    std::size_t& size, std::uint32_t& count,
                                    std::uint32_t& tableOffset) const {
  // Only the weather's own sky is asked for (the pointer is its identity).
  if (sky == nullptr || sky != weather_.GetSky()) return false;
  auto* layout = dynamic_cast<const MapLayoutWeatherSky*>(weather_.GetSky());
  const L::ILayoutManager* engine = layout != nullptr ? layout->GetEngineLayout() : nullptr;
  if (engine == nullptr) return false;
  const Yorb::Misc::InPlace& bytes = engine->GetImage();
  Environment::SkyReverbHeader header;
  if (!Environment::ReadSkyReverbHeader(std::span<const std::uint8_t>(bytes.Base(), bytes.Size()), header))
    return false;
  flags = header.flags;
  image = bytes.Base();
  size = bytes.Size();
  count = header.count;
  tableOffset = header.tableOffset;
  return true;
}

// An emitter's bank and name as its environment sound reads them.
class MapEnvironmentEmitters::Source final : public Environment::IEnvSoundSource {
 public:
  Source(const L::ISEBaseObject& emitter, const char* name)
      : emitter_(emitter), name_(name != nullptr ? name : "") {}
  // 0 while the bank is not there, and for a handle the sound system's
  // 32-bit bank handles cannot carry.
  std::uint32_t GetBankHandle() const override {
    const std::uint64_t handle = emitter_.GetSoundBankHandle();
    return handle <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(handle) : 0;
  }
  const char* GetName() const override { return name_.c_str(); }

 private:
  const L::ISEBaseObject& emitter_;
  std::string name_;
};

MapEnvironmentEmitters::MapEnvironmentEmitters(Environment::EnvironmentSoundManager& manager)
    : manager_(manager) {}

MapEnvironmentEmitters::~MapEnvironmentEmitters() {
  for (const auto& [key, source] : sources_) manager_.RemoveSound(key);
}

void MapEnvironmentEmitters::Add(Layout::IMapInstance* sound) {
  auto* view = dynamic_cast<LayoutSystem::LibraryInstanceView*>(sound);
  if (view == nullptr) return;
  L::ILayoutInstanceObject& instance = view->GetInstance();
  const auto* emitter = dynamic_cast<const L::ISEBaseObject*>(instance.GetBaseObject());
  const void* key = &instance;
  if (emitter == nullptr || sources_.count(key) != 0) return;
  auto source = std::make_unique<Source>(*emitter, instance.GetId());
  manager_.AddSound(key, *source);
  sources_.emplace(key, std::move(source));
}

void MapEnvironmentEmitters::Remove(Layout::IMapInstance* sound) {
  auto* view = dynamic_cast<LayoutSystem::LibraryInstanceView*>(sound);
  if (view == nullptr) return;
  const void* key = &view->GetInstance();
  auto found = sources_.find(key);
  if (found == sources_.end()) return;
  manager_.RemoveSound(key);
  sources_.erase(found);
}

Environment::EnvironmentSoundManager* GetEnvironmentSoundManager() {
  MapWeatherBinding* binding = GetWeatherBinding();
  return binding != nullptr ? &binding->GetEnvironmentSound().GetManager() : nullptr;
}

}  // namespace Application::Scene::Actor::Map::Weather
