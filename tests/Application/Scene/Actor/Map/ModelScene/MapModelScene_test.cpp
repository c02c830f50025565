// The map model drawables over the real scene: a BG layout's instances made
// by the application's BG kinds, their drawables made by the installed
// factory, their actors by the actor container (kinds 20 and 21) and their
// models by the renderer, drawn on the recording render device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Application/Scene/Actor/ActorIdPools.h"
#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Actor/Map/Model/TalmereBGModelKinds.h"
#include "Application/Scene/Actor/Map/ModelScene/BgSceneActor.h"
#include "Application/Scene/Actor/Map/ModelScene/MapModelLitModels.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModel.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapModelHost.h"
#include "Application/Scene/Actor/Map/ModelScene/SceneMapMotions.h"
#include "Application/Scene/Actor/Map/Weather/WeatherLayoutContent.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Renderer/Drawables/DrawLayer.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "src/Fw/Graphics/RendererInstanceCreator.h"
#include "src/Fw/Graphics/WorldDrawManager.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Lay/Default/External/LayDefaultDisplayManager.h"
#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Library/Kinds/LayoutBaseObjectCreators.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "support/LayoutDoubles.h"
#include "tests/src/Dw/Renderer/Materials/PlainMaterial.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/Animation/AnimationFiles.h"
#include "tools/LayoutData/BgInstanceRecordWriter.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace RendererTest = YORB::Ulka::Engine::Dw::Renderer::RendererTest;

namespace Application::Scene::Actor::Map::ModelScene {
namespace {

namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace P = YORB::Ulka::Engine::Lay::Parvel;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace FwDraw = YORB::Ulka::Engine::Fw::Framework::Draw;
namespace D3D = Platform::D3D9;
using LayoutDoubles::LayoutImageWriter;
using LayoutDoubles::LayoutLibraryScope;
using LayoutDoubles::RecordingLayoutManager;
using Tools::LayoutData::BgInstanceDescription;
using YORB::Ulka::Engine::Dw::SceneGraph::DagNode;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

const SG::ResourceUid kMaterialId = SG::ResourceUid::FromText("plain");
constexpr std::uint32_t kMaterialType = SG::MakeTypeCode("sdrb");
constexpr std::uint32_t kSkeletonType = SG::MakeTypeCode("skl");
constexpr std::uint32_t kModelType = L::Kinds::ResourceType::kModel;
constexpr std::uint32_t kMotionType = L::Kinds::ResourceType::kMotion;

// A fan of four vertices along x from the origin.
RendererData::ModelFile RockModel() {
  RendererData::Mesh mesh;
  mesh.name = "rock";
  mesh.vertexCount = 4;
  std::vector<float> xyz, normals;
  for (std::uint16_t v = 0; v < 4; ++v) {
    xyz.insert(xyz.end(), {static_cast<float>(v), static_cast<float>(v % 2), 0.0f});
    normals.insert(normals.end(), {0, 0, 1});
  }
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(xyz, normals));
  mesh.materialId = kMaterialId;
  mesh.materialType = kMaterialType;
  mesh.maximum[0] = 3.0f;
  mesh.maximum[1] = 1.0f;
  RendererData::Model model;
  model.name = "rock";
  model.meshes = {mesh};
  model.maximum[0] = 3.0f;
  model.maximum[1] = 1.0f;
  RendererData::ModelFile file;
  file.models = {model};
  RendererData::ModelInstance instance;
  instance.name = "rock0";
  instance.joint = 0;
  file.instances = {instance};
  return file;
}

// Every model id resolves to the renderer's model tree; motions to plain nodes.
class SceneResolver : public L::ILayoutSetupListener, public L::ILayoutResourceContext {
 public:
  void ResolveReferences(L::LayoutReferenceRequest& request) override {
    request.results->Resize(request.pairCount);
    for (std::uint32_t i = 0; i < request.pairCount; ++i)
      (*request.results)[i] = ResolveResource(request.pairs[i].typeCode, request.pairs[i].name);
  }
  SG::ResourceNode* ResolveResource(std::uint32_t typeCode, const char*) override {
    if (typeCode == kModelType) return model;
    if (typeCode == kMotionType) return motion.Get();
    return nullptr;
  }
  P::Common::Chronograph* GetChronograph() override { return nullptr; }

  SG::ResourceNode* model = nullptr;
  Held<SG::ResourceNode> motion{new SG::ResourceNode("wave")};
};

// The map actor's culling values: the camera alone, no layout known.
struct CullingView : Model::IBgCullingView {
  const Model::BgCullingFrame& GetCullingFrame() const override { return frame; }
  Model::BgCullingFrame frame;
};

// The map's draw environments: one entry of the layouts' tables and,
// when asked for, the weather's environment of the same name.
struct KindEnvironment : Model::IBgKindEnvironment {
  KindEnvironment() {
    dusk.SetName("dusk");
    weatherDusk.SetName("dusk");
  }
  Model::DrawEnv* DrawEnvOfEntry(const std::uint8_t* at) override { return at == entry ? &dusk : nullptr; }
  Model::DrawEnv* GetDefaultDrawEnvironment() override { return nullptr; }
  bool IsWeatherLightingOn() override { return lighting; }
  Model::DrawEnv* FindWeatherDrawEnvironment(const char*, std::int32_t index) override {
    weatherIndex = index;
    return weather ? &weatherDusk : nullptr;
  }

