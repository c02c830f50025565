// The sample market's crowd on the program's path: the market's main layout
// as the sample data writes it, set up by the application's layout content,
// its blocks' layout characters bound to their figures' packages (built by
// the map's memory graph into the renderer's and the animation's nodes, the
// model and its motion found in the package as the block views find them)
// and built through the installed map drawables.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Actor/Map/ModelScene/BgSceneActor.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModel.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModelHost.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapMotions.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Fw/Graphics/RendererInstanceCreator.h"
#include "src/Fw/Graphics/WorldDrawManager.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "src/Lay/Default/External/LayDefaultDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutLibrary.h"
#include "tests/Application/Scene/Actor/Map/LayoutSystem/LayoutSystemSources.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"
#include "tools/Animation/CycleMotion.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/MapData/SampleCrowd.h"
#include "tools/MapData/SampleMaps.h"

namespace RendererTest = YORB::Ulka::Engine::Dw::Renderer::RendererTest;

namespace Application::Scene::Actor::Map::ModelScene::sample_crowd_scene_test {

namespace M = Application::Scene::Actor::Map;
namespace MapModel = Application::Scene::Actor::Map::Model;
namespace MapModelScene = Application::Scene::Actor::Map::ModelScene;
namespace L = Application::Scene::Actor::Map::Layout;
namespace MapLayoutSystem = Application::Scene::Actor::Map::LayoutSystem;
namespace R = Application::Scene::Actor::Map::Resource;
namespace MapLayoutSystem = Application::Scene::Actor::Map::LayoutSystem;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorContainerSetup;
using L::IMapBaseObject;
using L::IMapBindInfo;
using L::IMapInstance;
using MapModel::LayDefaultModelObject;
using MapModelScene::SceneBgModelActor;
using MapModelScene::SceneMapModel;
using MapModelScene::SceneMapMotions;
namespace API = YORB::Ulka::Engine::Lay::Parvel::API;
namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace FwDraw = YORB::Ulka::Engine::Fw::Framework::Draw;
namespace RD = YORB::Ulka::Engine::Dw::Renderer;
namespace MD = Tools::MapData;

constexpr std::int32_t kCharacterKind = 14;
constexpr std::uint32_t kMarketMainLayout = MD::kLayoutKeyBase | (MD::kMarketMap << 8) | 1;

// The block's bind info over one built package node.
class PackageBind final : public IMapBindInfo {
 public:
  explicit PackageBind(R::IMapResourceNode* node) : node_(node) {}
  std::int32_t IsReady() const override { return 1; }
  bool IsReloadRequested() const override { return false; }
  R::IMapResourceNode* GetResourceNode(std::int32_t index) const override {
    return index == 0 ? node_ : nullptr;
  }

 private:
  R::IMapResourceNode* node_;
};

struct CrowdCullingView : MapModel::IBgCullingView {
  const MapModel::BgCullingFrame& GetCullingFrame() const override { return frame; }
  MapModel::BgCullingFrame frame;
};

// The layout image of a map layout file: behind the resource list and the
// layout file's own header.
std::vector<std::uint8_t> LayoutImage(const std::vector<std::uint8_t>& file) {
  const std::uint32_t listSize = R::ReadU32(file.data() + R::kTotalSizeOffset);
  return {file.begin() + listSize + LayoutFiles::kFileHeaderSize, file.end()};
}

// The largest component difference between a joint's rotation (x, y, z, w)
// and the cycle's at `seconds` (worked in double precision), either sign.
double RotationError(const float* joint, const AnimationFiles::CycleMotion& motion,
                     const AnimationFiles::JointCycle& cycle, double seconds) {
  double q[4];
  AnimationFiles::CycleRotation(motion, cycle, seconds, q);
  double same = 0.0;
  double flipped = 0.0;
  for (int c = 0; c < 4; ++c) {
    same = std::max(same, std::fabs(static_cast<double>(joint[c]) - q[c]));
    flipped = std::max(flipped, std::fabs(static_cast<double>(joint[c]) + q[c]));
  }
  return std::min(same, flipped);
}

class SampleCrowdSceneTest : public RendererTest::ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    YORB::Ulka::Engine::Dw::Animation::InitializeAnimation();
    ASSERT_EQ(API::CreateLayoutSystem(&YORB::Ulka::Engine::Lay::Parvel::InitializeLayoutDefaults, nullptr),
              0);
    ASSERT_TRUE(MapLayoutSystem::InstallApplicationLayout(nullptr, 0, LayoutSystem::Test::TestSources()));
    for (const char* name : {"SKY", "BGLOW", "BG", "WATER"}) drawManager.AddLayer(name, 0);
    world = std::make_unique<FwDraw::WorldDrawManager>(drawManager);
    TalmereActorContainerSetup containerSetup;
    containerSetup.drawManager = world.get();
    containerSetup.modelCreator = &creator;
    container = std::make_unique<TalmereActorContainer>(containerSetup);
    display = new YORB::Ulka::Engine::Lay::Default::External::Dw::LayDefaultDisplayManager();
    API::SetLayoutDisplayManager(display);
    MapModelScene::MapModelSceneSetup setup;
    setup.container = container.get();
    setup.drawManager = &drawManager;
    setup.culling = &culling;
    drawables = MapModelScene::InstallMapModelDrawables(*display, setup);
    ASSERT_NE(drawables, nullptr);
    culling.frame.hasCamera = true;
    culling.frame.camera = {0, 2, -20, 1};
  }
  void TearDown() override {
    for (IMapBaseObject* base : bound) base->ReleaseResources();
    content->Clear();
    graph->PurgeAll();
    container->FlushReleasedActors();
    content.reset();
    graph.reset();
    packages.reset();
    API::SetLayoutDisplayManager(nullptr);
    drawables.reset();
    API::ShutdownLayouts();
    API::DestroyLayoutSystem(&YORB::Ulka::Engine::Lay::Parvel::FinalizeLayoutDefaults);
    container.reset();
    world.reset();
    ResourceFixture::TearDown();
  }

  LayoutTesting::LayoutMemoryScope memory;
  RD::DrawManager drawManager;
  std::unique_ptr<FwDraw::WorldDrawManager> world;
  SO::RendererInstanceCreator creator;
  std::unique_ptr<TalmereActorContainer> container;
  CrowdCullingView culling;
  YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutDisplayManager* display = nullptr;
  std::unique_ptr<MapModelScene::MapModelDrawables> drawables;
  std::unique_ptr<SO::ResourceSceneGraph> packages = std::make_unique<SO::ResourceSceneGraph>();
  std::unique_ptr<MapLayoutSystem::MapMemoryGraph> graph =
      std::make_unique<MapLayoutSystem::MapMemoryGraph>(packages.get());
  std::unique_ptr<MapLayoutSystem::LibraryLayoutContent> content =
      std::make_unique<MapLayoutSystem::LibraryLayoutContent>(kMarketMainLayout);
  std::vector<IMapBaseObject*> bound;
};

