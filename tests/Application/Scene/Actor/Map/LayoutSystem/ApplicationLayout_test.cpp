// The application's layout system, object factory and layout world in place of
// the engine's defaults: what each answers, and the application creators of
// every kind building application objects from a written layout image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/InstanceContainers.h"
#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LayoutLightLookup.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/MapMaterialWorld.h"
#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBGKinds.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBaseObjectCreators.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereEngineLayoutWorld.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutObjectFactory.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutSystem.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "src/Lay/Library/Kinds/AttributeKind.h"
#include "src/Lay/Library/Kinds/BoxKinds.h"
#include "src/Lay/Library/Kinds/LightKind.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Library/LayoutBlock.h"
#include "src/Lay/Library/LayoutTransform.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutLibrary.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "tests/Application/Scene/Actor/Map/LayoutSystem/LayoutSystemSources.h"
#include "tests/Application/Scene/Actor/Map/MapDoubles.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/LayoutData/SceneRecordWriter.h"

namespace {

namespace L = Application::Scene::Actor::Map::Layout;
namespace MapModel = Application::Scene::Actor::Map::Model;
namespace K = Application::Scene::Actor::Map::LayoutSystem;
namespace R = Application::Scene::Actor::Map::Resource;
namespace M = Application::Scene::Actor::Map;
namespace MapScene = Application::Scene::Actor::Map::Scene;
namespace API = YORB::Ulka::Engine::Lay::Parvel::API;
namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
using Application::Scene::Actor::Map::LayoutSystem::Test::TestSources;

class RecordingListener : public EL::ILayoutWorldListener {
 public:
  void OnPreUpdate(YORB::Ulka::Engine::Common::FrameTicks) override { ++preUpdates; }
  void OnPostUpdate(YORB::Ulka::Engine::Common::FrameTicks) override { ++postUpdates; }
  int preUpdates = 0;
  int postUpdates = 0;
};

// The engine's layout system with the library's defaults, as the framework
// leaves it, for the test's duration.
class ApplicationLayoutTest : public ::testing::Test {
 protected:
  ApplicationLayoutTest() {
    created_ =
        API::CreateLayoutSystem(&YORB::Ulka::Engine::Lay::Parvel::InitializeLayoutDefaults, nullptr) == 0;
  }
  ~ApplicationLayoutTest() override {
    API::ShutdownLayouts();
    API::DestroyLayoutSystem(&YORB::Ulka::Engine::Lay::Parvel::FinalizeLayoutDefaults);
  }

  LayoutTesting::LayoutMemoryScope memory_;
  bool created_ = false;
};

TEST_F(ApplicationLayoutTest, InstallReplacesSystemFactoryAndWorldAndTheFrameDoesNothing) {
  ASSERT_TRUE(created_);
  EXPECT_EQ(K::GetApplicationMapWorld(),
            nullptr);  // the engine's world is not the application's
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 7, TestSources()));
  EXPECT_NE(dynamic_cast<K::TalmereLayoutSystem*>(API::GetLayoutSystem()), nullptr);
  auto* factory = dynamic_cast<K::TalmereLayoutObjectFactory*>(API::GetLayoutObjectFactory());
  ASSERT_NE(factory, nullptr);
  EXPECT_NE(dynamic_cast<K::TalmereLayoutObjectFactoryCore*>(factory->GetCore()), nullptr);
  auto* world = dynamic_cast<K::TalmereEngineLayoutWorld*>(API::GetLayoutWorld());
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(K::GetApplicationMapWorld(), &world->GetMapWorld());
  // The system's Initialize reached the application's world: its start value
  // and the map world's loader.
  EXPECT_EQ(world->GetStartValue(), 7);
  EXPECT_TRUE(world->GetMapWorld().IsInitialized());

  // The framework's layout update and draw reach nothing; layouts are made
  // only by the map world.
  RecordingListener listener;
  ASSERT_TRUE(world->AddWorldListener(&listener));
  API::GetLayoutSystem()->Update(YORB::Ulka::Engine::Common::FrameTicks(5000));
  API::GetLayoutSystem()->Draw();
  world->Update(YORB::Ulka::Engine::Common::FrameTicks(5000));
  world->PostUpdate();
  EXPECT_EQ(listener.preUpdates, 0);
  EXPECT_EQ(listener.postUpdates, 0);
  EXPECT_EQ(API::GetLayoutSystem()->CreateLayoutManager(), nullptr);
  EXPECT_EQ(world->CreateLayoutManager(), nullptr);
  EXPECT_EQ(factory->CreateLayoutManager(world), nullptr);
  factory->DestroyLayoutManager(static_cast<EL::ILayoutManager*>(nullptr));       // ignored
  factory->DestroyLayoutManager(static_cast<L::TalmereLayoutManager*>(nullptr));  // ignored
  EXPECT_TRUE(world->RemoveWorldListener(&listener));
}

// A layout class of its own, as the weather binding's maker gives for the
// weather and sky kinds.
class OwnKindLayout : public L::TalmereLayoutManager {
 public:
  using TalmereLayoutManager::TalmereLayoutManager;
};

// The map world asks the installed factory for every layout: the weather (0)
// and sky (1) kinds are the maker's class while the world has a maker and
// plain layouts without one, every other kind is a plain layout. The factory
// counts each layout in its "LayoutMgr" statistics and counts it down when the
// world destroys it; destroying the second of three leaves first, third.
TEST_F(ApplicationLayoutTest, TheFactoryMakesEachKindsLayoutForTheMapWorld) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  auto* factory = dynamic_cast<K::TalmereLayoutObjectFactory*>(API::GetLayoutObjectFactory());
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(K::FindLayoutManagerFactory(), factory);
  L::TalmereLayoutWorld* world = K::GetApplicationMapWorld();
  ASSERT_NE(world, nullptr);
  Application::Scene::Actor::Map::Test::FakeActor actor;
  world->SetActorView(&actor);
  auto liveLayouts = [factory] {
    EL::FactoryStatistics statistics;
    return factory->GetStatistics("LayoutMgr", &statistics) ? statistics.current : -1;
  };
  const std::int32_t before = liveLayouts();

  struct Case {
    const char* name;
    std::int32_t kind;
    bool maker;
    bool ownClass;
  };
  const Case cases[] = {
      {"weather with the binding", R::kKindWeather, true, true},
      {"sky with the binding", R::kKindSky, true, true},
      {"low-detail layout", R::kKindLow, true, false},
      {"field layout", 8192, true, false},
      {"weather without a binding", R::kKindWeather, false, false},
      {"sky without a binding", R::kKindSky, false, false},
  };
  for (const Case& c : cases) {
    if (c.maker) {
      world->SetLayoutMaker([](const L::LayoutServices& services, std::int32_t id,
                               std::int32_t) -> std::unique_ptr<L::TalmereLayoutManager> {
        return std::make_unique<OwnKindLayout>(services, id);
      });
    } else {
      world->SetLayoutMaker(nullptr);
    }
    L::TalmereLayoutManager* layout = world->CreateLayout(0x03C10000u, c.kind);
    ASSERT_NE(layout, nullptr) << c.name;
    EXPECT_EQ(dynamic_cast<OwnKindLayout*>(layout) != nullptr, c.ownClass) << c.name;
    EXPECT_EQ(liveLayouts(), before + 1) << c.name;
    EXPECT_TRUE(world->DestroyLayoutManager(layout)) << c.name;
    EXPECT_EQ(liveLayouts(), before) << c.name;
  }
  world->SetLayoutMaker(nullptr);

  L::TalmereLayoutManager* first = world->CreateLayout(0x03C10000u, 8192);
  L::TalmereLayoutManager* second = world->CreateLayout(0x03C10001u, 8192);
  L::TalmereLayoutManager* third = world->CreateLayout(0x03C10002u, 8192);
  ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
  EXPECT_EQ(liveLayouts(), before + 3);
  EXPECT_TRUE(world->DestroyLayoutManager(second));
  EXPECT_FALSE(world->DestroyLayoutManager(second)) << "no longer listed";
  const std::vector<L::TalmereLayoutManager*> left = {first, third};
  EXPECT_EQ(world->Layouts(), left);
  world->DestroyAllLayouts();
  EXPECT_EQ(liveLayouts(), before);
  world->SetActorView(nullptr);
}