  R::DrawEnv dusk{false};
  R::DrawEnv weatherDusk{false};
  const std::uint8_t* entry = nullptr;
  bool weather = false;
  bool lighting = false;
  std::int32_t weatherIndex = -1;
};

// A weather manager's map side that loads nothing.
struct NoMapHost : Environment::IWeatherMapHost {
  Environment::IWeatherLayout* LoadLayout(Environment::WeatherLayoutId, std::int32_t) override {
    return nullptr;
  }
  Environment::IWeatherLayout* LoadLayoutByName(const char*, std::int32_t) override { return nullptr; }
  void ReleaseLayout(Environment::IWeatherLayout*) override {}
  bool IsRegionKnown(Environment::WeatherLayoutId) const override { return false; }
  Environment::WeatherLayoutId GetRegionWeatherLayout(Environment::WeatherLayoutId,
                                                      std::int32_t) const override {
    return 0;
  }
  Environment::WeatherLayoutId GetRegionSkyLayout(Environment::WeatherLayoutId) const override { return 0; }
  void SetGraphTimeOfDay(float) override {}
  void SetGraphTimeScale(std::int32_t) override {}
  void SendEvent(std::int32_t, const void*, std::size_t) override {}
  void ApplyDrawEnvironments(bool) override {}
  void ApplyMaterialColour(std::int32_t, std::int32_t, const char*, const char*,
                           const YORB::Ulka::Engine::Math::Vector&) override {}
};

// The map side of the drawables: the lit models over a weather the test
// hands in (none at first), each model standing in the place the test says.
struct LitMapSide : IMapModelMapSide {
  bool HasWeatherManager() const override { return lit.HasWeatherManager(); }
  void RegisterLitModel(Model::LayDefaultModelObject* d) override { lit.Register(d); }
  void UnregisterLitModel(Model::LayDefaultModelObject* d) override { lit.Unregister(d); }
  void AssignLightSet(Model::LayDefaultModelObject* d) override { lit.AssignLightSet(d); }

  Environment::WeatherManager* weather = nullptr;
  MapModelLightPlace place;
  MapModelLitModels lit{[this] { return weather; },
                        [this](const Model::LayDefaultModelObject&) { return place; }};
};

// A layout whose draw-environment table has one entry.
class TableLayoutManager : public RecordingLayoutManager {
 public:
  TableLayoutManager(const std::vector<std::uint8_t>& image, const char* name, std::uint32_t entryAt)
      : RecordingLayoutManager(image, 7), id_(L::IdCodeOf(name)), entryAt_(entryAt) {}
  std::uint32_t GetDrawEnvIdCount() const override { return 1; }
  std::uint32_t GetDrawEnvId(std::uint32_t) const override { return id_; }
  P::LayoutRecord GetDrawEnvValue(std::uint32_t) const override { return GetImage().Base() + entryAt_; }

 private:
  std::uint32_t id_, entryAt_;
};

struct Matrices {
  static YORB::Ulka::Engine::Math::Matrix Translated(float x, float y, float z) {
    YORB::Ulka::Engine::Math::Matrix m;
    m.SetIdentity();
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
  }
};

class MapModelSceneTest : public RendererTest::ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    // A colour parameter the material clips can reach.
    RendererData::MaterialFile file = RendererTest::PlainMaterial();
    RendererData::Parameter glow;
    glow.name = "glowColor";
    glow.value[0] = 0.25f;
    glow.value[1] = 0.5f;
    glow.value[2] = 0.75f;
    glow.value[3] = 1.0f;
    file.parameters.push_back(glow);
    material = Make<R::MaterialResourceNode>(kMaterialType, "plain.shd", RendererData::WriteMaterial(file));
    ASSERT_TRUE(material);
    material->SetResourceId(kMaterialId);
    model = Make<R::ModelResourceNode>(R::kTypeModel, "rock.wrb", RendererData::WriteModel(RockModel()));
    ASSERT_TRUE(model);
    SceneGraphFiles::SkeletonFileWriter skeletonWriter;
    SceneGraphFiles::SkeletonRecord joint;
    joint.name = "Root";
    joint.parent = -1;
    skeletonWriter.Add(joint);
    skeletonBytes = skeletonWriter.Build();
    skeleton = new SG::SkeletonResourceNode("rock", kSkeletonType, skeletonBytes.data(),
                                            static_cast<std::uint32_t>(skeletonBytes.size()));
    root = new SG::ResourceNode("rock_tree");
    root->AddChild(Held<DagNode>(model.Get()));
    root->AddChild(Held<DagNode>(material.Get()));
    root->AddChild(Held<DagNode>(skeleton.Get()));
    resolver.model = root.Get();

    for (const char* name : {"SKY", "BGLOW", "BG", "WATER"}) drawManager.AddLayer(name, 0);
    world = std::make_unique<FwDraw::WorldDrawManager>(drawManager);
    TalmereActorContainerSetup containerSetup;
    containerSetup.drawManager = world.get();
    containerSetup.modelCreator = &creator;
    container = std::make_unique<TalmereActorContainer>(containerSetup);

    // The application's BG kinds in place of the engine's.
    ReplaceCreator(1, new (L::kCreatorCategory)
                          L::TLayoutBaseObjectCreator<Model::TalmereBGChipModelBaseObject,
                                                      Model::TalmereBGChipInstanceObjectProperty, 0>());
    ReplaceCreator(2, new (L::kCreatorCategory)
                          L::TLayoutBaseObjectCreator<Model::TalmereBGPartsModelBaseObject,
                                                      Model::TalmereBGPartsInstanceObjectProperty, 1>());
    display = new YORB::Ulka::Engine::Lay::Default::External::Dw::LayDefaultDisplayManager();
    P::API::SetLayoutDisplayManager(display);
    MapModelSceneSetup setup;
    setup.container = container.get();
    setup.drawManager = &drawManager;
    setup.culling = &culling;
    setup.environment = &environment;
    setup.map = &mapSide;
    // Without a container, a draw manager or a culling view nothing is installed.
    for (int missing = 0; missing < 3; ++missing) {
      MapModelSceneSetup partial = setup;
      if (missing == 0) partial.container = nullptr;
      if (missing == 1) partial.drawManager = nullptr;
      if (missing == 2) partial.culling = nullptr;
      EXPECT_EQ(InstallMapModelDrawables(*display, partial), nullptr) << missing;
    }
    EXPECT_FALSE(container->GetFactory().HasCreator(TalmereActorFactory::kBgObj));
    drawables = InstallMapModelDrawables(*display, setup);
    ASSERT_NE(drawables, nullptr);
    EXPECT_TRUE(container->GetFactory().HasCreator(TalmereActorFactory::kBgObj));
    EXPECT_TRUE(container->GetFactory().HasCreator(TalmereActorFactory::kBgPlate));

