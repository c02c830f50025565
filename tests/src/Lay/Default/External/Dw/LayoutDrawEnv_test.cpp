// Draw environments built from written layout records: fog, light sets and
// light-environment slots, wind directions and items, cube maps and flags,
// and the container's ownership.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Lay/Default/External/Dw/LayDrawManager.h"
#include "src/Lay/Library/Kinds/DrawEnvKinds.h"
#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/Animation/AnimationFiles.h"

namespace Lay = YORB::Ulka::Engine::Lay::Parvel;

namespace {

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace Math = YORB::Ulka::Engine::Math;
using LayoutFiles::RecordRef;

constexpr std::int32_t kNull = 16;

class DrawEnvTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(system_.IsCreated()); }
  L::LayoutManager* Load(LayoutFiles::LayoutWriter& writer) {
    written_.push_back(std::make_unique<LayoutTesting::WrittenLayout>(writer.Write()));
    return written_.back()->Manager();
  }
  static RecordRef PlaceInstance(LayoutFiles::LayoutWriter& writer, RecordRef base, const char* name) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = base;
    instance.wholeLife = true;
    return writer.AddInstance(instance);
  }
  static R::LightNode* LightNodeOf(L::LayoutManager* manager, const char* name) {
    auto* instance = dynamic_cast<L::LayoutInstanceObject*>(manager->FindInstanceObjectByName(name));
    return instance != nullptr && instance->GetLightProperty() != nullptr
               ? instance->GetLightProperty()->GetLightNode()
               : nullptr;
  }

  LayoutTesting::LayoutSystemScope system_;
  std::vector<std::unique_ptr<LayoutTesting::WrittenLayout>> written_;
};

std::array<float, 12> FogEntry(float base) {
  std::array<float, 12> e{};
  for (int i = 0; i < 12; ++i) e[static_cast<std::size_t>(i)] = base + static_cast<float>(i);
  return e;
}

TEST_F(DrawEnvTest, FogEntriesReachTheRenderersFogRecordsInTheirPlaces) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings({});
  LayoutFiles::DrawEnvDescription d;
  d.name = "field";
  d.hasFog = true;
  d.fogSource = "fog_field";
  d.fogEntries = {FogEntry(100.0f), FogEntry(200.0f)};
  writer.AddDrawEnv(d);
  LayoutFiles::DrawEnvDescription bare;
  bare.name = "bare";
  writer.AddDrawEnv(bare);
  L::LayoutManager* manager = Load(writer);
  ASSERT_NE(manager, nullptr);
  Lay::LayoutDrawEnvObject* field = manager->GetDrawEnvContainer()->FindByName("field");
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->GetFogCount(), 2u);
  float out[Lay::LayoutDrawEnvObject::kFogValues];
  ASSERT_TRUE(field->GetFog(1, out));
  const float order[] = {0, 1, 2, 3, 8, 9, 10, 4, 5, 6, 7};
  for (int k = 0; k < Lay::LayoutDrawEnvObject::kFogValues; ++k) EXPECT_EQ(out[k], 200.0f + order[k]) << k;
  EXPECT_FALSE(field->GetFog(2, out));
  EXPECT_EQ(field->GetFogValue10(0), 110.0f);
  EXPECT_STREQ(field->GetFogSource(), "fog_field");

  R::DrawEnv* env = field->GetDrawEnv();
  ASSERT_NE(env, nullptr) << "the layout's set-up runs Setup";
  EXPECT_STREQ(env->GetName(), "field");
  EXPECT_STREQ(static_cast<const char*>(env->GetFogSource()), "fog_field");
  ASSERT_EQ(env->GetFogCount(), 2);
  const R::DrawEnvFog* fog = env->GetFog(0);
  EXPECT_EQ(fog->colour.x, 100.0f);
  EXPECT_EQ(fog->colour.z, 102.0f);
  EXPECT_EQ(fog->colour.w, 110.0f);
  EXPECT_EQ(fog->nearDistance, 103.0f);
  EXPECT_EQ(fog->farDistance, 108.0f);
  EXPECT_EQ(fog->parameter, 109.0f);
  EXPECT_EQ(fog->direction.x, 104.0f);
  EXPECT_EQ(fog->direction.w, 107.0f);

  Lay::LayoutDrawEnvObject* plain = manager->GetDrawEnvContainer()->FindByName("bare");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetFogCount(), 0u);
  ASSERT_NE(plain->GetDrawEnv(), nullptr);
  EXPECT_EQ(plain->GetDrawEnv()->GetFogCount(), 0);
}