TEST_F(ApplicationLayoutTest, WithoutSourcesTheWorldMakesNoLoader) {
  ASSERT_TRUE(created_);
  EXPECT_FALSE(K::InstallApplicationLayout(nullptr, 0, K::MapLayoutSources{}));
  ASSERT_NE(K::GetApplicationMapWorld(), nullptr);
  EXPECT_FALSE(K::GetApplicationMapWorld()->IsInitialized());
  EXPECT_EQ(K::GetApplicationMapWorld()->CreateLayout(0x03C10000u, 8192), nullptr);
}

// Each kind's application classes, by their type names.
struct KindCase {
  std::int32_t type;
  const std::type_info& object;
  const std::type_info* property;  // null: the kind has none
};

TEST_F(ApplicationLayoutTest, EveryKindHasTheApplicationCreatorBuildingApplicationObjects) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  EL::ILayoutObjectFactory* factory = API::GetLayoutObjectFactory();
  const KindCase cases[] = {
      // The map model's BG kinds: their properties bind their drawables' draw environments
      // (the BGParts one, the map model's, also keeps its unit tree's time-line flag).
      {1, typeid(MapModel::TalmereBGChipModelBaseObject),
       &typeid(MapModel::TalmereBGChipInstanceObjectProperty)},
      {2, typeid(MapModel::TalmereBGPartsModelBaseObject), &typeid(K::TalmereBGPartsInstanceObjectProperty)},
      {3, typeid(K::TalmereEnemyPathBaseObject), nullptr},
      {4, typeid(K::TalmereLightBaseObject), &typeid(K::TalmereLightInstanceObjectProperty)},
      {5, typeid(K::TalmerePositionMarkerBaseObject), nullptr},
      {6, typeid(K::TalmereSEBaseObject), &typeid(K::TalmereSEInstanceObjectProperty)},
      {7, typeid(K::TalmereTimeLineBaseObject), &typeid(K::TalmereTimeLineInstanceObjectProperty)},
      {8, typeid(K::TalmereTriggerBoxBaseObject), &typeid(K::TalmereTriggerBoxInstanceObjectProperty)},
      {9, typeid(K::TalmereCollisionBoxBaseObject), &typeid(K::TalmereCollisionBoxInstanceObjectProperty)},
      {10, typeid(K::TalmereOcclusionBaseObject), &typeid(K::TalmereOcclusionInstanceObjectProperty)},
      {11, typeid(K::TalmereAttributeBaseObject), &typeid(K::TalmereAttributeInstanceObjectProperty)},
      {13, typeid(K::TalmereScreenEnvBaseObject), &typeid(K::TalmereScreenEnvInstanceObjectProperty)},
      {14, typeid(K::TalmereCharacterBaseObject), &typeid(K::TalmereCharacterInstanceObjectProperty)},
      {15, typeid(K::TalmereVfxBaseObject), &typeid(K::TalmereVfxInstanceObjectProperty)},
      {16, typeid(K::TalmereNullBaseObject), nullptr},
      {17, typeid(K::TalmereCameraBaseObject), nullptr},
      {18, typeid(K::TalmereUnitTreeBaseObject), nullptr},
      {19, typeid(K::TalmereWindBaseObject), nullptr},
      {20, typeid(K::TalmereCubeMapBaseObject), nullptr},
  };
  for (const KindCase& kind : cases) {
    SCOPED_TRACE(kind.type);
    EL::ILayoutBaseObjectCreator* creator = factory->FindCreatorByKind(kind.type);
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->GetType(), static_cast<std::uint32_t>(kind.type));
    EL::ILayoutBaseObject* object = factory->CreateBaseObject(kind.type);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(typeid(*object), kind.object);
    EXPECT_EQ(object->GetType(), static_cast<std::uint32_t>(kind.type));
    factory->DestroyBaseObject(object);
    EL::ILayoutInstanceObjectProperty* property = factory->CreateInstanceObjectProperty(kind.type);
    if (kind.property == nullptr) {
      EXPECT_EQ(property, nullptr);
    } else {
      ASSERT_NE(property, nullptr);
      EXPECT_EQ(typeid(*property), *kind.property);
      factory->DestroyInstanceObjectProperty(property);
    }
    creator->DestroyBaseObject(nullptr);
    creator->DestroyInstanceObjectProperty(nullptr);
  }
  EXPECT_EQ(factory->FindCreatorByKind(12), nullptr);
  EXPECT_EQ(K::CreateApplicationCreator(12), nullptr);
  // The parts of a layout are the application's classes too.
  EL::ILayoutUnitInfo* unit = factory->CreateUnitInfo();
  EXPECT_NE(dynamic_cast<K::TalmereLayoutUnitInfo*>(unit), nullptr);
  factory->DestroyUnitInfo(unit);
  EL::ILayoutInstanceSharedFolder* folder = factory->CreateSharedFolder();
  EXPECT_NE(dynamic_cast<K::TalmereLayoutInstanceSharedFolder*>(folder), nullptr);
  factory->DestroySharedFolder(folder);
  EL::ILayoutBaseObjectManager* manager = factory->CreateBaseObjectManager();
  EXPECT_NE(dynamic_cast<K::TalmereLayoutBaseObjectManager*>(manager), nullptr);
  factory->DestroyBaseObjectManager(manager);
  EL::ILayoutInstanceObject* instance = factory->CreateInstanceObject(nullptr);
  EXPECT_NE(dynamic_cast<K::TalmereLayoutInstanceObject*>(instance), nullptr);
  factory->DestroyInstanceObject(instance);
  EXPECT_TRUE(dynamic_cast<EL::LayoutObjectFactory*>(factory)->AllCountsZero());
}

// A written image with a camera and a null object placed, without the file
// header (as it follows a map layout file's resource list).
std::vector<std::uint8_t> CameraAndNullImage() {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  const LayoutFiles::RecordRef camera = writer.AddBaseObject(17, "cam");
  const LayoutFiles::RecordRef marker = writer.AddBaseObject(16, "null");
  for (const auto& [name, base] : {std::pair{"cam_1", camera}, std::pair{"null_1", marker}}) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = base;
    writer.AddInstance(instance);
  }
  const LayoutFiles::Bytes file = writer.Write();
  return {file.begin() + LayoutFiles::kFileHeaderSize, file.end()};
}

TEST_F(ApplicationLayoutTest, AWrittenImageSetsUpWithApplicationBaseObjects) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  const std::vector<std::uint8_t> image = CameraAndNullImage();
  K::LibraryLayoutContent content;
  L::LayoutSetup setup;
  ASSERT_TRUE(content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
  EL::LayoutManager* layout = content.GetLayout();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->GetBaseObjectCount(), 2);
  EL::ILayoutBaseObject* made = layout->FindBaseObjectOfKindByName(17, "cam");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(typeid(*made), typeid(K::TalmereCameraBaseObject));
  EXPECT_EQ(made->GetType(), 17u);
  content.Clear();
  EXPECT_EQ(content.GetLayout(), nullptr);

  // A damaged image is refused and nothing is kept.
  const std::vector<std::uint8_t> damaged(image.begin(), image.begin() + 8);
  EXPECT_FALSE(content.Setup(damaged.data(), static_cast<std::uint32_t>(damaged.size()), setup));
  EXPECT_EQ(content.GetLayout(), nullptr);
}