    culling.frame.hasCamera = true;
    culling.frame.camera = {0, 0, -10, 1};
    FwGraphicsCamera();
  }
  void TearDown() override {
    for (L::ILayoutInstanceObject* object : placed) object->Release();
    placed.clear();
    layout.reset();
    container->FlushReleasedActors();
    P::API::SetLayoutDisplayManager(nullptr);
    drawables.reset();
    container.reset();
    world.reset();
    root.Reset();
    skeleton.Reset();
    model.Reset();
    material.Reset();
    ResourceFixture::TearDown();
  }

  void ReplaceCreator(std::uint32_t type, L::ILayoutBaseObjectCreator* creator) {
    L::ILayoutBaseObjectCreator* engine = library.factory.Find(type);
    library.factory.UnregisterCreator(static_cast<std::int32_t>(type));
    delete engine;
    ASSERT_TRUE(library.factory.RegisterCreator(creator));
  }
  void FwGraphicsCamera() {
    auto& camera = world->GetCameraRecord();
    camera.view.SetIdentity();
    camera.view.m[3][2] = -10.0f;
    camera.projection.SetPerspective(1.0f, 1.0f, 0.5f, 100.0f);
    world->SetActiveLayers(~0u);
  }

  // A BG definition: its model, optionally one global-time motion.
  std::uint32_t Definition(const char* classPath, const char* id, bool globalMotion) {
    const std::uint32_t at = writer.Header(writer.KindClass(classPath), id, 84);
    if (globalMotion) {
      const std::uint32_t table = writer.image.Append(12);
      writer.image.PutPointer(table, writer.image.AppendText("wave"));
      writer.image.PutByte(table + 8, 0);  // a motion
      writer.image.PutByte(table + 9, L::ModelRecord::kGlobalTime);
      writer.image.PutPointer(at + 20, table);
      writer.image.PutU32(at + 24, 1);
    }
    writer.image.PutI32(at + 28, -1);
    writer.image.PutPointer(at + 32, writer.image.AppendText("rock_model"));
    writer.image.PutPointer(at + 36, writer.image.AppendText("phys"));
    writer.image.PutByte(at + 56, 10);  // category "BG", sub-priority 3
    return at;
  }
  // A layout character's definition: its model and one global-time motion
  // `offset` frames off the world's clock (randomised within +-offset when asked).
  std::uint32_t CharacterDefinition(const char* id, std::int32_t offset, bool randomise) {
    const std::uint32_t at =
        writer.Header(writer.KindClass("BaseObjects/Character/CharacterBaseObject"), id, 36);
    const std::uint32_t table = writer.image.Append(12);
    writer.image.PutPointer(table, writer.image.AppendText("sway"));
    writer.image.PutI32(table + 4, offset);
    writer.image.PutByte(table + 8, 0);  // a motion
    writer.image.PutByte(table + 9,
                         static_cast<std::uint8_t>(L::ModelRecord::kGlobalTime |
                                                   (randomise ? L::ModelRecord::kRandomiseOffset : 0)));
    writer.image.PutPointer(at + 0x14, table);
    writer.image.PutU32(at + 0x18, 1);
    writer.image.PutI32(at + 0x1C, -1);
    writer.image.PutPointer(at + 0x20, writer.image.AppendText("rock_model"));
    return at;
  }
  std::uint32_t BareInstance(const std::string& id, const float (&at)[3]) {
    LayoutImageWriter::Instance d;
    d.id = id;
    for (int i = 0; i < 3; ++i) d.translation[i] = at[i];
    return writer.InstanceObject(d);
  }
  std::uint32_t Instance(const std::string& id, const float (&at)[3], const BgInstanceDescription& bg) {
    LayoutImageWriter::Instance d;
    d.id = id;
    for (int i = 0; i < 3; ++i) d.translation[i] = at[i];
    const std::uint32_t record = writer.InstanceObject(d);
    writer.image.PutPointer(record + 16, Tools::LayoutData::WriteBgInstanceRecord(writer.image, bg));
    return record;
  }
  void Open() { layout = std::make_unique<RecordingLayoutManager>(writer.image.Bytes(), 7); }
  L::ILayoutInstanceObject* Place(std::uint32_t definition, std::uint32_t record) {
    const L::Record base = layout->GetImage().Base();
    L::ILayoutBaseObject* object = layout->FindBaseObject(base + definition);
    if (object == nullptr) object = layout->CreateBaseObjectFromRecord(base + definition, &resolver);
    L::ILayoutInstanceObject* instance = library.factory.CreateInstanceObject();
    L::LayoutInstanceSetupInfo info;
    info.record = base + record;
    info.baseObject = object;
    info.manager = layout.get();
    instance->Setup(info);
    placed.push_back(instance);
    return instance;
  }
  template <class Property>
  static Model::LayDefaultModelObject* DrawableOf(L::ILayoutInstanceObject* instance) {
    auto* property = dynamic_cast<Property*>(instance->GetInstanceProperty());
    return property != nullptr ? property->GetMapDrawable() : nullptr;
  }
  // One frame: the actors' late update (culling), then the model pass.
  std::size_t DrawsOfAFrame() {
    container->RunUpdateEnd();
    world->UpdateModelClip();
    D3D::RecordingDevice* device = D3D::AsRecording(device_);
    device->ClearRecords();
    world->Draw();
    world->EndFrame();
    return device->GetDraws().size();
  }

  Held<R::MaterialResourceNode> material;
  Held<R::ModelResourceNode> model;
  Held<SG::SkeletonResourceNode> skeleton;
  Held<SG::ResourceNode> root;
  RendererTest::Bytes skeletonBytes;
  R::DrawManager drawManager;
  std::unique_ptr<FwDraw::WorldDrawManager> world;
  SO::RendererInstanceCreator creator;
  std::unique_ptr<TalmereActorContainer> container;
  CullingView culling;
  KindEnvironment environment;
  LitMapSide mapSide;
  LayoutLibraryScope library;
  YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutDisplayManager* display = nullptr;
  std::unique_ptr<MapModelDrawables> drawables;
  SceneResolver resolver;
  LayoutImageWriter writer;
  std::unique_ptr<RecordingLayoutManager> layout;
  std::vector<L::ILayoutInstanceObject*> placed;
};

