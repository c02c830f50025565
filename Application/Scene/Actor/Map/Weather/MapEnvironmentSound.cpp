#include "Application/Scene/Actor/Map/Weather/MapEnvironmentSound.h"

#include <span>

#include "Application/Scene/Actor/Chara/CharaFaceAttribute.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/MapActorPorts.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherSky.h"
#include "Application/Scene/Actor/Map/Weather/MapWeatherBinding.h"
#include "Application/Scene/Actor/Weather/WeatherManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Default/External/Dramo/LayoutRaycast.h"
#include "src/Lay/Library/ILayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Weather {

namespace {

namespace Dramo = YORB::Ulka::Engine::Lay::Default::External::Dramo;
namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

Sound::Vector Point(const Layout::MapVector& p) {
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

Sound::Vector MapEnvSoundScene::GetCameraPosition() const {
  Layout::MapVector at;
  return host_.GetCameraPosition(at) ? Point(at) : Sound::Vector{0.0f, 0.0f, 0.0f, 1.0f};
}

bool MapEnvSoundScene::GetFocusPosition(Sound::Vector& out) const {
  Layout::MapVector at;
  if (!host_.GetFocusPosition(at)) return false;
  out = Point(at);
  return true;
}

bool MapEnvSoundScene::CastDown(const Sound::Vector& start, const Sound::Vector& end,
                                Sound::EnvironmentHit& hit) {
  const std::vector<Layout::TalmereLayoutManager*>& layouts = world_.Layouts();
  const auto* content =
      !layouts.empty() && layouts.front() != nullptr
          ? dynamic_cast<const Layout::LibraryLayoutContent*>(layouts.front()->FindContent())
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
  hit = Sound::EnvironmentHit{};
  std::uint16_t word = 0;
  hit.hasAttribute =
      Application::Scene::Controllers::ReadTalmereAttribute(body->GetMeshData(), found.face, word);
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
  Sound::SkyReverbHeader header;
  if (!Sound::ReadSkyReverbHeader(std::span<const std::uint8_t>(bytes.Base(), bytes.Size()), header))
    return false;
  flags = header.flags;
  image = bytes.Base();
  size = bytes.Size();
  count = header.count;
  tableOffset = header.tableOffset;
  return true;
}

Sound::EnvironmentSoundManager* GetEnvironmentSoundManager() {
  MapWeatherBinding* binding = GetWeatherBinding();
  return binding != nullptr ? &binding->GetEnvironmentSound().GetManager() : nullptr;
}

}  // namespace Application::Scene::Actor::Map::Weather