TEST_F(DrawEnvTest, FogListsLongerThanTheRendererHoldsAreBoundedAndBrokenCountsReadAsNone) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings({});
  LayoutFiles::DrawEnvDescription many;
  many.name = "many";
  many.hasFog = true;
  for (int i = 0; i < 11; ++i) many.fogEntries.push_back(FogEntry(10.0f * static_cast<float>(i)));
  writer.AddDrawEnv(many);
  LayoutFiles::DrawEnvDescription broken;
  broken.name = "broken";
  broken.hasFog = true;
  broken.fogEntries = {FogEntry(1.0f)};
  broken.fogCountOverride = 0x10000000u;
  writer.AddDrawEnv(broken);
  L::LayoutManager* manager = Load(writer);
  ASSERT_NE(manager, nullptr);
  Lay::LayoutDrawEnvObject* a = manager->GetDrawEnvContainer()->FindByName("many");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetFogCount(), 8u);
  EXPECT_EQ(a->GetDrawEnv()->GetFogCount(), 8);
  EXPECT_EQ(a->GetDrawEnv()->GetFog(7)->colour.x, 70.0f);
  Lay::LayoutDrawEnvObject* b = manager->GetDrawEnvContainer()->FindByName("broken");
  ASSERT_NE(b, nullptr);
  // A count of 2^28 is read as at most 8 entries, and only as many as the image holds.
  EXPECT_LE(b->GetFogCount(), 8u);
  for (std::uint32_t i = 0; i < b->GetFogCount(); ++i) {
    float out[Lay::LayoutDrawEnvObject::kFogValues];
    EXPECT_TRUE(b->GetFog(i, out));
  }
}