// The map world's material side: the names material clips register are the
// world's material references in name order (a name goes with its last
// reference); every set-up library content of the world has a material
// manager (none before its set-up), kept across a Clear, which the material
// world lists in layout order.
TEST_F(ApplicationLayoutTest, TheMaterialWorldListsTheClipsNamesAndTheLayoutsManagers) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  auto* engineWorld = dynamic_cast<K::TalmereEngineLayoutWorld*>(API::GetLayoutWorld());
  ASSERT_NE(engineWorld, nullptr);
  L::TalmereLayoutWorld& world = engineWorld->GetMapWorld();
  K::MapMaterialWorld& materials = engineWorld->GetMaterialWorld();
  Application::Scene::Actor::Map::Test::FakeActor actor;
  world.SetActorView(&actor);
  L::TalmereLayoutManager* field = world.CreateLayout(0x03C10000u, 8192);
  ASSERT_NE(world.CreateLayout(0x03C10001u, 8193), nullptr);
  ASSERT_NE(field, nullptr);
  auto* content = dynamic_cast<K::LibraryLayoutContent*>(field->FindContent());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetMaterialManager(), nullptr) << "not set up yet";
  EXPECT_EQ(materials.GetMaterialManagerCount(), 0u);
  const std::vector<std::uint8_t> image = CameraAndNullImage();
  L::LayoutSetup setup;
  ASSERT_TRUE(content->Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
  MapModel::TalmereMaterialManager* manager = content->GetMaterialManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(materials.GetMaterialManagerCount(), 1u);
  EXPECT_EQ(materials.GetMaterialManager(0), manager);
  EXPECT_EQ(materials.GetMaterialManager(1), nullptr);
  EXPECT_EQ(materials.GetSkyMaterialManager(), nullptr);
  EXPECT_EQ(materials.GetTimeOfDayFraction(), 0.0f) << "no map, no weather clock";

  struct Step {
    const char* name;
    bool add;
    const char* material;
    std::int32_t target;
    std::vector<std::string> names;
  };
  const Step steps[] = {
      {"water for kind 1", true, "water", 1, {"water"}},
      {"glass for kind 0", true, "glass", 0, {"glass", "water"}},
      {"water for kind 0 too", true, "water", 0, {"glass", "water"}},
      {"water's kind 1 goes", false, "water", 1, {"glass", "water"}},
      {"water's last goes", false, "water", 0, {"glass"}},
      {"an unknown name changes nothing", false, "stone", 0, {"glass"}},
      {"glass goes", false, "glass", 0, {}},
  };
  for (const Step& step : steps) {
    if (step.add)
      materials.RegisterMaterialClip(step.material, step.target);
    else
      materials.UnregisterMaterialClip(step.material, step.target);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < materials.GetParameterNameCount(); ++i)
      names.push_back(materials.GetParameterName(i));
    EXPECT_EQ(names, step.names) << step.name;
    EXPECT_EQ(materials.GetParameterName(materials.GetParameterNameCount()), "") << step.name;
  }
  content->UpdateMaterialClips();
  content->Clear();
  EXPECT_EQ(content->GetMaterialManager(), manager) << "kept for the drawables that still unregister";
  world.DestroyAllLayouts();
  world.SetActorView(nullptr);
}

// The layout's draw distance is its settings record's far distance; a record
// that gives none keeps the initial 128.
TEST_F(ApplicationLayoutTest, TheSettingsRecordsFarDistanceIsTheLayoutsDrawDistance) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  struct Case {
    const char* name;
    float written;
    bool given;
    float expected;
  };
  const Case cases[] = {{"the meadow's diagonal", 363.0f, true, 363.0f},
                        {"shorter than the initial", 40.5f, true, 40.5f},
                        {"none given", 0.0f, false, 128.0f},
                        {"negative", -5.0f, false, 128.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutFiles::LayoutWriter writer;
    LayoutFiles::Settings settings;
    settings.value = c.written;
    writer.AddSettings(settings);
    const LayoutFiles::Bytes file = writer.Write();
    const std::vector<std::uint8_t> image(file.begin() + LayoutFiles::kFileHeaderSize, file.end());
    K::LibraryLayoutContent content;
    L::LayoutSetup setup;
    ASSERT_TRUE(content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
    EXPECT_EQ(setup.hasSettings, c.given);
    EXPECT_EQ(setup.farDistance, c.expected);
    content.Clear();
  }
}

// A layout with a record of every kind, each placed for the whole life: set
// up and torn down through the application creators without the managers
// the kinds use (each kind builds as without its manager).
TEST_F(ApplicationLayoutTest, AnImageWithEveryKindSetsUpAndGoes) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  const std::vector<Tools::LayoutData::KindSample> samples = Tools::LayoutData::AddEveryKind(writer, 8.0f);
  const LayoutFiles::Bytes file = writer.Write();
  const std::vector<std::uint8_t> image(file.begin() + LayoutFiles::kFileHeaderSize, file.end());
  K::LibraryLayoutContent content;
  L::LayoutSetup setup;
  ASSERT_TRUE(content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
  EL::LayoutManager* layout = content.GetLayout();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->GetBaseObjectCount(), static_cast<std::int32_t>(samples.size()));
  for (const Tools::LayoutData::KindSample& sample : samples) {
    SCOPED_TRACE(sample.kind);
    EXPECT_EQ(layout->GetBaseObjectCountOfKind(sample.kind), 1);
  }
  content.Clear();
  EXPECT_EQ(content.GetLayout(), nullptr);
}

