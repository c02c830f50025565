// The weather manager's mode changes reach the map's model and effect lists
// through the binding: a written region whose field block holds a plate, a
// model, an effect and a lamp, the binding attached to the map actor.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/Weather/MapWeatherBinding.h"
#include "tests/Application/Scene/Actor/Map/MapActorDoubles.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"
#include "tests/support/FrameUnitSteps.h"

namespace Application::Scene::Actor::Map::Weather::WeatherPasses {

namespace L = Application::Scene::Actor::Map::Layout;
namespace M = Application::Scene::Actor::Map;
namespace R = Application::Scene::Actor::Map::Resource;

using namespace Application::Scene::Actor::Map::Test;
namespace {

namespace W = Application::Scene::Actor::Map::Weather;
namespace MapEnvironment = Application::Scene::Actor::Map::Environment;

constexpr std::uint32_t kRegion = 7;
constexpr std::uint32_t kFieldKey = 0x100;

std::string NameOfKey(std::uint32_t key, void*) {
  return key == kFieldKey ? "a_fld" : "layout_" + std::to_string(key);
}

// An instance recording the passes that reach it.
class PassInstance : public FakeInstance {
 public:
  PassInstance(L::IMapBaseObject* base, std::string id, std::vector<std::string>& log)
      : FakeInstance(base, std::move(id)), log(log) {}
  void ApplyDrawEnvironment(bool reset) override { log.push_back(id + (reset ? " env reset" : " env")); }
  void SetLightSet(L::MapLightSet* set) override {
    log.push_back(id + (set != nullptr ? " lights" : " no lights"));
  }
  std::vector<std::string>& log;
};

class WeatherModePassesTest : public MapFixture {
 protected:
  WeatherModePassesTest() {
    services.nameOfKey = &NameOfKey;
    world = std::make_unique<L::TalmereLayoutWorld>(services);
    world->Initialize(files, graph);
    binding = std::make_unique<W::MapWeatherBinding>(*world, host, 0);
    managers.weather = binding.get();
  }
  ~WeatherModePassesTest() override {
    if (binding) binding->Attach(nullptr);
    map.reset();
    binding.reset();
    world.reset();
  }
  void Add(std::int32_t kind, const std::string& base, const std::string& id) {
    auto& object = bases[base];
    if (!object) object = std::make_unique<FakeBaseObject>(kind, base, std::vector<FakeBaseObject::Res>{});
    content.blockInstances["blk_a"].push_back(std::make_unique<PassInstance>(object.get(), id, log));
  }
  void Load() {
    Write(R::kRegionTableFileKey, Tools::MapData::WriteRegionTable(
                                      {{kRegion, 1, 2, "region_a", {{11, 8192, kFieldKey, 0, "a_fld"}}}}));
    Write(kFieldKey, Tools::MapData::WriteLayoutFile({}, TestImage({Folder("blk_a", 0, 0, 64)}, true)));
    map = std::make_unique<M::MapLayoutActor>(*world, host, managers, &log_);
    binding->Attach(map.get());
    const std::uint32_t word = kRegion;
    map->OnReceiveEvent(5, &word, sizeof(word));
    host.camera = host.focus = {10, 5, 10};
    host.hasFocus = true;
    const L::TalmereLayoutBlock* block = nullptr;
    for (int i = 0; i < 80 && (block == nullptr || block->GetState() != L::TalmereLayoutBlock::kLoaded);
         ++i) {
      files.Pump();
      map->OnDraw3DEnd();
      map->Update(TestSupport::FrameUnitStep(1.0f));
      map->OnUpdateEnd();
      map->RunFirstQueuePass();
      map->RunSecondQueuePass();
      const L::TalmereLayoutManager* field = map->FindRegionLayout("a_fld");
      block = field != nullptr ? field->GetBlockByName("blk_a") : nullptr;
    }
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetState(), L::TalmereLayoutBlock::kLoaded);
    log.clear();
  }

  std::unique_ptr<L::TalmereLayoutWorld> world;
  std::unique_ptr<W::MapWeatherBinding> binding;
  std::unique_ptr<M::MapLayoutActor> map;
  std::map<std::string, std::unique_ptr<FakeBaseObject>> bases;
  HostDouble host;
  M::MapActorManagers managers;
  Log log_;
  std::vector<std::string> log;
};

// Without weather every model and effect list takes its own environment and
// loses its light set (models first); with weather they take the weather's
// and keep their light sets. Lists of other kinds are not touched.
TEST_F(WeatherModePassesTest, ModeChangesApplyOrResetTheMapsModelAndEffectLists) {
  Add(1, "plate", "plate_1");
  Add(2, "rock", "rock_1");
  Add(15, "fire", "fire_1");
  Add(4, "lamp", "lamp_1");
  ASSERT_NO_FATAL_FAILURE(Load());
  MapEnvironment::WeatherManager& weather = binding->GetManager();
  struct Case {
    const char* name;
    bool reset;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"no weather",
       true,
       {"plate_1 env reset", "rock_1 env reset", "plate_1 no lights", "rock_1 no lights", "fire_1 env reset",
        "fire_1 no lights"}},
      {"a weather", false, {"plate_1 env", "rock_1 env", "fire_1 env"}},
  };
  for (const Case& c : cases) {
    log.clear();
    binding->ApplyDrawEnvironments(c.reset);
    EXPECT_EQ(log, c.log) << c.name;
  }
  // The manager's own mode application: the map starts without weather.
  ASSERT_EQ(weather.GetMode(), MapEnvironment::WeatherMode::kNone);
  log.clear();
  weather.ApplyMode();
  EXPECT_EQ(log, cases[0].log) << "the manager's mode without weather";
  // Without a map attached nothing is reached.
  binding->Attach(nullptr);
  log.clear();
  binding->ApplyDrawEnvironments(true);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Weather::WeatherPasses