TEST_F(DrawEnvTest, LightSetsTakeOnlyLightInstancesAndOnlyGroupZeroFeedsTheLightEnvironment) {
  struct Case {
    const char* name;
    std::uint8_t kind;
    int slot;
  };
  const Case cases[] = {{"kind 0", 0, 2}, {"kind 1", 1, 5}, {"kind 7", 7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutFiles::LayoutWriter writer;
    writer.AddSettings({});
    const RecordRef sunInstance = PlaceInstance(writer, writer.AddLight("sun", 0), "sun");
    const RecordRef moonInstance = PlaceInstance(writer, writer.AddLight("moon", 0), "moon");
    const RecordRef crateInstance = PlaceInstance(writer, writer.AddBaseObject(kNull, "crate"), "crate");
    LayoutFiles::DrawEnvDescription d;
    d.name = "room";
    d.hasMainLightSet = true;
    d.mainLightSet.name = "main";
    d.mainLightSet.refs = {{sunInstance, 0, 0, 0}, {crateInstance, 0, 0, 0}, {moonInstance, 0, 0, 9}};
    LayoutFiles::DrawEnvLightGroup first;
    first.kind = c.kind;
    first.value = 77;
    first.sets = {{"a", {{moonInstance, 0, 0, 0}}}, {"b", {{sunInstance, 0, 0, 0}, {moonInstance, 0, 0, 0}}}};
    LayoutFiles::DrawEnvLightGroup second;
    second.kind = 0;
    second.sets = {{"c", {{sunInstance, 0, 0, 0}}}};
    d.lightGroups = {first, second};
    writer.AddDrawEnv(d);
    L::LayoutManager* manager = Load(writer);
    ASSERT_NE(manager, nullptr);
    R::LightNode* sun = LightNodeOf(manager, "sun");
    R::LightNode* moon = LightNodeOf(manager, "moon");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(moon, nullptr);
    Lay::LayoutDrawEnvObject* room = manager->GetDrawEnvContainer()->FindByName("room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetLightRefCount(), 3u);
    EXPECT_EQ(room->GetLightRefKind(2), 9);
    EXPECT_EQ(room->GetLightGroupCount(), 2u);
    EXPECT_EQ(room->GetLightGroupKind(0), c.kind);
    EXPECT_EQ(room->GetLightGroupValue(0), 77u);
    EXPECT_EQ(room->GetLightGroupSetCount(0), 2u);
    EXPECT_EQ(room->GetLightGroupLightCount(0, 1), 2u);
    EXPECT_EQ(room->GetLightGroupLightCount(0, 2), 0u) << "a set past the count";
    R::DrawEnv* env = room->GetDrawEnv();
    ASSERT_NE(env, nullptr);
    // The main set: the sun; the crate is no light and kind 9 is no reference kind.
    ASSERT_NE(env->GetLightSet(), nullptr);
    ASSERT_EQ(env->GetLightSet()->GetLightCount(), 1u);
    EXPECT_EQ(env->GetLightSet()->GetLight(0), sun);
    EXPECT_STREQ(env->GetLightSet()->GetName(), "main");
    // Group 0's sets in the mapped slot; group 1 (the sun alone) is not read.
    const R::LightEnv* lights = env->GetLightEnv();
    std::vector<R::LightNode*> inSlot;
    for (std::uint32_t i = 0; i < lights->GetLightCount(c.slot); ++i)
      inSlot.push_back(lights->GetLight(c.slot, i));
    EXPECT_EQ(std::count(inSlot.begin(), inSlot.end(), moon), 2);
    EXPECT_EQ(std::count(inSlot.begin(), inSlot.end(), sun), 1);
    const int other = c.slot == 2 ? 5 : 2;
    EXPECT_EQ(lights->GetLightCount(other), 0u);
    written_.clear();
  }
}

// The direction of a wind reference in double precision: (0, 0, 1) times
// RotationX(c) RotationY(b) RotationZ(a) (row vectors), scaled.
std::array<double, 3> WindReference(const LayoutFiles::Vec3& rotation, const LayoutFiles::Vec3& scale) {
  const double ax = rotation[2];
  const double ay = rotation[1];
  const double az = rotation[0];
  // (0, 0, 1) Rx = (0, -sin ax, cos ax)
  double v[3] = {0.0, -std::sin(ax), std::cos(ax)};
  // Ry rows {c, 0, -s}, {0, 1, 0}, {s, 0, c}
  double w[3] = {v[0] * std::cos(ay) + v[2] * std::sin(ay), v[1], -v[0] * std::sin(ay) + v[2] * std::cos(ay)};
  // Rz rows {c, s, 0}, {-s, c, 0}, {0, 0, 1}
  double u[3] = {w[0] * std::cos(az) - w[1] * std::sin(az), w[0] * std::sin(az) + w[1] * std::cos(az), w[2]};
  return {u[0] * scale[0], u[1] * scale[1], u[2] * scale[2]};
}

TEST_F(DrawEnvTest, WindDirectionsFollowTheRotationAnglesInReverseOrderAndBecomeItems) {
  const double halfPi = 1.5707963267948966;
  struct Case {
    const char* name;
    LayoutFiles::Vec3 rotation;
    LayoutFiles::Vec3 scale;
  };
  const Case cases[] = {
      {"none", {0, 0, 0}, {1, 1, 1}},
      {"third angle is about x", {0, 0, static_cast<float>(halfPi)}, {1, 1, 1}},
      {"first angle is about z", {static_cast<float>(halfPi), 0.3f, 0.2f}, {1, 1, 1}},
      {"scaled", {0.1f, 0.7f, -0.4f}, {2.0f, -3.0f, 0.5f}},
  };
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings({});
  const RecordRef wind = writer.AddBaseObject(19, "breeze");
  LayoutFiles::DrawEnvDescription d;
  d.name = "windy";
  for (const Case& c : cases) d.winds.push_back({c.rotation, c.scale, wind});
  writer.AddDrawEnv(d);
  L::LayoutManager* manager = Load(writer);
  ASSERT_NE(manager, nullptr);
  Lay::LayoutDrawEnvObject* windy = manager->GetDrawEnvContainer()->FindByName("windy");
  ASSERT_NE(windy, nullptr);
  ASSERT_EQ(windy->GetWindRefCount(), 4u);
  ASSERT_EQ(windy->GetItemCount(), 4);
  for (std::uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::array<double, 3> expected = WindReference(cases[i].rotation, cases[i].scale);
    const Math::Vector got = windy->GetWindDirection(i);
    EXPECT_NEAR(got.x, expected[0], 1e-5);
    EXPECT_NEAR(got.y, expected[1], 1e-5);
    EXPECT_NEAR(got.z, expected[2], 1e-5);
    EXPECT_EQ(got.w, 0.0f);
    float item[4];
    std::memcpy(item, windy->GetItem(static_cast<std::int32_t>(i)), sizeof(item));
    EXPECT_EQ(item[0], got.x);
    EXPECT_EQ(item[2], got.z);
  }
  EXPECT_EQ(windy->AddItem({7.0f, 8.0f, 9.0f, 1.0f}), 4);
  EXPECT_EQ(windy->GetItemCount(), 5);
  EXPECT_EQ(windy->GetItem(5), nullptr);
  // UpdateWind names the wind parameter by the wind object and keeps each direction.
  windy->UpdateWind();
  EXPECT_STREQ(windy->GetWindParameterName(), "breeze");
  EXPECT_EQ(windy->GetStoredWindDirection(3).x, windy->GetWindDirection(3).x);
  EXPECT_EQ(windy->GetStoredWindDirection(9).x, 0.0f);
}

TEST_F(DrawEnvTest, TheFlagNeedsBitTwoOfTheFlagsWordAndCubeMapsAreBoundedToThirtyTwo) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::uint8_t byte;
    bool flag;
  };
  const Case cases[] = {
      {"both", 0x04, 1, true}, {"no enable", 0x03, 1, false}, {"enabled, clear", 0x04, 2, false}};
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings({});
  LayoutFiles::CubeMapDescription cube;
  cube.name = "sky";
  for (std::uint32_t i = 0; i < 40; ++i) cube.entries.emplace_back(1000 + i, 2000 + i);
  const RecordRef sky = writer.AddCubeMap(cube);
  for (const Case& c : cases) {
    LayoutFiles::DrawEnvDescription d;
    d.name = c.name;
    d.flags = c.flags;
    d.flagByte = c.byte;
    d.value52 = 5.5f;
    d.value56 = 56;
    d.cubeMap = sky;
    writer.AddDrawEnv(d);
  }
  L::LayoutManager* manager = Load(writer);
  ASSERT_NE(manager, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay::LayoutDrawEnvObject* object = manager->GetDrawEnvContainer()->FindByName(c.name);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetDrawEnvFlag(), c.flag);
    EXPECT_EQ(object->GetDrawEnv()->GetFlags(), c.flag ? 1 : 0);
    EXPECT_EQ(object->GetValue52(), 5.5f);
    EXPECT_EQ(object->GetValue56(), 56u);
    EXPECT_EQ(object->GetCubeMapCount(), 32u);
    EXPECT_EQ(object->GetCubeMapEntryKey(31), 1031u);
    EXPECT_EQ(object->GetCubeMapEntryValue(31), 2031u);
    EXPECT_EQ(object->GetCubeMapEntryKey(32), 0u);
  }
  // Cube-map textures come from the cube-map object, slot by slot.
  struct Source : Lay::ILayoutCubeMapSource {
    R::TextureResourceNode* GetCubeMapTexture(std::uint32_t i) const override {
      return reinterpret_cast<R::TextureResourceNode*>(static_cast<std::uintptr_t>(0x1000 + 16 * i));
    }
  } source;
  Lay::LayoutDrawEnvObject* object = manager->GetDrawEnvContainer()->FindByName("both");
  object->UpdateCubeMaps(&source);
  EXPECT_EQ(object->GetDrawEnv()->GetCubeMap(31), source.GetCubeMapTexture(31));
  object->UpdateCubeMaps(nullptr);
  EXPECT_EQ(object->GetDrawEnv()->GetCubeMap(0), source.GetCubeMapTexture(0));
}