TEST_F(ApplicationLayoutTest, InCutModeTheMapActorsDisabledKindsAreNotCreated) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  const std::vector<std::uint8_t> image = CameraAndNullImage();
  Application::Scene::Actor::TalmereActorContainer container;
  MapScene::MapSceneServices services;
  services.findWorld = &K::GetApplicationMapWorld;
  MapScene::RegisterMapLayoutActorCreator(container.GetFactory(), services);
  auto* actor = dynamic_cast<MapScene::MapLayoutSceneActor*>(container.CreateActorWithId(
      Application::Scene::Actor::TalmereActorFactory::kMapLayout, 0xC3000001u, "map"));
  ASSERT_NE(actor, nullptr);
  M::MapLayoutActor& map = actor->GetMap();
  ASSERT_TRUE(map.GetDisableObjects()->DisableKind(17));

  struct Case {
    const char* name;
    Application::Scene::Interfaces::MapLoadMode mode;
    bool cameraMade;
  };
  const Case cases[] = {{"region mode", Application::Scene::Interfaces::MapLoadMode::kRegion, true},
                        {"cut mode", Application::Scene::Interfaces::MapLoadMode::kCut, false},
                        {"back in region mode", Application::Scene::Interfaces::MapLoadMode::kRegion, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map.SetLoadMode(c.mode, 0);
    K::LibraryLayoutContent content;
    L::LayoutSetup setup;
    // An instance whose base object is not made is left out; the layout
    // still sets up.
    ASSERT_TRUE(content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
    EXPECT_EQ(content.GetLayout()->FindBaseObjectOfKindByName(17, "cam") != nullptr, c.cameraMade);
    EXPECT_NE(content.GetLayout()->FindBaseObjectOfKindByName(16, "null"), nullptr);
  }
  actor->Release();
  container.FlushReleasedActors();
}

TEST_F(ApplicationLayoutTest, AFailedWindApplicationIsNotTakenAsApplied) {
  ASSERT_TRUE(created_);
  K::TalmereWindBaseObject wind;
  // Without a draw-environment object the engine's application fails, and
  // the next attempt still reaches it.
  EXPECT_FALSE(wind.ApplyWind(EL::WindParameters{}));
  EXPECT_FALSE(wind.ApplyWind(EL::WindParameters{}));
}

// A base object of a library kind that counts what the instance objects ask
// of it instead of building.
template <class Kind>
class CountingBaseObject : public Kind {
 public:
  void OnInstanceBound(EL::ILayoutInstanceObject*, const YORB::Ulka::Engine::Math::Matrix*) override {
    ++bound;
  }
  bool BuildInstance(EL::ILayoutInstanceObject*, const YORB::Ulka::Engine::Math::Matrix*) override {
    ++builds;
    return true;
  }
  int bound = 0;
  int builds = 0;
};

// The application instance object over a map that the test describes; the
// models' draw-environment rebinding is recorded.
class MapInstance : public K::TalmereLayoutInstanceObject {
 public:
  K::InstanceMapState map;
  std::vector<bool> rebinds;  // the reset value of each

 protected:
  K::InstanceMapState ReadMap() const override { return map; }
  void ApplyModelDrawEnvironment(EL::ILayoutInstanceObject&, bool reset) override {
    rebinds.push_back(reset);
  }
};

K::InstanceMapState StreamingMap() {
  K::InstanceMapState map;
  map.inMap = true;
  map.layoutKind = 8192;
  map.streaming = true;
  map.distance.layoutKind = 8192;
  map.distance.blockCount = 4;
  map.distance.farDistance = 128.0f;
  map.distance.nearLoadDistance = 64.0f;
  return map;
}

YORB::Ulka::Engine::Math::Matrix At(float x) {
  YORB::Ulka::Engine::Math::Matrix m = EL::IdentityMatrix();
  m.m[3][0] = x;
  return m;
}

// Set-up builds an instance outside blocks at once and leaves one in a block
// to the block's instantiation, which skips what the distance rules hide;
// the visibility turn attaches and detaches distance-managed instances as
// the camera moves. Undivided layout: collision boxes 64 + 10 away, parts
// (no near value: the layout's 128) 128 + 10.
TEST_F(ApplicationLayoutTest, InstanceObjectsBuildInTheirBlockAndFollowTheDistanceRules) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  EL::LayoutBlock block;
  struct Case {
    const char* what;
    std::uint32_t kind;
    float x;
    bool inBlock;
    bool streaming;
    bool managed;
    int boundAtSetup;
    int boundAtInstantiate;
    bool attached;
  };
  const Case cases[] = {
      {"box in range", 9, 50.0f, true, true, true, 0, 1, true},
      {"box out of range", 9, 80.0f, true, true, true, 0, 0, false},
      {"resident box", 9, 80.0f, false, true, true, 1, 0, true},
      {"box of a layout that does not stream", 9, 500.0f, true, false, false, 0, 1, true},
      {"parts in range", 2, 130.0f, true, true, true, 0, 1, true},
      {"parts out of range", 2, 140.0f, true, true, true, 0, 0, false},
      {"chip of an undivided layout", 1, 500.0f, true, true, false, 0, 1, true},
      {"attribute out of range", 11, 80.0f, true, true, true, 0, 0, false},
      {"sound out of range", 6, 80.0f, true, true, true, 0, 0, false},
      {"light", 4, 500.0f, true, true, false, 0, 1, true},
  };
  CountingBaseObject<EL::CollisionBoxBaseObject> box;
  CountingBaseObject<EL::BGPartsModelBaseObject> parts;
  CountingBaseObject<EL::BGChipModelBaseObject> chip;
  CountingBaseObject<EL::AttributeBaseObject> attribute;
  CountingBaseObject<EL::SEBaseObject> sound;
  CountingBaseObject<EL::LightBaseObject> light;
  auto countsOf = [&](std::uint32_t kind) -> std::pair<EL::ILayoutBaseObject*, const int*> {
    switch (kind) {
      case 9:
        return {&box, &box.bound};
      case 2:
        return {&parts, &parts.bound};
      case 1:
        return {&chip, &chip.bound};
      case 11:
        return {&attribute, &attribute.bound};
      case 6:
        return {&sound, &sound.bound};
      default:
        return {&light, &light.bound};
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [base, bound] = countsOf(c.kind);
    const int before = *bound;
    MapInstance instance;
    instance.map = StreamingMap();
    instance.map.streaming = c.streaming;
    const YORB::Ulka::Engine::Math::Matrix place = At(c.x);
    EL::LayoutInstanceSetupInfo info;
    info.baseObject = base;
    info.parentTransform = &place;
    info.block = c.inBlock ? &block : nullptr;
    ASSERT_TRUE(instance.Setup(info));
    EXPECT_EQ(instance.IsDistanceManaged(), c.managed);
    EXPECT_EQ(*bound - before, c.boundAtSetup);
    EXPECT_EQ(instance.IsInstantiated(), !c.inBlock);
    EXPECT_FLOAT_EQ(instance.GetWorldPosition().x, c.x);
    EXPECT_EQ(instance.Instantiate(&block, place), c.inBlock);
    EXPECT_EQ(*bound - before, c.boundAtSetup + c.boundAtInstantiate);
    EXPECT_FALSE(instance.Instantiate(&block, place)) << "built once";
    EXPECT_EQ(instance.IsPropertyAttached(), c.attached);
    EXPECT_EQ(instance.IsHidden(), !c.attached);
    EXPECT_FALSE(instance.JoinsShareGroup()) << "no share name";
    if (c.kind == 2) EXPECT_EQ(instance.ShouldHideShared(), !c.attached);

    // The camera comes next to it, then goes far away.
    instance.map.distance.camera = {c.x - 5.0f, 0.0f, 0.0f};
    instance.UpdateInstanceVisibility();
    EXPECT_TRUE(instance.IsPropertyAttached()) << "near";
    instance.map.distance.camera = {c.x - 1000.0f, 0.0f, 0.0f};
    instance.UpdateInstanceVisibility();
    // A resident instance is never too far.
    const bool follows = c.managed && c.inBlock;
    EXPECT_EQ(instance.IsPropertyAttached(), !follows) << "far";
    if (follows) {
      ASSERT_NE(instance.GetInstanceProperty(), nullptr);
      EXPECT_FALSE(instance.GetInstanceProperty()->IsVisible()) << "a detached property is hidden";
    }
    instance.Reset();
    EXPECT_FALSE(instance.IsInstantiated());
  }
}

// Weather and sky models follow the current area's choice of the weather's
// draw environment: rebound when the choice changes, not every frame; the
// models of other layouts never.
TEST_F(ApplicationLayoutTest, WeatherModelsFollowTheAreasDrawEnvironmentSwitch) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  CountingBaseObject<EL::BGChipModelBaseObject> chip;
  struct Step {
    bool areaSwitches;
    std::vector<bool> rebinds;  // after the step
  };
  struct Case {
    const char* what;
    std::int32_t layoutKind;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"weather layout", 0, {{false, {}}, {true, {false}}, {true, {false}}, {false, {false, true}}}},
      {"sky layout", 1, {{true, {false}}, {false, {false, true}}}},
      {"map layout", 8192, {{true, {}}, {false, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapInstance instance;
    instance.map = StreamingMap();
    instance.map.layoutKind = c.layoutKind;
    instance.map.hasWeather = true;
    EL::LayoutInstanceSetupInfo info;
    info.baseObject = &chip;
    ASSERT_TRUE(instance.Setup(info));
    for (const Step& step : c.steps) {
      instance.map.areaSwitchesDrawEnvironment = step.areaSwitches;
      instance.UpdateModelDrawEnvironment();
      EXPECT_EQ(instance.rebinds, step.rebinds);
    }
  }
}

// A grid layout as the sample maps write it: two blocks, BG models placed in
// them. Each grid block is a folder of the map layout at its coordinate; a
// folder's contents are its instances and their base objects, a background
// model asking for the block package named after its model; the drawing side
// hears of a block when its last instance is built and when it goes.
TEST_F(ApplicationLayoutTest, GridBlocksAreFoldersWhoseModelsAskForTheirPackages) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.origin = {-64.0f, 0.0f, -32.0f};
  settings.blockSize = {64.0f, 64.0f, 64.0f};
  settings.blockCount = {2, 1, 1};
  writer.AddSettings(settings);
  Tools::LayoutData::ModelDescription tree;
  tree.model = "tree_a";
  const LayoutFiles::RecordRef treeBase = Tools::LayoutData::AddBgModel(writer, 2, "tree_a", tree);
  Tools::LayoutData::ModelDescription ground;
  ground.model = "ground_0";
  const LayoutFiles::RecordRef groundBase = Tools::LayoutData::AddBgModel(writer, 1, "ground_0", ground);
  auto place = [&](const char* name, LayoutFiles::RecordRef base, float x) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = base;
    instance.translation = {x, 0.0f, 0.0f};
    return writer.AddInstance(instance);
  };
  const LayoutFiles::RecordRef west[] = {place("ground_0_0000", groundBase, -32.0f),
                                         place("tree_a_0000", treeBase, -40.0f),
                                         place("tree_a_0001", treeBase, -20.0f)};
  const LayoutFiles::RecordRef east[] = {place("tree_a_0002", treeBase, 20.0f)};
  writer.AddDivideMap("b00_00", 0, 0, 0, {west[0], west[1], west[2]});
  writer.AddDivideMap("b01_00", 1, 0, 0, {east[0]});
  const LayoutFiles::Bytes file = writer.Write();
  const std::vector<std::uint8_t> image(file.begin() + LayoutFiles::kFileHeaderSize, file.end());

  std::vector<std::string> heard;
  K::LibraryBlockHooks hooks;
  hooks.built = [&](const EL::ILayoutBlock* block) {
    heard.push_back("built " + std::to_string(block->GetCoordinate()->x));
  };
  hooks.gone = [&](const EL::ILayoutBlock*) { heard.push_back("gone"); };
  K::LibraryLayoutContent content(0x03C10001, hooks);
  L::LayoutSetup setup;
  ASSERT_TRUE(content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
  EXPECT_FALSE(setup.divided);
  EXPECT_EQ(setup.engineBlockCount, 0) << "loaded whole";
  ASSERT_EQ(setup.folders.size(), 2u);
  EXPECT_EQ(setup.folders[0].name, "b00_00");
  EXPECT_EQ(setup.folders[1].name, "b01_00");
  EXPECT_EQ(setup.folders[1].x, 1);
  EXPECT_FLOAT_EQ(setup.folders[1].boxMin.x, 0.0f);
  EXPECT_FLOAT_EQ(setup.folders[1].boxMax.x, 64.0f);

  struct Case {
    std::size_t folder;
    std::vector<std::string> instances;
  };
  const Case cases[] = {{0, {"ground_0_0000", "tree_a_0000", "tree_a_0001"}}, {1, {"tree_a_0002"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(setup.folders[c.folder].name);
    std::vector<L::IMapBaseObject*> bases;
    std::vector<L::IMapInstance*> instances;
    content.BlockContents(setup.folders[c.folder], bases, instances);
    std::vector<std::string> ids;
    for (L::IMapInstance* instance : instances) ids.push_back(instance->GetId());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.instances);
    for (L::IMapBaseObject* base : bases) {
      ASSERT_EQ(base->GetResourceCount(), 1);
      EXPECT_STREQ(base->GetResourceId(0), base->GetKind() == 1 ? "ground_0" : "tree_a");
      EXPECT_EQ(base->GetResourceType(0), R::kTypeReferenceTable);
      EXPECT_FALSE(base->AreResourcesReady()) << "no package bound yet";
    }
    // Built without a package: the instances make no drawable, and are built once.
    for (L::IMapInstance* instance : instances) (void)instance->BuildInstance({});
    for (L::IMapInstance* instance : instances) EXPECT_FALSE(instance->BuildInstance({}));
    // The map block's last step: the drawing side learns the block is built.
    content.SetUpShareGroups(setup.folders[c.folder]);
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"built 0", "built 1"}));

  // Asked again, a block is built anew: the old one goes first.
  std::vector<L::IMapBaseObject*> bases;
  std::vector<L::IMapInstance*> instances;
  content.BlockContents(setup.folders[1], bases, instances);
  EXPECT_EQ(instances.size(), 1u);
  EXPECT_EQ(heard.back(), "gone");
  heard.clear();
  content.Clear();
  EXPECT_EQ(heard, (std::vector<std::string>{"gone", "gone"}));
  EXPECT_EQ(content.GetLayout(), nullptr);
}