TEST_F(MapModelSceneTest, ABgLayoutDrawsThroughSceneActorsAndRendererModels) {
  const std::uint32_t fence = Definition("BaseObjects/BG/BGPartsBaseObject", "Fence", false);
  const std::uint32_t ground = Definition("BaseObjects/BG/BGChipBaseObject", "Ground", false);
  BgInstanceDescription member;
  member.shareName = "fence";
  member.drawFlags = 0x02;
  std::vector<std::uint32_t> members;
  for (int i = 0; i < 3; ++i)
    members.push_back(Instance("Fence" + std::to_string(i), {2.0f * i, 0, 0}, member));
  const std::uint32_t chip = Instance("Ground0", {-4, 0, 0}, BgInstanceDescription{});
  Open();

  std::vector<L::ILayoutInstanceObject*> fences;
  for (std::uint32_t record : members) fences.push_back(Place(fence, record));
  L::ILayoutInstanceObject* plate = Place(ground, chip);

  // One scene actor per own model: the group's first member (kind 20) and the chip (kind 21).
  Model::LayDefaultModelObject* first = DrawableOf<Model::TalmereBGPartsInstanceObjectProperty>(fences[0]);
  Model::LayDefaultModelObject* third = DrawableOf<Model::TalmereBGPartsInstanceObjectProperty>(fences[2]);
  Model::LayDefaultModelObject* chipDrawable = DrawableOf<Model::TalmereBGChipInstanceObjectProperty>(plate);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  ASSERT_NE(chipDrawable, nullptr);
  auto* fenceActor = dynamic_cast<SceneBgModelActor*>(first->GetOwnActor());
  auto* chipActor = dynamic_cast<SceneBgModelActor*>(chipDrawable->GetOwnActor());
  ASSERT_NE(fenceActor, nullptr);
  ASSERT_NE(chipActor, nullptr);
  EXPECT_EQ(fenceActor->GetSceneActor().GetKind(), 20);
  EXPECT_EQ(chipActor->GetSceneActor().GetKind(), 21);
  EXPECT_TRUE(chipActor->IsPlate());
  EXPECT_EQ(third->GetOwnActor(), nullptr);
  EXPECT_EQ(third->GetSharedActor(), first->GetOwnActor());
  EXPECT_EQ(container->FindActorByName("Fence0"), &fenceActor->GetSceneActor());
  // Each member joined its group once (through its drawable's set-up only).
  Model::MapModelShareGroups* groups = drawables->GetHost().FindShareGroups(nullptr);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->GetMemberCount("fence"), 3u);

  // The models are renderer drawables filed in the "BG" layer.
  auto* fenceModel = dynamic_cast<SceneMapModel*>(fenceActor->GetModel());
  auto* chipModel = dynamic_cast<SceneMapModel*>(chipActor->GetModel());
  ASSERT_NE(fenceModel, nullptr);
  ASSERT_NE(chipModel, nullptr);
  const R::DrawLayer* bg = drawManager.GetLayer(drawManager.FindLayer("BG"));
  ASSERT_NE(bg, nullptr);
  ASSERT_EQ(bg->drawables.size(), 2u);
  EXPECT_EQ(fenceModel->GetSubPriority(), 3);

  // The block's instances are built: one instanced drawable with three slots.
  drawables->GetHost().SetUpShareGroups(nullptr);
  R::DrawableObject& shared = fenceModel->GetDrawable();
  ASSERT_EQ(shared.GetGeometryInstanceCount(), 3);
  for (int i = 0; i < 3; ++i) {
    YORB::Ulka::Engine::Math::Matrix slot;
    ASSERT_TRUE(shared.GetInstanceMatrix(i, slot));
    EXPECT_FLOAT_EQ(slot.m[3][0], 2.0f * i) << "slot " << i;
    EXPECT_FLOAT_EQ(slot.m[0][0], 1.0f);
  }
  // The chip's mesh once and the group's mesh once per slot.
  const std::size_t shownDraws = DrawsOfAFrame();
  EXPECT_EQ(shownDraws, 4u);
  EXPECT_TRUE(fenceModel->GetDrawSwitch());
  EXPECT_TRUE(chipModel->GetDrawSwitch());

  // The third member hidden alone: its slot collapses, the others stay.
  third->SetVisible(false);
  YORB::Ulka::Engine::Math::Matrix slot;
  ASSERT_TRUE(shared.GetInstanceMatrix(2, slot));
  EXPECT_FLOAT_EQ(slot.m[0][0], 0.0f);
  EXPECT_FLOAT_EQ(slot.m[3][0], 4.0f);
  ASSERT_TRUE(shared.GetInstanceMatrix(1, slot));
  EXPECT_FLOAT_EQ(slot.m[0][0], 1.0f);

  // The camera beyond every far limit: the culling switches both models off.
  culling.frame.camera = {20000, 0, 0, 1};
  EXPECT_EQ(DrawsOfAFrame(), 0u);
  EXPECT_FALSE(fenceModel->GetDrawSwitch());
  EXPECT_FALSE(chipModel->GetDrawSwitch());
  culling.frame.camera = {0, 0, -10, 1};
  EXPECT_EQ(DrawsOfAFrame(), shownDraws);

  // Releasing an instance hands its actor back: its model (one mesh) is drawn no more.
  plate->Release();
  placed.pop_back();
  EXPECT_EQ(DrawsOfAFrame(), shownDraws - 1);
  container->FlushReleasedActors();
  EXPECT_EQ(bg->drawables.size(), 1u);
}