// A cube map's entries name the textures it asks for when the writer is
// given their names; an entry without a name keeps its raw word and asks
// for no texture by name.
TEST_F(DrawEnvTest, CubeMapEntriesNameTheTexturesTheyAskFor) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings({});
  LayoutFiles::CubeMapDescription cube;
  cube.name = "sky";
  cube.entries = {{11, 0}, {12, 0}, {13, 0}};
  cube.textures = {"sky_dawn", "", "sky_dusk_long_name"};
  const RecordRef sky = writer.AddCubeMap(cube);
  LayoutFiles::DrawEnvDescription lit;
  lit.name = "lit";
  lit.cubeMap = sky;
  writer.AddDrawEnv(lit);
  L::LayoutManager* manager = Load(writer);
  ASSERT_NE(manager, nullptr);
  Lay::LayoutDrawEnvObject* object = manager->GetDrawEnvContainer()->FindByName("lit");
  ASSERT_NE(object, nullptr);
  auto* cubeMap = dynamic_cast<L::CubeMapBaseObject*>(manager->FindBaseObject(object->GetCubeMapRecord()));
  ASSERT_NE(cubeMap, nullptr);
  ASSERT_EQ(cubeMap->GetTextureCount(), 3u);
  struct Case {
    std::uint32_t index;
    std::uint32_t code;
    const char* texture;
  };
  const Case cases[] = {{0, 11, "sky_dawn"}, {1, 12, nullptr}, {2, 13, "sky_dusk_long_name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(cubeMap->GetEntryCode(c.index), c.code);
    const char* id = cubeMap->GetTextureId(c.index);
    if (c.texture == nullptr) {
      EXPECT_EQ(id, nullptr);
    } else {
      ASSERT_NE(id, nullptr);
      EXPECT_STREQ(id, c.texture);
      EXPECT_STREQ(cubeMap->GetResourceId(c.index), c.texture);
    }
  }
}

