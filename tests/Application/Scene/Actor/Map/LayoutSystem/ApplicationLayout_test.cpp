// The application's layout system, object factory and layout world in place of
// the engine's defaults: what each answers, and the application creators of
// every kind building application objects from a written layout image.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Map/DisableObjectManager.h"
#include "Application/Scene/Actor/Map/InstanceContainers.h"
#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBaseObjectCreators.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutObjectFactory.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutSystem.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/Scene/MapLayoutSceneActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "src/Lay/Library/LayoutLibrary.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "tests/Application/Scene/Actor/Map/LayoutSystem/LayoutSystemSources.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/LayoutData/SceneRecordWriter.h"

namespace {

namespace L = Application::Scene::Actor::Map::Layout;
namespace K = Application::Scene::Actor::Map::Layout::Kinds;
namespace R = Application::Scene::Actor::Map::Resource;
namespace M = Application::Scene::Actor::Map;
namespace API = YORB::Ulka::Engine::Lay::Parvel::API;
namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
using LayoutSystemTest::TestSources;

class RecordingListener : public EL::ILayoutWorldListener {
 public:
  void OnPreUpdate(const std::int32_t*) override { ++preUpdates; }
  void OnPostUpdate(const std::int32_t*) override { ++postUpdates; }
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
  EXPECT_EQ(L::GetApplicationMapWorld(), nullptr);  // the engine's world is not the application's
  ASSERT_TRUE(L::InstallApplicationLayout(nullptr, 7, TestSources()));
  EXPECT_NE(dynamic_cast<L::TalmereLayoutSystem*>(API::GetLayoutSystem()), nullptr);
  auto* factory = dynamic_cast<L::TalmereLayoutObjectFactory*>(API::GetLayoutObjectFactory());
  ASSERT_NE(factory, nullptr);
  EXPECT_NE(dynamic_cast<L::TalmereLayoutObjectFactoryCore*>(factory->GetCore()), nullptr);
  auto* world = dynamic_cast<L::TalmereEngineLayoutWorld*>(API::GetLayoutWorld());
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(L::GetApplicationMapWorld(), &world->GetMapWorld());
  // The system's Initialize reached the application's world: its start value
  // and the map world's loader.
  EXPECT_EQ(world->GetStartValue(), 7);
  EXPECT_TRUE(world->GetMapWorld().IsInitialized());