// Sound banks in the test's resource graph: a plain node of the bank's type
// and name (the sound system's own node needs a running sound system).
class BankNodeFactory final
    : public YORB::Ulka::Engine::Dw::SceneGraph::Resource::ReferencedResourceNodeFactory {
 public:
  using Node = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
  bool Create(Node** out, std::uint32_t type, const char* name, const void*, std::uint32_t,
              YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceAllocationContext* context) override {
    *out = MakeNode<Node>(context, "Test.BankNode", name);
    if (*out != nullptr) (*out)->SetType(type);
    return *out != nullptr;
  }
  std::uint32_t GetNodeSize() const override { return sizeof(Node); }
};

// The block's bind info over one built node.
class OneNodeBindInfo final : public L::IMapBindInfo {
 public:
  explicit OneNodeBindInfo(R::IMapResourceNode* node) : node_(node) {}
  std::int32_t IsReady() const override { return 1; }
  bool IsReloadRequested() const override { return false; }
  R::IMapResourceNode* GetResourceNode(std::int32_t index) const override {
    return index == 0 ? node_ : nullptr;
  }

 private:
  R::IMapResourceNode* node_;
};

// Writes a layout of one 64 m grid block "b00_00" holding one instance named
// `name` of the base object `addBase` adds to the writer, and sets it up in
// `content`, which reads the returned image (the caller keeps it); `bases`
// gets the block's base objects (none when the layout did not set up).
template <class AddBase>
std::vector<std::uint8_t> SetUpOneInstanceBlock(const char* name, AddBase addBase,
                                                K::LibraryLayoutContent& content,
                                                std::vector<L::IMapBaseObject*>& bases) {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.blockSize = {64.0f, 64.0f, 64.0f};
  settings.blockCount = {1, 1, 1};
  writer.AddSettings(settings);
  LayoutFiles::Instance instance;
  instance.name = name;
  instance.base = addBase(writer);
  writer.AddDivideMap("b00_00", 0, 0, 0, {writer.AddInstance(instance)});
  const LayoutFiles::Bytes file = writer.Write();
  std::vector<std::uint8_t> image(file.begin() + LayoutFiles::kFileHeaderSize, file.end());
  bases.clear();
  L::LayoutSetup setup;
  if (!content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup) ||
      setup.folders.size() != 1)
    return image;
  std::vector<L::IMapInstance*> instances;
  content.BlockContents(setup.folders[0], bases, instances);
  return image;
}