TEST(DrawEnvContainerTest, HoldsOneReferenceEachAndFindsByRecordAndName) {
  LayoutTesting::LayoutMemoryScope memory;
  Lay::LayoutDrawEnvContainer container;
  Lay::LayoutDrawEnvContainer other;
  EXPECT_EQ(container.CreateDrawEnvObject(static_cast<Lay::LayoutRecord>(nullptr), nullptr), nullptr);
  EXPECT_EQ(container.GetCount(), 0u);
  EXPECT_EQ(container.FindByName("a"), nullptr);
  Lay::LayoutDrawEnvObject* a = container.CreateDrawEnvObject("a", nullptr);
  Lay::LayoutDrawEnvObject* b = container.CreateDrawEnvObject("twin", nullptr);
  Lay::LayoutDrawEnvObject* c = container.CreateDrawEnvObject("twin", nullptr);
  Lay::LayoutDrawEnvObject* foreign = other.CreateDrawEnvObject("foreign", nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(container.GetCount(), 3u);
  // Of two equal names the first in iteration order.
  Lay::LayoutDrawEnvObject* first = nullptr;
  for (auto at = container.Begin(); container.IsValid(at); container.Next(at))
    if (first == nullptr && std::strcmp(container.GetValue(at)->GetName(), "twin") == 0)
      first = container.GetValue(at);
  EXPECT_EQ(container.FindByName("twin"), first);
  EXPECT_FALSE(container.DestroyDrawEnvObject(foreign));
  EXPECT_EQ(container.FindByRecord(reinterpret_cast<Lay::LayoutRecord>(a)), nullptr)
      << "an object made by code has no record";
  for (Lay::LayoutDrawEnvObject* o : {a, b, c}) o->AddRef();
  container.Clear();
  EXPECT_EQ(container.GetCount(), 0u);
  for (Lay::LayoutDrawEnvObject* o : {a, b, c}) {
    EXPECT_EQ(o->GetReferenceCount(), 1);
    o->Release();
  }
  EXPECT_TRUE(other.DestroyDrawEnvObject(foreign));
  EXPECT_EQ(other.GetCount(), 0u);
}

}  // namespace