  // The framework's layout update and draw reach nothing; layouts are made
  // only by the map world.
  RecordingListener listener;
  ASSERT_TRUE(world->AddWorldListener(&listener));
  API::GetLayoutSystem()->Update(5000);
  API::GetLayoutSystem()->Draw();
  const std::int32_t step = 5000;
  world->Update(&step);
  world->PostUpdate();
  EXPECT_EQ(listener.preUpdates, 0);
  EXPECT_EQ(listener.postUpdates, 0);
  EXPECT_EQ(API::GetLayoutSystem()->CreateLayoutManager(), nullptr);
  EXPECT_EQ(world->CreateLayoutManager(), nullptr);
  EXPECT_EQ(factory->CreateLayoutManager(world), nullptr);
  factory->DestroyLayoutManager(nullptr);  // ignored
  EXPECT_TRUE(world->RemoveWorldListener(&listener));
}

TEST_F(ApplicationLayoutTest, WithoutSourcesTheWorldMakesNoLoader) {
  ASSERT_TRUE(created_);
  EXPECT_FALSE(L::InstallApplicationLayout(nullptr, 0, L::MapLayoutSources{}));
  ASSERT_NE(L::GetApplicationMapWorld(), nullptr);
  EXPECT_FALSE(L::GetApplicationMapWorld()->IsInitialized());
  EXPECT_EQ(L::GetApplicationMapWorld()->CreateLayout(0x03C10000u, 8192), nullptr);
}

// Each kind's application classes, by their type names.
struct KindCase {
  std::int32_t type;
  const std::type_info& object;
  const std::type_info* property;  // null: the kind has none
};

TEST_F(ApplicationLayoutTest, EveryKindHasTheApplicationCreatorBuildingApplicationObjects) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(L::InstallApplicationLayout(nullptr, 0, TestSources()));
  EL::ILayoutObjectFactory* factory = API::GetLayoutObjectFactory();
  const KindCase cases[] = {
      // The map model's BG kinds: their properties bind their drawables' draw environments.
      {1, typeid(L::TalmereBGChipModelBaseObject), &typeid(L::TalmereBGChipInstanceObjectProperty)},
      {2, typeid(L::TalmereBGPartsModelBaseObject), &typeid(L::TalmereBGPartsInstanceObjectProperty)},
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
  EXPECT_EQ(L::CreateApplicationCreator(12), nullptr);
  // The parts of a layout are the application's classes too.
  EL::ILayoutUnitInfo* unit = factory->CreateUnitInfo();
  EXPECT_NE(dynamic_cast<L::TalmereLayoutUnitInfo*>(unit), nullptr);
  factory->DestroyUnitInfo(unit);
  EL::ILayoutInstanceSharedFolder* folder = factory->CreateSharedFolder();
  EXPECT_NE(dynamic_cast<L::TalmereLayoutInstanceSharedFolder*>(folder), nullptr);
  factory->DestroySharedFolder(folder);
  EL::ILayoutBaseObjectManager* manager = factory->CreateBaseObjectManager();
  EXPECT_NE(dynamic_cast<L::TalmereLayoutBaseObjectManager*>(manager), nullptr);
  factory->DestroyBaseObjectManager(manager);
  EL::ILayoutInstanceObject* instance = factory->CreateInstanceObject(nullptr);
  EXPECT_NE(dynamic_cast<L::TalmereLayoutInstanceObject*>(instance), nullptr);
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
  ASSERT_TRUE(L::InstallApplicationLayout(nullptr, 0, TestSources()));
  const std::vector<std::uint8_t> image = CameraAndNullImage();
  L::LibraryLayoutContent content;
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

// The layout's draw distance is its settings record's far distance; a record
// that gives none keeps the initial 128.
TEST_F(ApplicationLayoutTest, TheSettingsRecordsFarDistanceIsTheLayoutsDrawDistance) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(L::InstallApplicationLayout(nullptr, 0, TestSources()));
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
    L::LibraryLayoutContent content;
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
  ASSERT_TRUE(L::InstallApplicationLayout(nullptr, 0, TestSources()));
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings(LayoutFiles::Settings{});
  const std::vector<Tools::LayoutData::KindSample> samples = Tools::LayoutData::AddEveryKind(writer, 8.0f);
  const LayoutFiles::Bytes file = writer.Write();
  const std::vector<std::uint8_t> image(file.begin() + LayoutFiles::kFileHeaderSize, file.end());
  L::LibraryLayoutContent content;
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
  ASSERT_TRUE(L::InstallApplicationLayout(nullptr, 0, TestSources()));
  const std::vector<std::uint8_t> image = CameraAndNullImage();
  Application::Scene::Actor::TalmereActorContainer container;
  M::MapSceneServices services;
  services.findWorld = &L::GetApplicationMapWorld;
  M::RegisterMapLayoutActorCreator(container.GetFactory(), services);
  auto* actor = dynamic_cast<M::MapLayoutSceneActor*>(container.CreateActorWithId(
      Application::Scene::Actor::TalmereActorFactory::kMapLayout, 0xC3000001u, "map"));
  ASSERT_NE(actor, nullptr);
  M::MapLayoutActor& map = actor->GetMap();
  ASSERT_TRUE(map.GetDisableObjects()->DisableKind(17));

  struct Case {
    const char* name;
    std::int32_t mode;
    bool cameraMade;
  };
  const Case cases[] = {{"region mode", M::MapLayoutActor::kRegionMode, true},
                        {"cut mode", M::MapLayoutActor::kCutMode, false},
                        {"back in region mode", M::MapLayoutActor::kRegionMode, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map.SetLoadMode(c.mode, 0);
    L::LibraryLayoutContent content;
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

// A grid layout as the sample maps write it: two blocks, BG models placed in
// them. Each grid block is a folder of the map layout at its coordinate; a
// folder's contents are its instances and their base objects, a background
// model asking for the block package named after its model; the drawing side
// hears of a block when its last instance is built and when it goes.
TEST_F(ApplicationLayoutTest, GridBlocksAreFoldersWhoseModelsAskForTheirPackages) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(L::InstallApplicationLayout(nullptr, 0, TestSources()));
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
  L::LibraryBlockHooks hooks;
  hooks.built = [&](const EL::ILayoutBlock* block) {
    heard.push_back("built " + std::to_string(block->GetCoordinate()->x));
  };
  hooks.gone = [&](const EL::ILayoutBlock*) { heard.push_back("gone"); };
  L::LibraryLayoutContent content(0x03C10001, hooks);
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
    // Built without a package: the instances make no drawable, the block is reported once.
    for (L::IMapInstance* instance : instances) (void)instance->BuildInstance({});
    for (L::IMapInstance* instance : instances) EXPECT_FALSE(instance->BuildInstance({}));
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

// A unit tree placed in a grid block: the block hands out the tree's
// instance, whose view brings the members of every unit (parent units first)
// with the tree as their owner and their member id as their position; the
// views answer the map's controls through the library instances.
TEST_F(ApplicationLayoutTest, UnitTreeMembersOfABlockKnowTheirOwnerAndAnswerTheControls) {
  ASSERT_TRUE(created_);
  ASSERT_TRUE(L::InstallApplicationLayout(nullptr, 0, TestSources()));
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

  L::LibraryLayoutContent content(0x03C10002, {});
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
  auto* view = dynamic_cast<L::LibraryInstanceView*>(members[1]);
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
