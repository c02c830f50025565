// Weather and sky layouts: a "byl" image set up by the layout library, then
// read as the map's weather reads it (draw-environment records with their
// copies and light sets, screen environments, the sky's sun), its records
// blended into weather outputs with themselves, and its screen environments
// blended in place, and the sky's reverb table read from the image header
// as the environment sound reads it, before the teardown.

#include <cstdint>
#include <span>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/EnvironmentSoundManager.h"
#include "Application/Scene/Actor/Map/Environment/ScreenEnvBlend.h"
#include "Application/Scene/Actor/Map/Environment/WeatherOutputs.h"
#include "Application/Scene/Actor/Map/Weather/WeatherLayoutContent.h"
#include "src/Common/FrameTicks.h"
#include "src/Lay/Parvel/LayResourceNode.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace {

namespace Api = YORB::Ulka::Engine::Lay::Parvel::API;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace R = YORB::Ulka::Engine::Lay::Parvel::Resource;
namespace W = Application::Scene::Actor::Map::Weather;
namespace MapEnvironment = Application::Scene::Actor::Map::Environment;

constexpr YORB::Ulka::Engine::Common::FrameTicks kOneFrame(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);
constexpr float kHalfway = 0.5f;

struct System {
  LayoutTesting::LayoutMemoryScope memory;
  System() { Api::CreateLayoutSystem(nullptr, nullptr); }
  ~System() { Api::DestroyLayoutSystem(nullptr); }
  System(const System&) = delete;
  System& operator=(const System&) = delete;
};

void ReadAsWeather(L::LayoutManager& layout) {
  MapEnvironment::WeatherLayoutRecords records;
  W::CollectWeatherRecords(&layout, records);
  records.OnTimelinesPositioned();
  {
    MapEnvironment::WeatherOutputs outputs;
    outputs.Build(records);
    outputs.Bind();
    outputs.BlendDrawEnvironments(records, records, kHalfway, kOneFrame, false);
    outputs.BlendLights(records, records, kHalfway);
    outputs.Clear();
  }
  for (const auto& [name, object] : records.GetScreenEnvironments()) {
    if (object != nullptr) MapEnvironment::BlendScreenEnvironment(*object, *object, *object, kHalfway);
    W::FindScreenEnvironmentIn(&layout, name.c_str());
  }
  W::SunPositionOf(&layout, W::FindSunInstance(&layout));
  records.Clear();
  namespace S = Application::Scene::Actor::Map::Environment;
  const auto& image = layout.GetImage();
  const std::span<const std::uint8_t> bytes(image.Base(), image.Size());
  S::SkyReverbHeader header;
  if (S::ReadSkyReverbHeader(bytes, header) && (header.flags & S::kSkyReverbFlag) != 0) {
    volatile float sum = 0.0f;
    for (const S::DrawEnvReverb& entry : S::ReadSkyReverbTable(bytes, header.count, header.tableOffset))
      sum = sum + entry.GetTarget() + static_cast<float>(entry.GetName().size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  static System system;
  R::LayoutResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  if (!factory.Create(&made, R::GetLayoutTypeCode(), "fuzz", data, static_cast<std::uint32_t>(size), nullptr))
    return 0;
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> node(
      made);
  L::ILayoutManager* manager = Api::GetLayoutSystem()->CreateLayoutFromResource(node.Get(), nullptr);
  if (manager == nullptr) return 0;
  if (auto* layout = dynamic_cast<L::LayoutManager*>(manager)) ReadAsWeather(*layout);
  Api::GetLayoutSystem()->DestroyLayoutManager(manager);
  return 0;
}
