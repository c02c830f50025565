// The application light kind made by the application creators from a written
// layout: a point lamp of a map layout registers as a local light when it is
// built, fades with the camera distance at every frame step of its block and
// leaves the local lights when its layout goes; lamps of weather and sky
// layouts never register.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/LocalLights.h"
#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBaseObjectCreators.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLightKind.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutLibrary.h"
#include "src/Lay/Parvel/LayoutObjectFactory.h"
#include "tests/Application/Scene/Actor/Map/Kinds/MapKindsDoubles.h"
#include "tests/Application/Scene/Actor/Map/LayoutSystem/LayoutSystemSources.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"
#include "tools/LayoutData/LayoutFiles.h"

namespace Application::Scene::Actor::Map::LayoutSystem::talmere_light_kind_test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace MapKinds = Application::Scene::Actor::Map::Kinds;
namespace K = Application::Scene::Actor::Map::LayoutSystem;
namespace R = Application::Scene::Actor::Map::Resource;
namespace API = YORB::Ulka::Engine::Lay::Parvel::API;
namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;

// What the test's lights see of the map.
struct LampScene {
  Kinds::Test::FakeWeather weather;
  K::LightMapView view;
  int layoutKey = 0;
};

class SceneLight final : public K::TalmereLightInstanceObjectProperty {
 public:
  explicit SceneLight(LampScene& scene) : scene_(scene) {}

 protected:
  K::LightMapView ReadMap() override {
    K::LightMapView view = scene_.view;
    view.weather = &scene_.weather;
    view.layoutKey = &scene_.layoutKey;
    return view;
  }

 private:
  LampScene& scene_;
};

class SceneLightCreator final : public K::TalmereLightBaseObjectCreator {
 public:
  explicit SceneLightCreator(LampScene& scene) : scene_(scene) {}
  EL::ILayoutInstanceObjectProperty* CreateInstanceObjectProperty() override {
    return new (EL::LayoutInstanceObjectPropertyBase::kCategory) SceneLight(scene_);
  }
  void DestroyInstanceObjectProperty(EL::ILayoutInstanceObjectProperty* property) override {
    delete static_cast<SceneLight*>(property);
  }

 private:
  LampScene& scene_;
};