// A loop of `frames` frames bobbing the root joint.
YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode* SwayMotion(float frames) {
  namespace A = YORB::Ulka::Engine::Dw::Animation;
  A::InitializeAnimation();
  AnimationFiles::AnimationFileWriter w;
  w.SetEndFrame(frames);
  w.SetNodeNames({"Root"});
  AnimationFiles::Group g;
  g.id = 0;
  AnimationFiles::Curve c;
  c.name = "ty";
  c.kind = AnimationFiles::Kind::kLinear16;
  c.keys = {{0, 0.0f}, {frames * 0.5f, 0.1f}, {frames, 0.0f}};
  g.curves = {c};
  w.SetCurveGroups({g});
  const AnimationFiles::Bytes bytes = w.Build();
  return new A::AnimationResourceNode("sway", A::kTypeAnimation, bytes.data(),
                                      static_cast<std::uint32_t>(bytes.size()));
}

// Layout characters (kind 14) get a model-carrying scene actor of kind 11
// through the container, drawn like the background models, and play their
// global-time motion through the model's motion controller: a randomised
// offset puts each instance at its own frame of the loop, a fixed one at
// exactly that frame.
TEST_F(MapModelSceneTest, LayoutCharactersCarryTheirModelAndPlayTheirGlobalTimeMotionsOffset) {
  constexpr float kLoopFrames = 120.0f;
  constexpr std::int32_t kCrowdOffset = 55;
  constexpr std::int32_t kGuardOffset = 15;
  resolver.motion = SwayMotion(kLoopFrames);
  const std::uint32_t crowd = CharacterDefinition("Crowd", kCrowdOffset, true);
  const std::uint32_t guard = CharacterDefinition("Guard", kGuardOffset, false);
  constexpr int kCrowdCount = 8;
  std::vector<std::uint32_t> records;
  for (int i = 0; i < kCrowdCount; ++i)
    records.push_back(BareInstance("Crowd" + std::to_string(i), {0.5f * i - 2.0f, 0, 0}));
  const std::uint32_t guardRecord = BareInstance("Guard0", {0, 0, 2});
  Open();
  std::vector<L::ILayoutInstanceObject*> instances;
  for (std::uint32_t record : records) instances.push_back(Place(crowd, record));
  instances.push_back(Place(guard, guardRecord));

  std::vector<float> crowdFrames;
  for (std::size_t i = 0; i < instances.size(); ++i) {
    SCOPED_TRACE(i);
    L::ILayoutInstanceObject* instance = instances[i];
    L::ILayoutInstanceObjectProperty* property = instance->GetInstanceProperty();
    ASSERT_NE(property, nullptr);
    auto* drawable = dynamic_cast<Model::LayDefaultModelObject*>(property->GetTypeObject(0));
    ASSERT_NE(drawable, nullptr);
    auto* actor = dynamic_cast<SceneBgModelActor*>(drawable->GetOwnActor());
    ASSERT_NE(actor, nullptr) << "a layout character carries its model in an actor";
    EXPECT_EQ(actor->GetSceneActor().GetKind(), Model::LayDefaultModelObject::kActorKindOther);
    EXPECT_EQ(container->FindActorByName(instance->GetName()), &actor->GetSceneActor());
    auto* model = dynamic_cast<SceneMapModel*>(actor->GetModel());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->GetModelObject().HasModel());
    // The global-time motion was added to the model's own controller and plays.
    auto* motions = dynamic_cast<SceneMapMotions*>(model->GetMotionController());
    ASSERT_NE(motions, nullptr);
    ASSERT_NE(motions->GetController(), nullptr);
    ASSERT_EQ(motions->GetMotionCount(), 1u);
    const std::int32_t index = motions->FindMotion(L::Kinds::ResourceType::kMotion, "sway");
    ASSERT_GE(index, 0);
    EXPECT_TRUE(motions->IsPlaying(index));
    EXPECT_FLOAT_EQ(motions->GetEndFrame(index), kLoopFrames);
    // At the world's time 0 each instance stands at its offset in the loop.
    ASSERT_TRUE(instance->NeedsUpdate());
    instance->Update(0);
    const float frame = motions->GetFrame(index);
    EXPECT_GE(frame, 0.0f);
    EXPECT_LT(frame, kLoopFrames);
    if (i + 1 == instances.size()) {
      EXPECT_FLOAT_EQ(frame, static_cast<float>(kGuardOffset));
    } else {
      // Within +-offset of the clock, wrapped into the loop.
      const float unwrapped = frame > kLoopFrames / 2 ? frame - kLoopFrames : frame;
      EXPECT_LE(std::fabs(unwrapped), static_cast<float>(kCrowdOffset));
      crowdFrames.push_back(frame);
    }
  }
  std::sort(crowdFrames.begin(), crowdFrames.end());
  const auto distinct = std::unique(crowdFrames.begin(), crowdFrames.end()) - crowdFrames.begin();
  EXPECT_GT(distinct, 1) << "the crowd's offsets were not randomised";

  // Every character's model is drawn (one mesh each).
  EXPECT_EQ(DrawsOfAFrame(), instances.size());
  // A released character hands its actor back.
  instances.front()->Release();
  placed.erase(std::find(placed.begin(), placed.end(), instances.front()));
  EXPECT_EQ(DrawsOfAFrame(), instances.size() - 1);
}

