// The character's drawn model over a written model built by the renderer
// through the character's own model object: its mesh attributes, objects,
// shape weights and materials as the dressing, the attribute clips and the
// shape fades reach them.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/Chara/Core/CharaEquipmentDressing.h"
#include "Application/Scene/Actor/Chara/Core/CharaModelDrawable.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "src/Fw/Graphics/RendererInstanceCreator.h"
#include "src/Fw/Graphics/WorldDrawManager.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tests/src/Dw/Renderer/Materials/PlainMaterial.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace RendererTest = YORB::Ulka::Engine::Dw::Renderer::RendererTest;
namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

namespace Application::Scene::Actor::Chara::Core {
namespace {

namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace FwDraw = YORB::Ulka::Engine::Fw::Framework::Draw;
using YORB::Ulka::Engine::Dw::SceneGraph::DagNode;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;
using Bytes = std::vector<std::uint8_t>;

const SG::ResourceUid kMaterialId = SG::ResourceUid::FromText("cloth");
constexpr std::uint32_t kMaterialType = SG::MakeTypeCode("sdrb");
constexpr std::uint32_t kSkeletonType = SG::MakeTypeCode("skl");

// A morph record: the listed vertices move by the deltas times the weight.
Bytes ShapeRecord(const char* name, float weight) {
  Bytes r(24, 0);
  auto putU32 = [&](std::size_t at, std::uint32_t v) {
    for (int b = 0; b < 4; ++b)
      r[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (24 - 8 * b));
  };
  auto putF = [&](std::size_t at, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32(at, bits);
  };
  putU32(0, 1);    // one vertex-delta pair
  putU32(4, 24);   // the pairs
  putU32(12, 28);  // the deltas
  putU32(16, 40);  // the name
  putF(20, weight);
  r.resize(40 + std::strlen(name) + 1, 0);
  r[27] = 0;  // vertex 0, delta 0
  putF(28, 0.0f);
  putF(32, 1.0f);
  putF(36, 0.0f);
  std::memcpy(r.data() + 40, name, std::strlen(name) + 1);
  return r;
}

// A quad of two triangles; each triangle a named polygon group.
RendererData::Mesh Quad(const char* name, std::vector<RendererData::PolygonGroup> groups,
                        std::vector<Bytes> shapes) {
  RendererData::Mesh mesh;
  mesh.name = name;
  mesh.vertexCount = 4;
  mesh.indices = {0, 1, 2, 2, 1, 3};
  mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(
      {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
  mesh.materialId = kMaterialId;
  mesh.materialType = kMaterialType;
  mesh.minimum[0] = mesh.minimum[1] = -1;
  mesh.maximum[0] = mesh.maximum[1] = 1;
  mesh.groups = std::move(groups);
  mesh.shapes = std::move(shapes);
  return mesh;
}

// Two mesh objects: the body ("o_top_a") with the attributes "atr_kod" and
// "atr_skt" and the shape "shp_kos", and the trousers ("o_dwn_a") with
// another "atr_kod" and the shape "shp_sso".
RendererData::ModelFile CharacterModel() {
  RendererData::Model body;
  body.name = "body";
  body.meshes = {Quad("body", {{"atr_kod", {0}}, {"atr_skt", {1}}}, {ShapeRecord("shp_kos", 0.25f)})};
  RendererData::Model trousers;
  trousers.name = "trousers";
  trousers.meshes = {Quad("trousers", {{"atr_kod", {1}}}, {ShapeRecord("shp_sso", 0.0f)})};
  for (RendererData::Model* m : {&body, &trousers}) {
    m->minimum[0] = m->minimum[1] = -1;
    m->maximum[0] = m->maximum[1] = 1;
  }
  RendererData::ModelFile file;
  file.models = {body, trousers};
  RendererData::ModelInstance top;
  top.name = "o_top_a";
  top.joint = 0;
  top.model = 0;
  RendererData::ModelInstance bottom = top;
  bottom.name = "o_dwn_a";
  bottom.model = 1;
  file.instances = {top, bottom};
  return file;
}

class CharaModelDrawableTest : public RendererTest::ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    RendererData::MaterialFile file = RendererTest::PlainMaterial();
    RendererData::Parameter diffuse;
    diffuse.name = "diffuseColor";
    diffuse.value[0] = 0.5f;
    diffuse.value[1] = 0.5f;
    diffuse.value[2] = 0.5f;
    diffuse.value[3] = 1.0f;
    file.parameters.push_back(diffuse);
    material =
        Make<R::MaterialResourceNode>(kMaterialType, "hero_tc_a.shd", RendererData::WriteMaterial(file));
    ASSERT_TRUE(material);
    material->SetResourceId(kMaterialId);
    model = Make<R::ModelResourceNode>(R::kTypeModel, "hero.wrb", RendererData::WriteModel(CharacterModel()));
    ASSERT_TRUE(model);
    SceneGraphFiles::SkeletonFileWriter skeletonWriter;
    SceneGraphFiles::SkeletonRecord joint;
    joint.name = "Root";
    joint.parent = -1;
    skeletonWriter.Add(joint);
    skeletonBytes = skeletonWriter.Build();
    skeleton = new SG::SkeletonResourceNode("hero", kSkeletonType, skeletonBytes.data(),
                                            static_cast<std::uint32_t>(skeletonBytes.size()));
    root = new SG::ResourceNode("hero_tree");
    root->AddChild(Held<DagNode>(model.Get()));
    root->AddChild(Held<DagNode>(material.Get()));
    root->AddChild(Held<DagNode>(skeleton.Get()));

    drawManager.AddLayer("CHARA", 0);
    world = std::make_unique<FwDraw::WorldDrawManager>(drawManager);
    TalmereActorContainerSetup setup;
    setup.drawManager = world.get();
    setup.modelCreator = &creator;
    container = std::make_unique<TalmereActorContainer>(setup);
    Application::Scene::Actor::Chara::Core::RegisterCharaActorCreator(container->GetFactory());
    chara = dynamic_cast<Application::Scene::Actor::Chara::Core::CharaActor*>(
        container->CreateActorWithId(TalmereActorFactory::kCharacter, 0x10000001, "pc"));
    ASSERT_NE(chara, nullptr);
  }
  void TearDown() override {
    chara = nullptr;
    container.reset();
    world.reset();
    root.Reset();
    skeleton.Reset();
    model.Reset();
    material.Reset();
    ResourceFixture::TearDown();
  }
  // The written model becomes the character's model.
  R::DrawableObject* Build() {
    SG::ResourceNode* nodes[] = {root.Get()};
    SO::ModelObject* object = chara->GetModelObject();
    if (object == nullptr || !object->CreateModel(nodes, 1, false, 0xFFFFFFFFu, false)) return nullptr;
    R::DrawableObject* drawable = Application::Scene::Actor::Chara::Core::ModelDrawableOf(object);
    if (drawable != nullptr) drawable->CreateShapeWeights();
    return drawable;
  }
  // The triangles each mesh draws (from its own index buffer or the one
  // built without its hidden attributes; a mesh with nothing left keeps one
  // degenerate triangle, which draws nothing), in instance order.
  static std::vector<std::uint32_t> DrawnTriangles(const R::DrawableObject& drawable) {
    constexpr std::uint32_t kReadOnly = 8;
    std::vector<std::uint32_t> counts;
    for (std::int32_t i = 0; i < drawable.GetModelInstanceCount(); ++i) {
      const R::ModelInstanceNode* instance = drawable.GetModelInstance(i);
      for (std::int32_t t = 0; t < instance->GetDrawTagCount(); ++t) {
        const R::MeshDrawTag* tag = instance->GetDrawTag(t);
        auto* buffer =
            tag->indexBufferOverride != nullptr ? tag->indexBufferOverride : tag->mesh->indexBuffer;
        const std::uint32_t bytes = buffer->GetSize();
        std::vector<std::uint16_t> indices(bytes / 2);
        const void* locked = buffer->Lock(0, bytes, kReadOnly);
        if (locked == nullptr) return {};
        std::memcpy(indices.data(), locked, bytes);
        buffer->Unlock();
        std::uint32_t drawn = 0;
        for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
          if (indices[k] != indices[k + 1] && indices[k + 1] != indices[k + 2] &&
              indices[k] != indices[k + 2])
            ++drawn;
        }
        counts.push_back(drawn);
      }
    }
    return counts;
  }