// The layout kinds reach the draw environments of their layout through the
// default draw manager: the cube-map kind's textures land in the cube-map
// slots (and leave them on release), the wind kind's loaded animation writes
// the wind parameter of every environment that names it.
namespace YORB::Ulka::Engine::Lay::Default::External::Dw::KindsReach {

namespace Lay = ::YORB::Ulka::Engine::Lay::Parvel;

namespace PE = YORB::Ulka::Engine::Lay::Parvel::External;
namespace D = YORB::Ulka::Engine::Lay::Default::External::Dw;
namespace A = YORB::Ulka::Engine::Dw::Animation;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

struct DrawConnector : PE::ILayExternalManagerConnector {
  D::LayDrawManager* draw = nullptr;
  PE::ILaySchedulerManager* GetSchedulerManager() override { return nullptr; }
  PE::ILayEffectManager* GetEffectManager() override { return nullptr; }
  PE::ILaySoundManager* GetSoundManager() override { return nullptr; }
  PE::ILayPhysicsManager* GetPhysicsManager() override { return nullptr; }
  PE::ILayDrawManager* GetDrawManager() override { return draw; }
};

class NodeBindInfo : public L::ILayoutResourceBindInfo {
 public:
  bool IsReady() const override { return true; }
  bool IsReloadRequested() const override { return false; }
  ResourceNode* GetResourceNode(std::uint32_t index) override {
    return index < nodes.size() ? nodes[index] : nullptr;
  }
  void RequestResource(const char*, std::uint32_t, ResourceNode*) override {}
  void ResetRequests() override {}
  std::vector<ResourceNode*> nodes;
};

// A wind motion of one node whose single power curve makes one power set.
LayoutFiles::Bytes WindMotionFile() {
  AnimationFiles::AnimationFileWriter writer;
  writer.SetEndFrame(40.0f);
  writer.SetNodeNames({"tree"});
  AnimationFiles::Group group;
  group.id = 0;
  group.useFlags = false;
  AnimationFiles::Curve power;
  power.name = "wavingPowerR";
  power.kind = AnimationFiles::Kind::kConstant;
  power.constant = 2.0f;
  group.curves.push_back(power);
  writer.SetCurveGroups({group});
  return writer.Build();
}

// A wind definition of one animation entry named `entry`, without embedded data.
LayoutFiles::RecordRef AddWind(LayoutFiles::LayoutWriter& writer, const std::string& name,
                               const std::string& entry) {
  LayoutFiles::Bytes body(40 - 16, 0);
  body[24 - 16] = 1;  // one entry
  LayoutFiles::PointerField table;
  table.at = 20;
  table.target = LayoutFiles::PointerField::Target::kBlock;
  table.block.assign(12, 0);
  LayoutFiles::PointerField id;
  id.at = 0;
  id.target = LayoutFiles::PointerField::Target::kText;
  id.text = entry;
  table.blockFields.push_back(id);
  return writer.AddRecord("BaseObjects/DrawEnvObjects/Wind/WindBaseObject", name, std::move(body), {table});
}

TEST_F(DrawEnvTest, TheCubeMapAndWindKindsReachTheirLayoutsDrawEnvironments) {
  D::LayDrawManager draw;
  DrawConnector connector;
  connector.draw = &draw;
  if (YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager() == nullptr)
    YORB::Ulka::Engine::Lay::Parvel::API::SetLayExternalObjectManager(new PE::LayExternalObjectManager());
  ASSERT_NE(YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager(), nullptr);
  YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager()->SetConnector(&connector, false);

  LayoutFiles::LayoutWriter writer;
  writer.AddSettings({});
  LayoutFiles::CubeMapDescription cube;
  cube.name = "sky";
  cube.entries = {{1, 0}, {2, 0}};
  const RecordRef sky = writer.AddCubeMap(cube);
  const RecordRef breeze = AddWind(writer, "breeze", "gust");
  LayoutFiles::DrawEnvDescription lit;
  lit.name = "lit";
  lit.cubeMap = sky;
  lit.winds.push_back({{0, 0, 0}, {1, 1, 1}, breeze});
  writer.AddDrawEnv(lit);
  LayoutFiles::DrawEnvDescription plain;
  plain.name = "plain";
  writer.AddDrawEnv(plain);
  L::LayoutManager* manager = Load(writer);
  ASSERT_NE(manager, nullptr);
  Lay::LayoutDrawEnvObject* object = manager->GetDrawEnvContainer()->FindByName("lit");
  Lay::LayoutDrawEnvObject* other = manager->GetDrawEnvContainer()->FindByName("plain");
  ASSERT_NE(object, nullptr);
  ASSERT_NE(other, nullptr);

  // The draw manager hands the layout's environments to the kinds.
  std::vector<L::Kinds::IKindDrawEnvObject*> collected;
  draw.CollectDrawEnvObjects(manager, collected);
  EXPECT_EQ(collected, (std::vector<L::Kinds::IKindDrawEnvObject*>{object, other}));

  auto* cubeMap = dynamic_cast<L::CubeMapBaseObject*>(manager->FindBaseObject(object->GetCubeMapRecord()));
  ASSERT_NE(cubeMap, nullptr);
  EXPECT_EQ(cubeMap->GetResourceBin(), object->GetCubeMapRecord());
  YORB::Ulka::Engine::Dw::SceneGraph::Held<R::TextureResourceNode> t0(new R::TextureResourceNode());
  YORB::Ulka::Engine::Dw::SceneGraph::Held<R::TextureResourceNode> t1(new R::TextureResourceNode());
  NodeBindInfo textures;
  textures.nodes = {t0.Get(), t1.Get()};
  ASSERT_TRUE(cubeMap->ResolveResources(&textures, true));
  EXPECT_EQ(object->GetDrawEnv()->GetCubeMap(0), t0.Get());
  EXPECT_EQ(object->GetDrawEnv()->GetCubeMap(1), t1.Get());
  EXPECT_EQ(other->GetDrawEnv()->GetCubeMap(0), nullptr) << "it names no cube map";
  Lay::Common::TDynamicPointerArray<ResourceNode> released;
  cubeMap->ReleaseResources(released);
  EXPECT_EQ(object->GetDrawEnv()->GetCubeMap(0), nullptr);
  EXPECT_EQ(object->GetDrawEnv()->GetCubeMap(1), nullptr);

  auto* wind = dynamic_cast<L::WindBaseObject*>(manager->FindBaseObject(object->GetWindRecord(0)));
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(object->GetWindCount(), 1u);
  EXPECT_EQ(object->GetWindRecord(1), nullptr);
  const LayoutFiles::Bytes motion = WindMotionFile();
  YORB::Ulka::Engine::Dw::SceneGraph::Held<A::AnimationResourceNode> gust(
      new A::AnimationResourceNode("gust", YORB::Ulka::Engine::Dw::SceneGraph::Resource::MakeTypeCode("btm"),
                                   motion.data(), static_cast<std::uint32_t>(motion.size())));
  NodeBindInfo bind;
  bind.nodes = {gust.Get()};
  // The loaded node builds the manipulator (the entry has no embedded data to fall back on).
  ASSERT_TRUE(wind->ResolveResources(&bind, true));
  ASSERT_TRUE(wind->HasManipulator());
  const R::WindParameter* parameter = object->GetDrawEnv()->GetWindParameter();
  EXPECT_STREQ(parameter->GetName(), "breeze");
  ASSERT_EQ(parameter->GetPowerSetCount(), 1u);
  ASSERT_NE(parameter->GetPowerSet(0), nullptr);
  EXPECT_STREQ(parameter->GetPowerSet(0)->GetNodeName(), "tree");
  EXPECT_EQ(other->GetDrawEnv()->GetWindParameter()->GetPowerSetCount(), 0u);

  YORB::Ulka::Engine::Lay::Parvel::API::GetLayExternalObjectManager()->SetConnector(nullptr, false);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw::KindsReach