// A model object's fresh motion controller (made when its model is released)
// does not keep the released node's skeleton: it adds no motion until a new
// model is built, whose skeleton it then drives.
TEST_F(MapModelSceneTest, AReleasedModelTakesItsSkeletonFromTheFreshMotionController) {
  TalmereActor* actor =
      container->CreateActorWithId(TalmereActorFactory::kBgObj, ActorIdPools::kAllocateId, "holder");
  ASSERT_NE(actor, nullptr);
  SO::ModelObject* object = actor->GetModelObject();
  ASSERT_NE(object, nullptr);
  Held<SG::ResourceNode> motion(SwayMotion(30.0f));
  ASSERT_TRUE(object->CreateModelFromResources(root.Get(), false, 0, true));
  SceneMapMotions motions(*object);
  ASSERT_GE(motions.AddMotion(motion.Get()), 0) << "the node's skeleton is driven";
  object->ReleaseModel();
  SO::MotionController* fresh = object->GetMotionController();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->CreateMotion(motion.Get()), -1) << "no skeleton until a model is built";
  ASSERT_TRUE(object->CreateModelFromResources(root.Get(), false, 0, true));
  ASSERT_EQ(object->GetMotionController(), fresh);
  EXPECT_GE(fresh->CreateMotion(motion.Get()), 0);
  container->ReleaseActor(actor);
  container->FlushReleasedActors();
}

// BGChip instances never follow the global time; BGParts instances keep the
// engine's rule. Both bind their drawable for draw environments.
TEST_F(MapModelSceneTest, ChipsNeverAskForGlobalTimeUpdates) {
  const std::uint32_t chipDefinition = Definition("BaseObjects/BG/BGChipBaseObject", "Wave", true);
  const std::uint32_t partsDefinition = Definition("BaseObjects/BG/BGPartsBaseObject", "Flag", true);
  const std::uint32_t chipRecord = Instance("Wave0", {0, 0, 0}, BgInstanceDescription{});
  const std::uint32_t partsRecord = Instance("Flag0", {1, 0, 0}, BgInstanceDescription{});
  Open();
  L::ILayoutInstanceObject* chip = Place(chipDefinition, chipRecord);
  L::ILayoutInstanceObject* parts = Place(partsDefinition, partsRecord);

  struct Case {
    const char* name;
    L::ILayoutInstanceObject* instance;
    bool needsGlobalTime;
  };
  const Case cases[] = {{"BGChip", chip, false}, {"BGParts", parts, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L::ILayoutInstanceObjectProperty* property = c.instance->GetInstanceProperty();
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->NeedsGlobalTimeUpdate(), c.needsGlobalTime);
    auto* binding = dynamic_cast<Layout::TalmereDrawEnvInterface*>(property);
    ASSERT_NE(binding, nullptr);
    EXPECT_TRUE(binding->IsBackground());
    // The drawable sees the property's binding through the host's view.
    auto* map = dynamic_cast<Model::LayDefaultModelObject*>(property->GetTypeObject(0));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetDrawEnvInterface(), binding);
  }
  // The global-time motion still exists on the chip's property.
  auto* chipProperty = dynamic_cast<Model::TalmereBGChipInstanceObjectProperty*>(chip->GetInstanceProperty());
  ASSERT_NE(chipProperty, nullptr);
  EXPECT_EQ(chipProperty->GetGlobalTimeMotionCount(), 1u);
}

// The record's draw-environment name resolves through its layout's table:
// the renderer model takes that environment, or the weather's of the same
// name, and the name is the material manager's first group.
TEST_F(MapModelSceneTest, TheInstanceDrawEnvironmentReachesTheRendererModel) {
  const std::uint32_t rock = Definition("BaseObjects/BG/BGPartsBaseObject", "Rock", false);
  BgInstanceDescription bg;
  bg.drawEnvironment = "dusk";
  bg.materialGroups[0] = "stone";
  const std::uint32_t record = Instance("Rock0", {0, 0, 0}, bg);
  const std::uint32_t entryAt = writer.image.Append(16);
  layout = std::make_unique<TableLayoutManager>(writer.image.Bytes(), "dusk", entryAt);
  environment.entry = layout->GetImage().Base() + entryAt;

  L::ILayoutInstanceObject* instance = Place(rock, record);
  auto* property =
      dynamic_cast<Model::TalmereBGPartsInstanceObjectProperty*>(instance->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->GetEnvironment(), &environment) << "the host hands its services to the property";
  Model::LayDefaultModelObject* drawable = property->GetMapDrawable();
  ASSERT_NE(drawable, nullptr);
  ASSERT_NE(drawable->GetOwnActor(), nullptr);
  auto* model = dynamic_cast<SceneMapModel*>(drawable->GetOwnActor()->GetModel());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetDrawable().GetDrawEnv(), &environment.dusk);
  EXPECT_EQ(property->GetInstanceDrawEnvironment(), &environment.dusk);
  EXPECT_EQ(environment.weatherIndex, Model::TalmereDrawEnvBG::kWeatherEnvironmentIndex);
  const Model::TalmereMaterialManager::GroupNames names = drawable->GetMaterialGroupNames();
  EXPECT_EQ(names[0], "dusk");
  EXPECT_EQ(names[1], "stone");

  environment.weather = true;
  drawable->Activate();
  EXPECT_EQ(model->GetDrawable().GetDrawEnv(), &environment.weatherDusk);
  EXPECT_EQ(property->GetWeatherDrawEnvironment(), &environment.weatherDusk);
}