void PutFloat(LayoutFiles::Bytes& bytes, std::size_t at, float value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// One point lamp of intensity 2 at the origin, its instance record with the
// selection flags and the fade distances a = 0, b = 10, c = 50, e = 60, in
// one grid block.
std::vector<std::uint8_t> LampImage(std::uint8_t selectionFlags = 0) {
  LayoutFiles::LayoutWriter writer;
  LayoutFiles::Settings settings;
  settings.blockCount = {1, 1, 1};
  writer.AddSettings(settings);
  constexpr std::size_t kKindDataAt = 20;
  LayoutFiles::Bytes kindData(EL::LightRecord::kLightType + 4 - kKindDataAt, 0);
  kindData[EL::LightRecord::kLightType - kKindDataAt] =
      static_cast<std::uint8_t>(EL::LayoutLightType::kPoint);
  PutFloat(kindData, EL::LightRecord::kIntensity - kKindDataAt, 2.0f);
  for (int i = 0; i < 3; ++i) PutFloat(kindData, EL::LightRecord::kColour + 4 * i - kKindDataAt, 1.0f);
  const LayoutFiles::RecordRef lamp = writer.AddBaseObject(4, "lamp", kindData);
  LayoutFiles::Instance instance;
  instance.name = "lamp_0000";
  instance.base = lamp;
  LayoutFiles::PointerField fade;
  fade.at = 16;
  fade.target = LayoutFiles::PointerField::Target::kBlock;
  fade.block.assign(EL::LightRecord::kFadeOutEnd + 4, 0);
  fade.block[EL::LightRecord::kInstanceFlags] = selectionFlags;
  PutFloat(fade.block, EL::LightRecord::kFadeInStart, 0.0f);
  PutFloat(fade.block, EL::LightRecord::kFadeInEnd, 10.0f);
  PutFloat(fade.block, EL::LightRecord::kFadeOutStart, 50.0f);
  PutFloat(fade.block, EL::LightRecord::kFadeOutEnd, 60.0f);
  instance.typeData = fade;
  const LayoutFiles::RecordRef placed = writer.AddInstance(instance);
  writer.AddDivideMap("b00_00", 0, 0, 0, {placed});
  const LayoutFiles::Bytes file = writer.Write();
  return {file.begin() + LayoutFiles::kFileHeaderSize, file.end()};
}

class TalmereLightKindTest : public ::testing::Test {
 protected:
  TalmereLightKindTest() {
    created_ =
        API::CreateLayoutSystem(&YORB::Ulka::Engine::Lay::Parvel::InitializeLayoutDefaults, nullptr) == 0;
    if (!created_) return;
    installed_ = K::InstallApplicationLayout(
        nullptr, 0, Application::Scene::Actor::Map::LayoutSystem::Test::TestSources());
    EL::ILayoutObjectFactory* factory = API::GetLayoutObjectFactory();
    if (!installed_ || factory == nullptr) return;
    replaced_ = factory->FindCreatorByKind(4);
    factory->UnregisterCreator(4);
    ownCreator_ = new (EL::LayoutObjectFactory::kCreatorCategory) SceneLightCreator(scene);
    factory->RegisterCreator(ownCreator_);
  }
  ~TalmereLightKindTest() override {
    if (EL::ILayoutObjectFactory* factory = API::GetLayoutObjectFactory();
        factory != nullptr && ownCreator_) {
      factory->UnregisterCreator(4);
      delete ownCreator_;
      factory->RegisterCreator(replaced_);
    }
    API::ShutdownLayouts();
    API::DestroyLayoutSystem(&YORB::Ulka::Engine::Lay::Parvel::FinalizeLayoutDefaults);
  }

  // The lamp's block built: its one instance view.
  K::LibraryInstanceView* BuildLamp(K::LibraryLayoutContent& content) {
    L::LayoutSetup setup;
    if (!content.Setup(image_.data(), static_cast<std::uint32_t>(image_.size()), setup) ||
        setup.folders.size() != 1)
      return nullptr;
    std::vector<L::IMapBaseObject*> bases;
    std::vector<L::IMapInstance*> instances;
    content.BlockContents(setup.folders[0], bases, instances);
    if (instances.size() != 1) return nullptr;
    auto* view = dynamic_cast<K::LibraryInstanceView*>(instances[0]);
    if (view != nullptr) (void)view->BuildInstance({});
    return view;
  }
  static SceneLight* LightOf(K::LibraryInstanceView& view) {
    return dynamic_cast<SceneLight*>(view.GetInstance().GetInstanceProperty());
  }

  LayoutTesting::LayoutMemoryScope memory_;
  LampScene scene;
  bool created_ = false;
  bool installed_ = false;
  EL::ILayoutBaseObjectCreator* replaced_ = nullptr;
  EL::ILayoutBaseObjectCreator* ownCreator_ = nullptr;
  std::vector<std::uint8_t> image_ = LampImage();
};

TEST_F(TalmereLightKindTest, AMapLampRegistersFadesByDistanceAndLeavesWithItsLayout) {
  ASSERT_TRUE(installed_);
  scene.view.layoutKind = 8193;
  K::LibraryLayoutContent content;
  K::LibraryInstanceView* view = BuildLamp(content);
  ASSERT_NE(view, nullptr);
  SceneLight* light = LightOf(*view);
  ASSERT_NE(light, nullptr);
  YORB::Ulka::Engine::Dw::Renderer::LightNode* node = light->GetLightNode();
  ASSERT_NE(node, nullptr);
  // Built: registered once, the base intensity the definition's.
  EXPECT_EQ(scene.weather.added, (std::vector<const void*>{node}));
  ASSERT_NE(light->GetMapPart(), nullptr);
  EXPECT_FLOAT_EQ(light->GetMapPart()->GetBaseIntensity(), 2.0f);

  // The block steps the lamp every frame: the fade table with base 2.
  EXPECT_TRUE(view->NeedsUpdate());
  struct Step {
    float distance;
    float intensity;
  };
  const Step steps[] = {{5.0f, 1.0f},  {30.0f, 1.0f}, {55.0f, 1.0f},
                        {70.0f, 0.0f}, {30.0f, 0.0f}, {5.0f, 1.0f}};
  std::uint32_t frame = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.distance);
    scene.view.camera = MapKinds::KindVector{s.distance, 0.0f, 0.0f, 1.0f};
    view->Update(++frame);
    EXPECT_FLOAT_EQ(node->GetIntensity(), s.intensity);
  }
  // Without a camera nothing changes.
  scene.view.camera.reset();
  node->SetIntensity(0.25f);
  view->Update(++frame);
  EXPECT_FLOAT_EQ(node->GetIntensity(), 0.25f);

  // The layout goes: the lamp leaves the local lights before its node is released.
  content.Clear();
  EXPECT_EQ(scene.weather.removed, (std::vector<const void*>{node}));
}