  Held<R::MaterialResourceNode> material;
  Held<R::ModelResourceNode> model;
  Held<SG::SkeletonResourceNode> skeleton;
  Held<SG::ResourceNode> root;
  Bytes skeletonBytes;
  R::DrawManager drawManager;
  std::unique_ptr<FwDraw::WorldDrawManager> world;
  SO::RendererInstanceCreator creator;
  std::unique_ptr<TalmereActorContainer> container;
  Application::Scene::Actor::Chara::Core::CharaActor* chara = nullptr;
};

TEST_F(CharaModelDrawableTest, WithoutABuiltModelEverythingIsEmptyAndNothingHappens) {
  Application::Scene::Actor::Chara::Core::CharaModelDrawable drawn(chara->GetModelObject());
  EXPECT_EQ(drawn.GetDrawable(), nullptr);
  EXPECT_TRUE(drawn.GetAttributeNames().empty());
  EXPECT_TRUE(drawn.GetObjectNames().empty());
  EXPECT_TRUE(drawn.GetShapeNames().empty());
  EXPECT_FALSE(drawn.SetAttributeVisible("atr_kod", false));
  EXPECT_FALSE(drawn.HasMaterial("tc_a"));
  EXPECT_FLOAT_EQ(drawn.GetShapeWeight("shp_kos"), 0.0f);
  drawn.CommitAttributes();
  drawn.CommitShapeWeights();
  // The character's clip services and fades do nothing either.
  auto* appearance = dynamic_cast<Cut::Clip::ICharaAppearance*>(chara);
  ASSERT_NE(appearance, nullptr);
  appearance->SetAttributeVisible("atr_kod", 1);
  appearance->RefreshAttributes();
  chara->GetShapeWeights().AddShapeWeightFade("shp_kos", 1.0f, 0);
  chara->GetShapeWeights().Update();
}

TEST_F(CharaModelDrawableTest, TheModelObjectReachesItsDrawablesListsOfNames) {
  R::DrawableObject* drawable = Build();
  ASSERT_NE(drawable, nullptr);
  Application::Scene::Actor::Chara::Core::CharaModelDrawable drawn(chara->GetModelObject());
  EXPECT_EQ(drawn.GetDrawable(), drawable);
  EXPECT_EQ(drawn.GetObjectNames(), (std::vector<std::string>{"o_top_a", "o_dwn_a"}));
  EXPECT_EQ(drawn.GetAttributeNames(), (std::vector<std::string>{"atr_kod", "atr_skt"}))
      << "each name once, in the order met";
  std::vector<std::string> shapes = drawn.GetShapeNames();
  std::sort(shapes.begin(), shapes.end());
  EXPECT_EQ(shapes, (std::vector<std::string>{"shp_kos", "shp_sso"}));
}

// The clip's value is a hide flag; the drawn triangles change only with the
// refresh.
TEST_F(CharaModelDrawableTest, TheAttributeServicesShowHideAndRefreshTheDrawnMeshes) {
  R::DrawableObject* drawable = Build();
  ASSERT_NE(drawable, nullptr);
  auto* appearance = dynamic_cast<Cut::Clip::ICharaAppearance*>(chara);
  ASSERT_NE(appearance, nullptr);
  Application::Scene::Actor::Chara::Core::CharaModelDrawable drawn(chara->GetModelObject());
  using Sizes = std::vector<std::uint32_t>;
  ASSERT_EQ(DrawnTriangles(*drawable), (Sizes{2u, 2u}));

  struct Step {
    const char* name;
    const char* attribute;
    std::int32_t hideFlag;
    bool refresh;
    bool kodShown, sktShown;
    Sizes drawn;
  };
  const Step steps[] = {
      {"hiding without a refresh keeps the drawn triangles", "atr_kod", 1, false, false, true, {2u, 2u}},
      {"the refresh drops the attribute's triangles in every mesh",
       "atr_kod",
       1,
       true,
       false,
       true,
       {1u, 1u}},
      {"a second attribute of the body", "atr_skt", 5, true, false, false, {0u, 1u}},
      {"an unknown name changes nothing", "atr_zzz", 0, true, false, false, {0u, 1u}},
      {"showing one again", "atr_kod", 0, true, true, false, {1u, 2u}},
      {"every attribute shown draws the meshes' own buffers", "atr_skt", 0, true, true, true, {2u, 2u}},
  };
  for (const Step& step : steps) {
    appearance->SetAttributeVisible(step.attribute, step.hideFlag);
    if (step.refresh) appearance->RefreshAttributes();
    EXPECT_EQ(drawn.IsAttributeShown("atr_kod"), step.kodShown) << step.name;
    EXPECT_EQ(drawn.IsAttributeShown("atr_skt"), step.sktShown) << step.name;
    EXPECT_EQ(DrawnTriangles(*drawable), step.drawn) << step.name;
  }
}

TEST_F(CharaModelDrawableTest, ObjectsHideByIndexAndMaterialsAreFoundByTheirEnding) {
  R::DrawableObject* drawable = Build();
  ASSERT_NE(drawable, nullptr);
  Application::Scene::Actor::Chara::Core::CharaModelDrawable drawn(chara->GetModelObject());
  drawn.HideObject(1);
  drawn.HideObject(7);  // no such object
  EXPECT_TRUE(drawn.IsObjectShown(0));
  EXPECT_FALSE(drawn.IsObjectShown(1));
  EXPECT_FALSE(drawn.IsObjectShown(7));

  struct Case {
    const char* suffix;
    bool found;
  };
  const Case cases[] = {{"tc_a", true},  {"hero_tc_a", true},   {"_tc_a", true},
                        {"tc_b", false}, {"xhero_tc_a", false}, {"", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Application::Scene::Actor::Chara::Core::FindMaterialBySuffix(*drawable, c.suffix) != nullptr,
              c.found)
        << '"' << c.suffix << '"';
    EXPECT_EQ(drawn.HasMaterial(c.suffix), c.found) << '"' << c.suffix << '"';
  }
  R::MaterialInstanceNode* cloth =
      Application::Scene::Actor::Chara::Core::FindMaterialBySuffix(*drawable, "tc_a");
  ASSERT_NE(cloth, nullptr);
  EXPECT_STREQ(cloth->GetName(), "hero_tc_a");
  drawn.SetMaterialParameter("tc_a", "diffuseColorG", 0.75f);
  drawn.SetMaterialParameter("tc_b", "diffuseColorR", 0.25f);  // no such material
  ASSERT_EQ(cloth->GetOverrides().size(), 1u);
  EXPECT_FLOAT_EQ(cloth->GetOverrides()[0].values[1], 0.75f);
}

// The fader starts from the drawable's weight and writes every step to it;
// the weight above the floor moves the morphed vertex (vertex 0 by y).
TEST_F(CharaModelDrawableTest, ShapeFadesWriteTheDrawablesWeights) {
  R::DrawableObject* drawable = Build();
  ASSERT_NE(drawable, nullptr);
  Application::Scene::Actor::Chara::Core::ShapeWeightFader& fader = chara->GetShapeWeights();
  fader.AddShapeWeightFade("shp_kos", 1.0f, 3);
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (float weight : expected) {
    fader.Update();
    EXPECT_FLOAT_EQ(drawable->GetShapeWeight("shp_kos"), weight);
  }
  fader.Update();
  EXPECT_EQ(fader.GetFadeCount(), 0u);
  // A name the model does not have becomes an entry of the list.
  fader.AddShapeWeightFade("shp_new", 0.5f, 0);
  fader.Update();
  EXPECT_FLOAT_EQ(drawable->GetShapeWeight("shp_new"), 0.5f);
  // The dressing's index form reaches the same list.
  Application::Scene::Actor::Chara::Core::CharaModelDrawable drawn(chara->GetModelObject());
  const std::vector<std::string> names = drawn.GetShapeNames();
  for (std::size_t i = 0; i < names.size(); ++i) drawn.SetShapeWeight(i, 0.0f);
  drawn.CommitShapeWeights();
  for (const std::string& name : names) EXPECT_FLOAT_EQ(drawable->GetShapeWeight(name.c_str()), 0.0f) << name;
}

// A sheet row: column c holds the value of its entry, others 999.0 (keep).
struct Row : Application::Scene::Actor::Chara::Visual::CharaSheetRow {
  std::int32_t GetInt(std::uint32_t column) const override { return column == 76 ? 1 : 0; }
  float GetFloat(std::uint32_t column) const override {
    for (const auto& [c, v] : values) {
      if (c == column) return v;
    }
    return 999.0f;
  }
  std::vector<std::pair<std::uint32_t, float>> values;
};

// Without an equipment table or records the application step still runs on
// the built model: every attribute ends hidden, no object is hidden and
// every shape weighs 0; the top's sheet row colours the material ending in
// "tc_a" (diffuse G from column 1; 999.0 keeps) and its first attribute
// switch shows "atr_tv_a" when the model has it (it has not).
TEST_F(CharaModelDrawableTest, TheLoadedModelIsDressedByTheRulesAndTheSheetColours) {
  EXPECT_FALSE(Application::Scene::Actor::Chara::Core::ApplyEquipmentAttributes(*chara, nullptr, 0))
      << "no built model, nothing dressed";
  R::DrawableObject* drawable = Build();
  ASSERT_NE(drawable, nullptr);
  Application::Scene::Actor::Chara::Core::CharaModelDrawable drawn(chara->GetModelObject());
  Row top;
  top.values = {{1, 0.75f}, {2, 999.0f}, {0, 998.9f}};
  Application::Scene::Actor::Chara::Visual::CharaRowSet equip;
  equip.rows = {&top};
  const Application::Scene::Actor::Chara::Visual::CharaRowSet* sets[3] = {&equip, nullptr, nullptr};
  ASSERT_TRUE(Application::Scene::Actor::Chara::Core::ApplyEquipmentAttributes(*chara, sets, 3));

  EXPECT_FALSE(drawn.IsAttributeShown("atr_kod"));
  EXPECT_FALSE(drawn.IsAttributeShown("atr_skt"));
  EXPECT_EQ(DrawnTriangles(*drawable), (std::vector<std::uint32_t>{0u, 1u}))
      << "the hidden attributes are committed; the trousers' triangle of no attribute stays";
  EXPECT_TRUE(drawn.IsObjectShown(0));
  EXPECT_TRUE(drawn.IsObjectShown(1));
  EXPECT_FLOAT_EQ(drawable->GetShapeWeight("shp_kos"), 0.0f) << "the mesh's own weight was 0.25";
  EXPECT_FLOAT_EQ(drawable->GetShapeWeight("shp_sso"), 0.0f);
  R::MaterialInstanceNode* cloth =
      Application::Scene::Actor::Chara::Core::FindMaterialBySuffix(*drawable, "tc_a");
  ASSERT_NE(cloth, nullptr);
  ASSERT_EQ(cloth->GetOverrides().size(), 1u) << "one diffuse colour parameter";
  EXPECT_FLOAT_EQ(cloth->GetOverrides()[0].values[0], 998.9f);
  EXPECT_FLOAT_EQ(cloth->GetOverrides()[0].values[1], 0.75f);
}

// The cut player of the clip tests, run inside this fixture's renderer.
class AttributeClipPlayer : public ClipHarness::ClipHarnessTest {
 public:
  void TestBody() override {}
  void Open(Application::Scene::Actor::Chara::Core::CharaActor* chara) {
    SetUp();
    ClipHarness::SceneObjectStandIn() = chara;
    Register([](YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry) {
      auto& catalog = Cut::Clip::GetTalmereClipClasses();
      const char* name = "TalmereCharaAttrShowHideClip";
      registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
    });
  }
  void Close() { TearDown(); }
  void Play(std::uint8_t version, const CutDataFiles::Bytes& record) {
    Start(ClipHarness::OneClipCut("TalmereCharaAttrShowHideClip", version, record,
                                  20 * ClipHarness::kFrameTicks, 0, ClipHarness::kBoundActor));
    Frame(1);
  }
};

// The attribute clip's records from the cut-file writer, played on the
// character whose model was built from the written model.
TEST_F(CharaModelDrawableTest, TheAttributeClipShowsAndHidesTheBuiltModelsAttributes) {
  R::DrawableObject* drawable = Build();
  ASSERT_NE(drawable, nullptr);
  Application::Scene::Actor::Chara::Core::CharaModelDrawable drawn(chara->GetModelObject());
  AttributeClipPlayer player;
  player.Open(chara);
  struct Step {
    const char* name;
    std::uint8_t version;
    const char* attribute;
    std::int32_t value;
    bool refresh;
    bool kodShown, sktShown;
    std::vector<std::uint32_t> drawn;
  };
  const Step steps[] = {
      {"version 1 hides and refreshes", 1, "atr_kod", 1, true, false, true, {1u, 1u}},
      {"version 1 without its refresh byte", 1, "atr_skt", -1, false, false, false, {1u, 1u}},
      {"version 0 shows and never refreshes", 0, "atr_kod", 0, true, true, false, {1u, 1u}},
      {"version 1 shows and refreshes", 1, "atr_skt", 0, true, true, true, {2u, 2u}},
  };
  for (const Step& step : steps) {
    player.Play(step.version, CutDataFiles::Chara::AttrShowHideRecord(step.version, step.attribute,
                                                                      step.value, step.refresh));
    EXPECT_EQ(drawn.IsAttributeShown("atr_kod"), step.kodShown) << step.name;
    EXPECT_EQ(drawn.IsAttributeShown("atr_skt"), step.sktShown) << step.name;
    EXPECT_EQ(DrawnTriangles(*drawable), step.drawn) << step.name;
  }
  player.Close();
}

}  // namespace
}  // namespace Application::Scene::Actor::Chara::Core