// A sound emitter in a grid block asks for the bank its record names, as a
// sound bank ("fcss"); the map's memory graph builds the bank's bytes into
// the engine's node of that type, and resolving the emitter hands it that
// node, so its sounds play from their own bank. Before, the view asked for
// nothing and the graph made engine nodes for "brt" packages only.
TEST_F(ApplicationLayoutTest, ASoundEmittersBankIsBuiltAndBoundFromItsBlock) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  Res::ResourceFactory::RegisterNodeFactory(R::kTypeSoundBank, new BankNodeFactory());
  Tools::LayoutData::SoundEmitterDescription wind;
  wind.bank = "amb_wind";
  wind.soundType = 1;
  wind.parameters.assign(80, 0);
  K::LibraryLayoutContent content(0x03C10001, {});
  std::vector<L::IMapBaseObject*> bases;
  const std::vector<std::uint8_t> image = SetUpOneInstanceBlock(
      "wind",
      [&wind](LayoutFiles::LayoutWriter& writer) {
        return Tools::LayoutData::AddSoundEmitterObject(writer, "wind_def", wind);
      },
      content, bases);
  ASSERT_EQ(bases.size(), 1u);
  L::IMapBaseObject& emitter = *bases[0];
  ASSERT_EQ(emitter.GetResourceCount(), 1);
  EXPECT_STREQ(emitter.GetResourceId(0), "amb_wind");
  EXPECT_EQ(emitter.GetResourceType(0), R::kTypeSoundBank);
  EXPECT_FALSE(emitter.AreResourcesReady());

  // The bank file as the block loads it: a "KVDB" container tagged "SSCF".
  const std::vector<std::uint8_t> bank = {'K', 'V', 'D', 'B', 'S', 'S', 'C', 'F', 0, 0, 0, 0, 0, 0, 0, 0};
  YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph packages;
  K::MapMemoryGraph graph(&packages);
  R::IMapResourceNode* node = graph.BuildFromMemory(R::MapRoot::kBgSound, "amb_wind", R::kTypeSoundBank,
                                                    bank.data(), static_cast<std::uint32_t>(bank.size()));
  ASSERT_NE(node, nullptr);
  K::MapMemoryGraph::EngineNode* built =
      K::MapMemoryGraph::PackageResource(node, R::kTypeSoundBank, "amb_wind");
  ASSERT_NE(built, nullptr) << "the bank became no engine node";
  EXPECT_EQ(built->GetType(), R::kTypeSoundBank);
  EXPECT_EQ(K::MapMemoryGraph::PackageResource(node, R::kTypeSoundBank, "amb_crowd"), nullptr);

  emitter.ResolveResources(OneNodeBindInfo(node), false);
  EXPECT_TRUE(emitter.AreResourcesReady());
  auto* view = dynamic_cast<K::LibraryBaseObjectView*>(&emitter);
  ASSERT_NE(view, nullptr);
  const auto* library = dynamic_cast<const EL::SEBaseObject*>(&view->GetObject());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->GetSoundResource(), built);

  emitter.ReleaseResources();
  content.Clear();
  graph.PurgeAll();
  Res::ResourceFactory::RegisterNodeFactory(R::kTypeSoundBank, nullptr);
}

// An attribute object in a grid block asks for the physics data its record
// names ("bhp"); the map's memory graph builds the file's bytes into the
// engine's physics node, and resolving the object hands it that node, from
// which the program's world builds its body. Before, the graph made no
// engine node for physics data, so the object never had its shape.
TEST_F(ApplicationLayoutTest, AnAttributeObjectsPhysicsDataIsBuiltAndBoundFromItsBlock) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  K::LibraryLayoutContent content(0x03C10001, {});
  std::vector<L::IMapBaseObject*> bases;
  const std::vector<std::uint8_t> image = SetUpOneInstanceBlock(
      "ground",
      [](LayoutFiles::LayoutWriter& writer) {
        return Tools::LayoutData::AddAttributeObject(writer, "ground_def", "m0_gnd_0_0", 1);
      },
      content, bases);
  ASSERT_EQ(bases.size(), 1u);
  L::IMapBaseObject& ground = *bases[0];
  ASSERT_EQ(ground.GetResourceCount(), 1);
  EXPECT_STREQ(ground.GetResourceId(0), "m0_gnd_0_0");
  EXPECT_EQ(ground.GetResourceType(0), R::kTypePhysics);

  // The physics data file as the block loads it (its bytes are not read here).
  const std::vector<std::uint8_t> data = {'p', 'h', 'y', 's', 1, 2, 3, 4, 5, 6, 7, 8};
  YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph packages;
  K::MapMemoryGraph graph(&packages);
  R::IMapResourceNode* node = graph.BuildFromMemory(R::MapRoot::kBgPhysics, "m0_gnd_0_0", R::kTypePhysics,
                                                    data.data(), static_cast<std::uint32_t>(data.size()));
  ASSERT_NE(node, nullptr);
  K::MapMemoryGraph::EngineNode* built =
      K::MapMemoryGraph::PackageResource(node, R::kTypePhysics, "m0_gnd_0_0");
  ASSERT_NE(built, nullptr) << "the physics data became no engine node";
  const auto* physics =
      dynamic_cast<const YORB::Ulka::Engine::Fw::SceneObject::Controllers::PhysicsResourceNode*>(built);
  ASSERT_NE(physics, nullptr);
  ASSERT_EQ(physics->GetSize(), data.size());
  EXPECT_EQ(std::memcmp(physics->GetData(), data.data(), data.size()), 0)
      << "the node holds the file's bytes";
  EXPECT_EQ(K::MapMemoryGraph::PackageResource(node, R::kTypePhysics, "m0_gnd_0_1"), nullptr);

  ground.ResolveResources(OneNodeBindInfo(node), false);
  EXPECT_TRUE(ground.AreResourcesReady());
  auto* view = dynamic_cast<K::LibraryBaseObjectView*>(&ground);
  ASSERT_NE(view, nullptr);
  const auto* library = dynamic_cast<const EL::AttributeBaseObject*>(&view->GetObject());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->GetPhysicsResource(), built);

  ground.ReleaseResources();
  content.Clear();
  graph.PurgeAll();
}

// A package node held by a second holder (a block of a layout still loaded
// found it and took its reference) while its builder lets go and the roots
// are purged: the graph releases no reference it did not take, so the node
// and its package stay until the second holder lets go. Before, the purge
// released the second holder's reference and freed the node under it.
TEST_F(ApplicationLayoutTest, APurgeLeavesANodeItsHoldersStillCount) {
  namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  Res::ResourceFactory::RegisterNodeFactory(R::kTypeSoundBank, new BankNodeFactory());
  const std::vector<std::uint8_t> bank = {'K', 'V', 'D', 'B', 'S', 'S', 'C', 'F', 0, 0, 0, 0, 0, 0, 0, 0};
  struct PurgeCase {
    const char* name;
    bool everyRoot;
  };
  const PurgeCase cases[] = {{"the bank's root purged", false}, {"every root purged (map release)", true}};
  for (const PurgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    YORB::Ulka::Engine::Fw::SceneObject::ResourceSceneGraph packages;
    K::MapMemoryGraph graph(&packages);
    R::IMapResourceNode* node = graph.BuildFromMemory(R::MapRoot::kBgSound, "amb_wind", R::kTypeSoundBank,
                                                      bank.data(), static_cast<std::uint32_t>(bank.size()));
    ASSERT_NE(node, nullptr);
    R::IMapResourceNode* found = graph.FindChild(R::MapRoot::kBgSound, "amb_wind", R::kTypeSoundBank);
    ASSERT_EQ(found, node);
    found->AddRef();
    graph.ReleaseNode(node);  // the builder's node manager goes
    ASSERT_EQ(found->GetRefCount(), 1u);

    if (c.everyRoot) {
      graph.PurgeAll();
    } else {
      graph.PurgeRoot(R::MapRoot::kBgSound);
      EXPECT_NE(K::MapMemoryGraph::PackageResource(found, R::kTypeSoundBank, "amb_wind"), nullptr)
          << "the purge took the package of a node still held";
    }
    ASSERT_EQ(graph.CountNodes(R::MapRoot::kBgSound), 1u) << "the purge dropped a node still held";
    EXPECT_EQ(found->GetRefCount(), 1u);
    EXPECT_EQ(graph.FindChild(R::MapRoot::kBgSound, "amb_wind", R::kTypeSoundBank), found);

    graph.ReleaseNode(found);  // the second holder goes: the node with it
    EXPECT_EQ(graph.CountNodes(R::MapRoot::kBgSound), 0u);
    graph.PurgeAll();
  }
  Res::ResourceFactory::RegisterNodeFactory(R::kTypeSoundBank, nullptr);
}