TEST_F(SampleCrowdSceneTest, TheMarketsCrowdCarriesItsFiguresAndPlaysItsMotionsEachAtItsOwnOffset) {
  const std::vector<MD::SampleFile> files = MD::WriteSampleMaps({16, 2, {}});
  std::map<std::string, const MD::SampleFile*> byName;
  const MD::SampleFile* market = nullptr;
  for (const MD::SampleFile& file : files) {
    if (file.kind == MD::SampleFileKind::kPackage) byName[file.name] = &file;
    if (file.fileKey == kMarketMainLayout) market = &file;
  }
  ASSERT_NE(market, nullptr);
  std::map<std::string, std::string> motionOf;
  std::map<std::string, SceneKit::CharaBuild> buildOf;
  for (const MD::CrowdFigure& figure : MD::CrowdFigures()) {
    motionOf[figure.model.name] = figure.motion;
    buildOf[figure.model.name] = figure.build;
  }

  const std::vector<std::uint8_t> image = LayoutImage(market->bytes);
  L::LayoutSetup setup;
  ASSERT_TRUE(content->Setup(image.data(), static_cast<std::uint32_t>(image.size()), setup));
  std::map<std::string, R::IMapResourceNode*> built;
  std::vector<IMapInstance*> characters;
  for (const L::DivideFolder& folder : setup.folders) {
    std::vector<IMapBaseObject*> bases;
    std::vector<IMapInstance*> instances;
    content->BlockContents(folder, bases, instances);
    for (IMapBaseObject* base : bases) {
      if (base->GetKind() != kCharacterKind) continue;
      SCOPED_TRACE(base->GetName());
      // The definition asks for its figure's package, which the block's list names.
      ASSERT_EQ(base->GetResourceCount(), 1);
      const std::string figure = base->GetResourceId(0);
      ASSERT_EQ(byName.count(figure), 1u) << figure;
      R::IMapResourceNode*& node = built[figure];
      if (node == nullptr) {
        const MD::SampleFile& package = *byName[figure];
        node = graph->BuildFromMemory(R::MapRoot::kBgCommon, figure.c_str(), R::kTypeReferenceTable,
                                      package.bytes.data(), static_cast<std::uint32_t>(package.bytes.size()));
        ASSERT_NE(node, nullptr) << "the figure's package does not build";
        // The motion the definition names is an animation of the package.
        auto* motion = dynamic_cast<YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode*>(
            MapLayoutSystem::MapMemoryGraph::PackageResource(node, EL::Kinds::ResourceType::kMotion,
                                                             motionOf.at(figure).c_str()));
        ASSERT_NE(motion, nullptr) << "no motion " << motionOf.at(figure) << " in the package";
      }
      base->ResolveResources(PackageBind(node), false);
      bound.push_back(base);
      EXPECT_TRUE(base->AreResourcesReady()) << "the model and its motion are bound";
    }
    for (IMapInstance* instance : instances) {
      const auto* view = dynamic_cast<const MapLayoutSystem::LibraryInstanceView*>(instance);
      ASSERT_NE(view, nullptr);
      const EL::ILayoutBaseObject* base = view->GetInstance().GetBaseObject();
      if (base == nullptr || base->GetType() != kCharacterKind) continue;
      (void)instance->BuildInstance({});
      characters.push_back(instance);
    }
  }
  ASSERT_EQ(characters.size(), MD::CrowdOf(MD::kMarketMap).size());

  std::vector<float> phases;
  for (IMapInstance* instance : characters) {
    SCOPED_TRACE(instance->GetId());
    EL::ILayoutInstanceObject& library =
        dynamic_cast<MapLayoutSystem::LibraryInstanceView*>(instance)->GetInstance();
    EL::ILayoutInstanceObjectProperty* property = library.GetInstanceProperty();
    ASSERT_NE(property, nullptr);
    auto* drawable = dynamic_cast<LayDefaultModelObject*>(property->GetTypeObject(0));
    ASSERT_NE(drawable, nullptr);
    auto* actor = dynamic_cast<SceneBgModelActor*>(drawable->GetOwnActor());
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetSceneActor().GetKind(), LayDefaultModelObject::kActorKindOther);
    auto* model = dynamic_cast<SceneMapModel*>(actor->GetModel());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->GetModelObject().HasModel());
    EXPECT_NE(model->GetDrawable().GetSkeleton(), nullptr) << "the figure stands on the character skeleton";
    auto* motions = dynamic_cast<SceneMapMotions*>(model->GetMotionController());
    ASSERT_NE(motions, nullptr);
    ASSERT_EQ(motions->GetMotionCount(), 1u);
    const std::string figure =
        library.GetBaseObject() != nullptr
            ? dynamic_cast<const EL::IBGModelBaseObject*>(library.GetBaseObject())->GetModelId()
            : "";
    char key[17] = {};
    motionOf.at(figure).copy(key, 16);
    const std::int32_t index = motions->FindMotion(EL::Kinds::ResourceType::kMotion, key);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(motions->IsPlaying(index));
    EXPECT_FLOAT_EQ(motions->GetEndFrame(index), static_cast<float>(MD::kCrowdLoopFrames));
    // On the layout world's clock each stands at its own point of the loop.
    ASSERT_TRUE(library.NeedsUpdate());
    library.Update(0);
    const float frame = motions->GetFrame(index);
    EXPECT_GE(frame, 0.0f);
    EXPECT_LT(frame, static_cast<float>(MD::kCrowdLoopFrames));
    phases.push_back(frame);

    // The motion drives the figure's skeleton: after a frame of the
    // controller the gesturing forearm stands as the talk cycle says, and
    // a quarter loop later it stands elsewhere.
    SO::MotionController* controller = motions->GetController();
    ASSERT_NE(controller, nullptr);
    SO::IModelNode* node = model->GetModelObject().GetModelNode();
    ASSERT_NE(node, nullptr);
    YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* skeleton = node->GetJointSkeleton();
    ASSERT_NE(skeleton, nullptr);
    const int forearm = skeleton->FindJoint("RightForeArm");
    ASSERT_GE(forearm, 0);
    const float* rotation = &skeleton->GetJoint(forearm)->GetTransformBlock()->rotation.x;
    const AnimationFiles::CycleMotion cycle = MD::CrowdCycle(figure, buildOf.at(figure));
    const AnimationFiles::JointCycle* joint = nullptr;
    for (const AnimationFiles::JointCycle& j : cycle.joints)
      if (j.joint == "RightForeArm") joint = &j;
    ASSERT_NE(joint, nullptr);
    const YORB::Ulka::Engine::Common::FrameTicks oneFrame(10000);
    std::array<float, 4> poses[2];
    for (int k = 0; k < 2; ++k) {
      motions->SetPosition(index, static_cast<float>(k * MD::kCrowdLoopFrames / 4));
      controller->Update(oneFrame);
      const double at = motions->GetFrame(index) / AnimationFiles::kMotionFramesPerSecond;
      EXPECT_LT(RotationError(rotation, cycle, *joint, at), 2e-3) << "at frame " << motions->GetFrame(index);
      std::copy(rotation, rotation + 4, poses[k].begin());
    }
    double moved = 0.0;
    for (int c = 0; c < 4; ++c)
      moved = std::max(moved, std::fabs(static_cast<double>(poses[1][c] - poses[0][c])));
    EXPECT_GT(moved, 0.05) << "the forearm did not move";
  }
  std::sort(phases.begin(), phases.end());
  const auto distinct = std::unique(phases.begin(), phases.end()) - phases.begin();
  // 24 draws from 91 offsets: far more than a handful differ.
  EXPECT_GE(distinct, 8) << "the crowd's offsets were not randomised";
}

}  // namespace Application::Scene::Actor::Map::ModelScene::sample_crowd_scene_test