// The material and sun clips reach a BG instance through its property: the
// drawable's model object, its colour A, and its material's parameters
// written in place (the vector) or by component.
TEST_F(MapModelSceneTest, TheLayoutClipsReachTheModelsColourAndMaterials) {
  const std::uint32_t rock = Definition("BaseObjects/BG/BGPartsBaseObject", "Rock", false);
  const std::uint32_t record = Instance("Rock0", {0, 0, 0}, BgInstanceDescription{});
  Open();
  L::ILayoutInstanceObject* instance = Place(rock, record);
  ASSERT_NE(instance, nullptr);
  auto* face = dynamic_cast<Application::Scene::Cut::Clip::IBGInstanceObjectProperty*>(
      instance->GetInstanceProperty());
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(face->HasDrawable());
  Application::Scene::Cut::Clip::IClipModelObject* clipModel = face->GetModelObject();
  ASSERT_NE(clipModel, nullptr);
  ASSERT_TRUE(clipModel->HasMaterialList());

  auto* property =
      dynamic_cast<Model::TalmereBGPartsInstanceObjectProperty*>(instance->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  auto* model = dynamic_cast<SceneMapModel*>(property->GetMapDrawable()->GetOwnActor()->GetModel());
  ASSERT_NE(model, nullptr);
  const std::int32_t count = model->GetDrawable().GetMaterialInstanceCount();
  ASSERT_GT(count, 0);
  EXPECT_EQ(clipModel->GetMaterialCount(), count);
  EXPECT_EQ(clipModel->GetMaterial(count), nullptr);
  EXPECT_EQ(clipModel->GetMaterial(-1), nullptr);

  Application::Scene::Cut::Clip::IClipMaterialInstance* clipMaterial = clipModel->GetMaterial(0);
  ASSERT_NE(clipMaterial, nullptr);
  EXPECT_EQ(clipModel->GetMaterial(0), clipMaterial) << "one face per material";
  EXPECT_EQ(clipMaterial->FindParameter("missing"), nullptr);
  float* glow = clipMaterial->FindParameter("glowColor");
  ASSERT_NE(glow, nullptr);
  EXPECT_FLOAT_EQ(glow[1], 0.5f);
  glow[2] = 0.125f;  // the clip writes the four floats in place
  R::MaterialInstanceNode* materialInstance = model->GetDrawable().GetMaterialInstance(0);
  const R::Material* shared = materialInstance->GetMaterial();
  EXPECT_FLOAT_EQ(shared->GetParameterValue(shared->FindParameterIndex("glowColor"))[2], 0.125f);

  // A component goes to the instance's own value of the parameter.
  EXPECT_TRUE(clipMaterial->SetParameterComponent("glowColorG", 0.0625f));
  ASSERT_EQ(materialInstance->GetOverrides().size(), 1u);
  EXPECT_EQ(materialInstance->GetOverrides()[0].index, shared->FindParameterIndex("glowColor"));
  EXPECT_FLOAT_EQ(materialInstance->GetOverrides()[0].values[1], 0.0625f);
  EXPECT_FALSE(clipMaterial->SetParameterComponent("missingR", 1.0f));
  EXPECT_FALSE(clipMaterial->SetParameterComponent("", 1.0f));

  // Colour A takes x, y and z; the model object keeps its fourth value.
  auto& modelObject = model->GetModelObject();
  modelObject.SetParameterA({1.0f, 1.0f, 1.0f, 0.5f});
  clipModel->SetColorA({0.1f, 0.2f, 0.3f, 0.9f});
  EXPECT_FLOAT_EQ(modelObject.GetParameterA().x, 0.1f);
  EXPECT_FLOAT_EQ(modelObject.GetParameterA().z, 0.3f);
  EXPECT_FLOAT_EQ(modelObject.GetParameterA().w, 0.5f);

  // The sky's weather blend hands the extra alpha to the model object (its
  // third parameter vector, all four values).
  const YORB::Ulka::Engine::Math::Vector exAlpha{0.25f, 0.5f, 0.75f, 0.4f};
  ASSERT_TRUE(Weather::ApplyExAlphaToInstance(instance, exAlpha));
  EXPECT_EQ(modelObject.GetParameterC().x, exAlpha.x);
  EXPECT_EQ(modelObject.GetParameterC().y, exAlpha.y);
  EXPECT_EQ(modelObject.GetParameterC().z, exAlpha.z);
  EXPECT_EQ(modelObject.GetParameterC().w, exAlpha.w);
  EXPECT_FALSE(Weather::ApplyExAlphaToInstance(nullptr, exAlpha));
}

// Local lights of a map model: the drawable registers with the weather at
// set-up; activating binds its own light set (the weather environment's
// lights) and the weather adds the two nearest local lights of its layout
// to the centre of its world box, against double-precision distances; a
// light added later is taken at the next late update; models of weather,
// sky and low-detail layouts or without their own light set are skipped;
// the release forgets the drawable.
TEST_F(MapModelSceneTest, AMapModelTakesTheNearestLocalLightsOfItsLayout) {
  NoMapHost host;
  Environment::WeatherManager weather(0, host);
  mapSide.weather = &weather;
  const int layoutKey = 0, otherLayout = 0;
  mapSide.place = MapModelLightPlace{7, &layoutKey, nullptr};
  R::LightNode sun;
  sun.SetName("sun");
  R::LightSet weatherLights;
  weatherLights.AddLight(&sun, false);
  environment.weatherDusk.SetLightSet(&weatherLights);
  environment.weather = true;
  environment.lighting = true;

  const std::uint32_t rock = Definition("BaseObjects/BG/BGPartsBaseObject", "Rock", false);
  BgInstanceDescription bg;
  bg.drawEnvironment = "dusk";
  const std::uint32_t record = Instance("Rock0", {10.0f, 2.0f, -4.0f}, bg);
  const std::uint32_t entryAt = writer.image.Append(16);
  layout = std::make_unique<TableLayoutManager>(writer.image.Bytes(), "dusk", entryAt);
  environment.entry = layout->GetImage().Base() + entryAt;
  L::ILayoutInstanceObject* instance = Place(rock, record);
  auto* property =
      dynamic_cast<Model::TalmereBGPartsInstanceObjectProperty*>(instance->GetInstanceProperty());
  ASSERT_NE(property, nullptr);
  Model::LayDefaultModelObject* drawable = property->GetMapDrawable();
  ASSERT_NE(drawable, nullptr);
  EXPECT_EQ(mapSide.lit.GetCount(), 1u);
  Model::AABB box{};
  ASSERT_TRUE(drawable->GetWorldBoundingBox(box));
  const double centre[3] = {0.5 * (double(box.minimum.x) + box.maximum.x),
                            0.5 * (double(box.minimum.y) + box.maximum.y),
                            0.5 * (double(box.minimum.z) + box.maximum.z)};

  struct Light {
    const char* name;
    float offset[3];
    std::uint32_t flags;
    const void* layout;
    R::LightNode node;
  };
  Light lights[] = {
      {"far", {6.0f, 0.0f, 0.0f}, Environment::LocalLightFlag::kOwnLayout, &layoutKey, {}},
      {"above", {0.0f, 2.5f, 0.0f}, Environment::LocalLightFlag::kOwnLayout, &layoutKey, {}},
      {"behind", {1.5f, 0.0f, -2.0f}, Environment::LocalLightFlag::kOwnLayout, &layoutKey, {}},
      {"other layout", {0.5f, 0.0f, 0.0f}, Environment::LocalLightFlag::kOwnLayout, &otherLayout, {}},
      {"skipped",
       {0.2f, 0.0f, 0.0f},
       Environment::LocalLightFlag::kOwnLayout | Environment::LocalLightFlag::kSkip,
       &layoutKey,
       {}},
      {"not own layout", {0.1f, 0.0f, 0.0f}, Environment::LocalLightFlag::kAnyBlock, &layoutKey, {}},
  };
  auto position = [&](const Light& l) {
    return YORB::Ulka::Engine::Math::Vector{static_cast<float>(centre[0] + l.offset[0]),
                                            static_cast<float>(centre[1] + l.offset[1]),
                                            static_cast<float>(centre[2] + l.offset[2]), 1.0f};
  };
  // The reference: the lights that pass the filter, by their distance in
  // double precision from the box's centre.
  auto nearestTwo = [&](std::vector<Light*> candidates) {
    std::vector<std::pair<double, Light*>> byDistance;
    for (Light* l : candidates) {
      if (l->layout != &layoutKey || (l->flags & Environment::LocalLightFlag::kSkip) != 0 ||
          (l->flags & Environment::LocalLightFlag::kOwnLayout) == 0)
        continue;
      const auto p = position(*l);
      const double d = std::sqrt(std::pow(p.x - centre[0], 2) + std::pow(p.y - centre[1], 2) +
                                 std::pow(p.z - centre[2], 2) +
                                 std::pow(p.w - 0.5 * (double(box.minimum.w) + box.maximum.w), 2));
      byDistance.emplace_back(d, l);
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<R::LightNode*> out;
    for (std::size_t i = 0; i < byDistance.size() && i < 2; ++i) out.push_back(&byDistance[i].second->node);
    return out;
  };
  std::vector<Light*> registered;
  for (Light& l : lights) {
    l.node.SetName(l.name);
    weather.AddLocalLight({&l.node, position(l), l.flags, l.layout, nullptr});
    if (std::string(l.name) != "behind") registered.push_back(&l);
  }
  weather.RemoveLocalLight(&lights[2].node);

  auto expectSet = [&](const std::vector<R::LightNode*>& locals, const char* when) {
    const R::LightSet& own = property->GetOwnLightSet();
    ASSERT_EQ(own.GetLightCount(), 1u + locals.size()) << when;
    EXPECT_EQ(own.GetLight(0), &sun) << when;
    for (std::size_t i = 0; i < locals.size(); ++i)
      EXPECT_EQ(own.GetLight(static_cast<std::uint32_t>(1 + i)), locals[i]) << when << " local " << i;
  };
  drawable->Activate();
  ASSERT_EQ(property->GetLightSetMode(), Layout::TalmereDrawEnvInterface::kOwnLightSet);
  expectSet(nearestTwo(registered), "activated");
  EXPECT_EQ(nearestTwo(registered)[0], &lights[1].node);
  EXPECT_EQ(nearestTwo(registered)[1], &lights[0].node);

  // "behind" comes back: nearer than "far", taken at the next late update.
  weather.AddLocalLight({&lights[2].node, position(lights[2]), lights[2].flags, &layoutKey, nullptr});
  registered.push_back(&lights[2]);
  weather.LateUpdate();
  expectSet(nearestTwo(registered), "late update");
  EXPECT_EQ(nearestTwo(registered)[1], &lights[2].node);

  // Skipped: models of weather, sky and low-detail layouts keep what they had.
  MapModelLightClient client(*drawable, [&](const Model::LayDefaultModelObject&) { return mapSide.place; });
  struct Kind {
    std::int32_t kind;
    bool lit;
  };
  for (const Kind k : {Kind{0, false}, Kind{1, false}, Kind{4096, false}, Kind{-1, true}, Kind{7, true}}) {
    mapSide.place.layoutKind = k.kind;
    Environment::LocalLightQuery query;
    EXPECT_EQ(client.PrepareLocalLightQuery(weather, query), k.lit) << k.kind;
    if (k.lit) {
      EXPECT_EQ(query.target, &property->GetOwnLightSet());
      EXPECT_EQ(query.filterMode, 0);
      EXPECT_EQ(query.maximum, 2);
      EXPECT_EQ(query.layout, &layoutKey);
      EXPECT_NEAR(query.position.x, centre[0], 1e-5);
      EXPECT_NEAR(query.position.y, centre[1], 1e-5);
      EXPECT_NEAR(query.position.z, centre[2], 1e-5);
    }
  }
  // Without its own light set bound (the weather does not light it), none.
  mapSide.place.layoutKind = 7;
  environment.lighting = false;
  drawable->Activate();
  EXPECT_NE(property->GetLightSetMode(), Layout::TalmereDrawEnvInterface::kOwnLightSet);
  Environment::LocalLightQuery query;
  EXPECT_FALSE(client.PrepareLocalLightQuery(weather, query));

  instance->Release();
  placed.clear();
  EXPECT_EQ(mapSide.lit.GetCount(), 0u);
  environment.weatherDusk.SetLightSet(nullptr);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::ModelScene