// A unit tree placed in a grid block: the block hands out the tree's
// instance, whose view brings the members of every unit (parent units first)
// with the tree as their owner and their member id as their position; the
// views answer the map's controls through the library instances.
TEST_F(ApplicationLayoutTest, UnitTreeMembersOfABlockKnowTheirOwnerAndAnswerTheControls) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.blockSize = {64.0f, 64.0f, 64.0f};
  settings.blockCount = {1, 1, 1};
  writer.AddSettings(settings);
  const LayoutFiles::RecordRef crate = writer.AddBaseObject(1, "crate");
  const LayoutFiles::RecordRef lamp = writer.AddLight("lamp", 0);
  Tools::LayoutData::UnitDescription root;
  root.unitId = 1;
  Tools::LayoutData::UnitMemberDescription door;
  door.id = "door";
  door.definitionRecord = crate.index;
  door.memberId = 7;
  root.members.push_back(door);
  Tools::LayoutData::UnitDescription room;
  room.unitId = 2;
  Tools::LayoutData::UnitMemberDescription bulb;
  bulb.id = "bulb";
  bulb.definitionRecord = lamp.index;
  bulb.memberId = 8;
  room.members.push_back(bulb);
  root.children.push_back(room);
  LayoutFiles::Instance house;
  house.name = "house";
  house.base = writer.AddUnitTree("house_tree", root);
  house.translation = {10.0f, 0.0f, 10.0f};
  house.members = {{0, 0x05, 0, 7}, {0, 0x05, 0, 8}};
  const LayoutFiles::RecordRef placed = writer.AddInstance(house);
  writer.AddDivideMap("b00_00", 0, 0, 0, {placed});
  const LayoutFiles::Bytes file = writer.Write();
  const std::vector<std::uint8_t> image(file.begin() + LayoutFiles::kFileHeaderSize, file.end());

  K::LibraryLayoutContent content(0x03C10002, {});
  L::LayoutSetup setup;
  ASSERT_TRUE(content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
  ASSERT_EQ(setup.folders.size(), 1u);
  std::vector<L::IMapBaseObject*> bases;
  std::vector<L::IMapInstance*> instances;
  content.BlockContents(setup.folders[0], bases, instances);
  ASSERT_EQ(instances.size(), 1u) << "the members come with their tree";
  L::IMapInstance* tree = instances[0];
  EXPECT_STREQ(tree->GetId(), "house");
  EXPECT_EQ(tree->GetUnitOwner(), nullptr);

  std::vector<L::IMapInstance*> members;
  tree->CollectUnitMembers(members);
  struct Member {
    const char* id;
    std::int32_t position;
  };
  const Member expected[] = {{"door", 7}, {"bulb", 8}};
  ASSERT_EQ(members.size(), std::size(expected));
  // Set-up left the members of a block's tree unbuilt; the tree's
  // instantiation (the map block's step 5) builds every unit's members once.
  auto applicationOf = [](L::IMapInstance* instance) {
    auto* view = dynamic_cast<K::LibraryInstanceView*>(instance);
    return view != nullptr ? dynamic_cast<K::TalmereLayoutInstanceObject*>(&view->GetInstance()) : nullptr;
  };
  ASSERT_NE(applicationOf(tree), nullptr);
  for (L::IMapInstance* member : members) {
    ASSERT_NE(applicationOf(member), nullptr);
    EXPECT_FALSE(applicationOf(member)->IsInstantiated()) << member->GetId();
  }
  EXPECT_TRUE(tree->BuildInstance({}));
  EXPECT_FALSE(tree->BuildInstance({}));
  EXPECT_TRUE(applicationOf(tree)->IsInstantiated());
  for (L::IMapInstance* member : members)
    EXPECT_TRUE(applicationOf(member)->IsInstantiated()) << member->GetId();
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_STREQ(members[i]->GetId(), expected[i].id);
    EXPECT_EQ(members[i]->GetUnitOwner(), tree) << expected[i].id;
    EXPECT_EQ(members[i]->GetUnitPosition(), expected[i].position) << expected[i].id;
  }

  // The map's containers search them by owner and position.
  M::Instance::InstanceMapContainer container;
  container.AddBlockInstances(instances);
  std::vector<L::IMapInstance*> found;
  container.CollectByTypeAndUnitOwner(found, "house", M::Instance::InstanceSearches::kAnyType, 8);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_STREQ(found[0]->GetId(), "bulb");

  // Visibility reaches the library instance; a light has no scheduler.
  auto* view = dynamic_cast<K::LibraryInstanceView*>(members[1]);
  ASSERT_NE(view, nullptr);
  view->SetVisible(false);
  EXPECT_FALSE(view->GetInstance().IsVisible());
  view->SetVisible(true);
  EXPECT_TRUE(view->GetInstance().IsVisible());
  ASSERT_NE(view->GetProperty(), nullptr);
  EXPECT_EQ(view->GetProperty()->GetType(),
            static_cast<std::int32_t>(view->GetInstance().GetInstanceProperty()->GetType()));
  EXPECT_EQ(view->GetProperty()->GetSchedulerManipulator(), nullptr);
  EXPECT_FALSE(view->SetPartVisible("door", false)) << "only a model drawable has parts";
  content.Clear();
}

}  // namespace

namespace {

// Lights named by path: a light instance's id, or a unit tree's id and the
// member's path in it (each further "/" goes into the first child unit).
TEST_F(ApplicationLayoutTest, LightsNamedByPathAreFoundInInstancesAndUnitTrees) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.blockSize = {64.0f, 64.0f, 64.0f};
  settings.blockCount = {1, 1, 1};
  writer.AddSettings(settings);
  const LayoutFiles::RecordRef crate = writer.AddBaseObject(1, "crate");
  const LayoutFiles::RecordRef lamp = writer.AddLight("lamp", 0);
  auto member = [](const char* id, const LayoutFiles::RecordRef& definition, std::uint32_t memberId) {
    Tools::LayoutData::UnitMemberDescription m;
    m.id = id;
    m.definitionRecord = definition.index;
    m.memberId = memberId;
    return m;
  };
  Tools::LayoutData::UnitDescription root;
  root.unitId = 1;
  root.members = {member("door", crate, 7), member("porch", lamp, 9)};
  Tools::LayoutData::UnitDescription room;
  room.unitId = 2;
  room.members = {member("bulb", lamp, 8)};
  root.children.push_back(room);
  LayoutFiles::Instance house;
  house.name = "house";
  house.base = writer.AddUnitTree("house_tree", root);
  house.members = {{0, 0x05, 0, 7}, {0, 0x05, 0, 8}, {0, 0x05, 0, 9}};
  LayoutFiles::Instance street;
  street.name = "street_lamp";
  street.base = lamp;
  writer.AddDivideMap("b00_00", 0, 0, 0, {writer.AddInstance(house), writer.AddInstance(street)});
  const LayoutFiles::Bytes file = writer.Write();
  const std::vector<std::uint8_t> image(file.begin() + LayoutFiles::kFileHeaderSize, file.end());