TEST_F(TalmereLightKindTest, OnlyLampsOfMapLayoutsBecomeLocalLights) {
  ASSERT_TRUE(installed_);
  struct Case {
    const char* name;
    std::int32_t layoutKind;
    bool registers;
  };
  const Case cases[] = {{"weather layout", MapKinds::kWeatherLayoutKind, false},
                        {"sky layout", MapKinds::kSkyLayoutKind, false},
                        {"map layout", 8193, true},
                        {"whole-map low layout", 4096, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.weather.added.clear();
    scene.weather.removed.clear();
    scene.view.layoutKind = c.layoutKind;
    K::LibraryLayoutContent content;
    K::LibraryInstanceView* view = BuildLamp(content);
    ASSERT_NE(view, nullptr);
    SceneLight* light = LightOf(*view);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(scene.weather.added.size(), c.registers ? 1u : 0u);
    // A lamp that never registered keeps base 0: inside a fade range it goes dark.
    scene.view.camera = MapKinds::KindVector{5.0f, 0.0f, 0.0f, 1.0f};
    view->Update(1);
    EXPECT_FLOAT_EQ(light->GetLightNode()->GetIntensity(), c.registers ? 1.0f : 0.0f);
    content.Clear();
    EXPECT_EQ(scene.weather.removed.size(), c.registers ? 1u : 0u);
  }
}

// The selection flags of the lamp's instance record go with it into the
// local lights; a map model's choice (own-layout lights of its layout) takes
// only a lamp whose record says so and that is not skipped.
TEST_F(TalmereLightKindTest, TheLampsSelectionFlagsDecideWhetherItsLayoutsModelsTakeIt) {
  ASSERT_TRUE(installed_);
  namespace W = Application::Scene::Actor::Map::Environment;
  struct Case {
    const char* name;
    std::uint8_t flags;
    bool takenByModels;
  };
  const Case cases[] = {{"no flag", 0x00, false},
                        {"own layout", 0x04, true},
                        {"own layout, skipped", 0x06, false},
                        {"any block, own block", 0x09, false},
                        {"every flag but the skip", 0x0D, true},
                        {"bits past the four flags", 0xF0, false}};
  scene.view.layoutKind = 8193;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_ = LampImage(c.flags);
    scene.weather.added.clear();
    scene.weather.owners.clear();
    K::LibraryLayoutContent content;
    K::LibraryInstanceView* view = BuildLamp(content);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(scene.weather.owners.size(), 1u);
    const MapKinds::KindLocalLightOwner& owner = scene.weather.owners[0];
    EXPECT_EQ(owner.selectionFlags, c.flags & 0x0Fu);
    EXPECT_EQ(owner.layout, &scene.layoutKey);
    W::LocalLight registered;
    registered.light = LightOf(*view)->GetLightNode();
    registered.flags = owner.selectionFlags;
    registered.layout = owner.layout;
    registered.block = owner.block;
    W::LocalLightQuery model;
    model.filterMode = 0;
    model.layout = &scene.layoutKey;
    EXPECT_EQ(W::PassesFilter(registered, model), c.takenByModels);
    const int otherLayout = 0;
    model.layout = &otherLayout;
    EXPECT_FALSE(W::PassesFilter(registered, model)) << "a model of another layout";
    content.Clear();
  }
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem::talmere_light_kind_test