  K::LibraryLayoutContent content(0x03C10003, {});
  L::LayoutSetup setup;
  ASSERT_TRUE(content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
  ASSERT_EQ(setup.folders.size(), 1u);
  std::vector<L::IMapBaseObject*> bases;
  std::vector<L::IMapInstance*> instances;
  content.BlockContents(setup.folders[0], bases, instances);
  for (L::IMapInstance* instance : instances) (void)instance->BuildInstance({});
  M::Instance::InstanceMapContainer layout;
  layout.AddBlockInstances(instances);

  auto lightOf = [&](const char* id) -> YORB::Ulka::Engine::Dw::Renderer::LightNode* {
    L::IMapInstance* found = layout.FindInstanceByName(id);
    auto* view = dynamic_cast<K::LibraryInstanceView*>(found);
    auto* light =
        view != nullptr
            ? dynamic_cast<EL::ILightInstanceObjectProperty*>(view->GetInstance().GetInstanceProperty())
            : nullptr;
    return light != nullptr ? light->GetLightNode() : nullptr;
  };
  ASSERT_NE(lightOf("street_lamp"), nullptr);
  ASSERT_NE(lightOf("porch"), nullptr);
  ASSERT_NE(lightOf("bulb"), nullptr);
  struct Case {
    const char* path;
    const char* light;  // the instance whose light is found; null: none
  };
  const Case cases[] = {
      {"street_lamp", "street_lamp"},
      {"house/porch", "porch"},
      {"house/room/bulb", "bulb"},
      {"house/any/bulb", "bulb"},
      {"house/bulb", nullptr},            // not in the tree's own unit
      {"house/door", nullptr},            // no light
      {"house/room/deep/bulb", nullptr},  // no further child units: "deep/bulb" is no id there
      {"nowhere/porch", nullptr},
      {"porch", "porch"},  // the layout's searches hold the trees' members
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(K::FindLightNode(&layout, c.path), c.light != nullptr ? lightOf(c.light) : nullptr);
  }
  EXPECT_EQ(K::FindLightNode(&layout, nullptr), nullptr);
  EXPECT_EQ(K::FindLightNode(nullptr, "street_lamp"), nullptr);
  content.Clear();
}

}  // namespace

namespace {

// An instance of the map's lists as the time-line search sees it.
class ListedInstance : public L::IMapInstance {
 public:
  ListedInstance(std::int32_t kind, std::string id, L::IMapInstance* owner)
      : base_(kind), id_(std::move(id)), owner_(owner) {}
  L::IMapBaseObject* GetBaseObject() const override { return const_cast<Base*>(&base_); }
  const char* GetId() const override { return id_.c_str(); }
  bool BuildInstance(const L::MapVector&) override { return false; }
  bool NeedsUpdate() const override { return false; }
  void Update(std::uint32_t) override {}
  void UpdateVisibility() override {}
  void Detach() override {}
  L::IMapInstance* GetUnitOwner() const override { return owner_; }

 private:
  class Base : public L::IMapBaseObject {
   public:
    explicit Base(std::int32_t kind) : kind_(kind) {}
    std::int32_t GetKind() const override { return kind_; }
    const char* GetName() const override { return ""; }
    std::int32_t GetResourceCount() const override { return 0; }
    const char* GetResourceId(std::int32_t) const override { return nullptr; }
    std::uint32_t GetResourceType(std::int32_t) const override { return 0; }
    bool AreResourcesReady() const override { return true; }
    void ResolveResources(const L::IMapBindInfo&, bool) override {}
    std::int32_t GetRefCount() const override { return 1; }
    void ReleaseResources() override {}

   private:
    std::int32_t kind_;
  };
  Base base_;
  std::string id_;
  L::IMapInstance* owner_;
};

// A background part records whether its unit tree has a time line among its
// block's instances: outside trees, or with no time line owned by the tree,
// it has none.
TEST_F(ApplicationLayoutTest, BackgroundPartsKnowWhetherTheirTreeHasATimeLine) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(K::InstallApplicationLayout(nullptr, 0, TestSources()));
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.blockSize = {64.0f, 64.0f, 64.0f};
  settings.blockCount = {1, 1, 1};
  writer.AddSettings(settings);
  const LayoutFiles::RecordRef pillar = writer.AddBaseObject(2, "pillar");
  Tools::LayoutData::UnitDescription root;
  root.unitId = 1;
  Tools::LayoutData::UnitMemberDescription column;
  column.id = "column";
  column.definitionRecord = pillar.index;
  column.memberId = 3;
  root.members.push_back(column);
  LayoutFiles::Instance hall;
  hall.name = "hall";
  hall.base = writer.AddUnitTree("hall_tree", root);
  hall.members = {{0, 0x05, 0, 3}};
  LayoutFiles::Instance alone;
  alone.name = "alone";
  alone.base = pillar;
  writer.AddDivideMap("b00_00", 0, 0, 0, {writer.AddInstance(hall), writer.AddInstance(alone)});
  const LayoutFiles::Bytes file = writer.Write();
  const std::vector<std::uint8_t> image(file.begin() + LayoutFiles::kFileHeaderSize, file.end());

  K::LibraryLayoutContent content(0x03C10004, {});
  L::LayoutSetup setup;
  ASSERT_TRUE(content.Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
  std::vector<L::IMapBaseObject*> bases;
  std::vector<L::IMapInstance*> instances;
  content.BlockContents(setup.folders[0], bases, instances);
  M::Instance::InstanceMapContainer lists;
  lists.AddBlockInstances(instances);
  auto libraryOf = [&](const char* id) -> EL::ILayoutInstanceObject* {
    auto* view = dynamic_cast<K::LibraryInstanceView*>(lists.FindInstanceByName(id));
    return view != nullptr ? &view->GetInstance() : nullptr;
  };
  EL::ILayoutInstanceObject* member = libraryOf("column");
  EL::ILayoutInstanceObject* single = libraryOf("alone");
  ASSERT_NE(member, nullptr);
  ASSERT_NE(single, nullptr);
  auto* property = dynamic_cast<K::TalmereBGPartsInstanceObjectProperty*>(member->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  content.PropagateOwner(setup.folders[0]);
  EXPECT_TRUE(property->UnitTreeLacksTimeLines()) << "outside a map no block lists hold a time line";

  ListedInstance house(18, "hall", nullptr);
  ListedInstance otherHouse(18, "annex", nullptr);
  ListedInstance timeLine(7, "clock", &house);
  ListedInstance otherTimeLine(7, "bell", &otherHouse);
  ListedInstance notATimeLine(4, "lamp", &house);
  struct Case {
    const char* what;
    std::vector<L::IMapInstance*> listed;
    bool memberLacks;
  };
  const Case cases[] = {
      {"no time line", {&notATimeLine}, true},
      {"another tree's time line", {&otherTimeLine}, true},
      {"the tree's time line", {&otherTimeLine, &timeLine}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    M::Instance::InstanceMapContainer block;
    block.AddBlockInstances(c.listed);
    EXPECT_EQ(K::UnitTreeLacksTimeLines(*member, &block), c.memberLacks);
    EXPECT_TRUE(K::UnitTreeLacksTimeLines(*single, &block)) << "outside trees";
    EXPECT_TRUE(K::UnitTreeLacksTimeLines(*member, nullptr)) << "no lists";
  }
  content.Clear();
}

}  // namespace
