// The map model drawable: actors per own model, share groups drawn as slots
// of one instanced model, part placements against Eigen, the draw-layer
// table, visibility, counted hiding and the bounded placement table.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>

#include "support/LayoutDoubles.h"
#include "tests/Application/Scene/Actor/Map/Model/ModelDoubles.h"

namespace Application::Scene::Actor::Map::Model {
namespace {

using namespace TestDoubles;
using Tools::LayoutData::BgInstanceDescription;
using Tools::LayoutData::LayoutImageBytes;

using Mat4 = Eigen::Matrix4d;

Mat4 ToEigen(const Matrix& m) {
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out(r, c) = m.m[r][c];
  return out;
}

// Row-vector rotation about x, then y, then z: Rx * Ry * Rz.
Mat4 Rotation(double ax, double ay, double az) {
  Mat4 rx = Mat4::Identity(), ry = Mat4::Identity(), rz = Mat4::Identity();
  rx(1, 1) = std::cos(ax), rx(1, 2) = std::sin(ax), rx(2, 1) = -std::sin(ax), rx(2, 2) = std::cos(ax);
  ry(0, 0) = std::cos(ay), ry(0, 2) = -std::sin(ay), ry(2, 0) = std::sin(ay), ry(2, 2) = std::cos(ay);
  rz(0, 0) = std::cos(az), rz(0, 1) = std::sin(az), rz(1, 0) = -std::sin(az), rz(1, 1) = std::cos(az);
  return rx * ry * rz;
}

Mat4 ScaleOf(double x, double y, double z) {
  Mat4 s = Mat4::Identity();
  s(0, 0) = x, s(1, 1) = y, s(2, 2) = z;
  return s;
}

Mat4 TranslationOf(double x, double y, double z) {
  Mat4 t = Mat4::Identity();
  t(3, 0) = x, t(3, 1) = y, t(3, 2) = z;
  return t;
}

void ExpectNear(const Matrix& actual, const Mat4& expected, double tolerance, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.m[r][c], expected(r, c), tolerance) << what << " " << r << c;
}

Matrix Translated(float x, float y, float z) {
  Matrix m = Identity();
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  return m;
}

class ModelDrawableTest : public ::testing::Test {
 protected:
  std::uint32_t AddRecord(const BgInstanceDescription& description) {
    const std::uint32_t at = Tools::LayoutData::WriteBgInstanceRecord(writer, description);
    image = writer.Bytes();
    return at;
  }
  Instance MakeInstance(std::uint32_t type, const char* id, std::uint32_t recordAt) {
    Instance instance;
    instance.type = type;
    instance.id = id;
    instance.layout = &layout;
    instance.block = &groups;
    instance.image = &image;
    instance.recordAt = recordAt;
    return instance;
  }

  LayoutImageBytes writer;
  std::vector<std::uint8_t> image;
  LayoutInfo layout;
  MapModelShareGroups groups;
  CullingView view;
  Host host{view};
};

// One BG layout: a share group of three BGParts members and one instance
// with part placements.
TEST_F(ModelDrawableTest, ShareGroupAndPlacementsDrawThroughTwoActors) {
  BgInstanceDescription shared;
  shared.shareName = "fence";
  shared.drawFlags = 0x02;
  const std::uint32_t sharedAt = AddRecord(shared);
  BgInstanceDescription placed;
  placed.drawFlags = 0x08;
  placed.placements = {{{1, 2, 3}, {0.3f, -0.7f, 1.1f}, {2, 1, 0.5f}, "roof"},
                       {{-4, 0, 9}, {1.2f, 0.4f, -0.2f}, {1, 3, 1}, "door"}};
  const std::uint32_t placedAt = AddRecord(placed);

  Instance members[3] = {MakeInstance(2, "a", sharedAt), MakeInstance(2, "b", sharedAt),
                         MakeInstance(2, "c", sharedAt)};
  Instance house = MakeInstance(2, "house", placedAt);
  LayDefaultModelObject drawables[4] = {LayDefaultModelObject(host), LayDefaultModelObject(host),
                                        LayDefaultModelObject(host), LayDefaultModelObject(host)};
  const Matrix parent = Translated(100, 0, -50);
  for (int i = 0; i < 3; ++i) {
    members[i].local = Translated(10.0f * i, 1, 2);
    ASSERT_TRUE(drawables[i].Setup(kModelNode, &members[i], parent));
  }
  house.local = Translated(5, 6, 7);
  ASSERT_TRUE(drawables[3].Setup(kModelNode, &house, parent));

  // One actor per own model: the group's first member and the house.
  ASSERT_EQ(host.actors.size(), 2u);
  EXPECT_EQ(drawables[1].GetOwnActor(), nullptr);
  EXPECT_EQ(drawables[1].GetSharedActor(), drawables[0].GetOwnActor());
  EXPECT_EQ(drawables[2].GetShareIndex(), 2);
  EXPECT_FALSE(drawables[0].GetOwnActor()->IsVisible());  // the first member's own actor stays hidden

  groups.SetUpShareGroups();
  // Set up, the shared model draws every member: its actor is shown for the culling.
  EXPECT_TRUE(drawables[0].GetOwnActor()->IsVisible());
  RecordingModel* sharedModel = host.models[0];
  ASSERT_EQ(sharedModel->slots.size(), 3u);
  for (int i = 0; i < 3; ++i)
    ExpectNear(sharedModel->slots[i], ToEigen(Translated(100.0f + 10.0f * i, 1, -48)), 1e-5, "member slot");

  drawables[2].SetVisible(false);
  EXPECT_FALSE(drawables[2].IsVisible());
  EXPECT_TRUE(drawables[1].IsVisible());
  Mat4 collapsed = ToEigen(Translated(120, 1, -48));
  collapsed.topLeftCorner<3, 3>().setZero();
  ExpectNear(sharedModel->slots[2], collapsed, 1e-6, "hidden member");
  ExpectNear(sharedModel->slots[1], ToEigen(Translated(110, 1, -48)), 1e-6, "other member");
  drawables[2].SetVisible(true);
  ExpectNear(sharedModel->slots[2], ToEigen(Translated(120, 1, -48)), 1e-6, "shown again");

  // Placement slots: scale x rotation x translation x world.
  RecordingModel* houseModel = host.models[1];
  ASSERT_EQ(houseModel->slots.size(), 2u);
  const Mat4 world = ToEigen(Translated(105, 6, -43));
  for (std::size_t i = 0; i < placed.placements.size(); ++i) {
    const auto& p = placed.placements[i];
    const Mat4 expected = ScaleOf(p.scale[0], p.scale[1], p.scale[2]) *
                          Rotation(p.rotation[0], p.rotation[1], p.rotation[2]) *
                          TranslationOf(p.translation[0], p.translation[1], p.translation[2]) * world;
    ExpectNear(houseModel->slots[i], expected, 1e-4, "placement");
  }
  // Both are BG-layer models with draw flag 2 or 4: both in the bounding-box tree.
  EXPECT_EQ(host.tree.size(), 2u);
  EXPECT_EQ(houseModel->layer, 3);
  EXPECT_EQ(houseModel->subPriority, 3);

  // Moving the house refills its slots; a member moves its own slot only.
  drawables[3].SetWorldMatrix(Translated(0, 0, 0));
  const auto& p0 = placed.placements[0];
  ExpectNear(houseModel->slots[0],
             ScaleOf(p0.scale[0], p0.scale[1], p0.scale[2]) *
                 Rotation(p0.rotation[0], p0.rotation[1], p0.rotation[2]) *
                 TranslationOf(p0.translation[0], p0.translation[1], p0.translation[2]),
             1e-4, "moved placement");
  drawables[1].SetWorldMatrix(Translated(7, 7, 7));
  ExpectNear(sharedModel->slots[1], ToEigen(Translated(7, 7, 7)), 1e-6, "moved member");
  ExpectNear(sharedModel->slots[0], ToEigen(Translated(100, 1, -48)), 1e-6, "first member kept");

  // A hidden member that moves stays collapsed at its new place.
  drawables[2].SetVisible(false);
  drawables[2].SetWorldMatrix(Translated(-3, 4, 5));
  Mat4 movedHidden = ToEigen(Translated(-3, 4, 5));
  movedHidden.topLeftCorner<3, 3>().setZero();
  ExpectNear(sharedModel->slots[2], movedHidden, 1e-6, "moved hidden member");

  for (auto& drawable : drawables) drawable.Release();
  EXPECT_TRUE(host.actors.empty());
  EXPECT_TRUE(host.tree.empty());
  EXPECT_TRUE(host.lit.empty());
}

// A block sets its groups up one by one as their members are built: a group
// set up by name leaves the others alone, and no group is set up twice.
TEST_F(ModelDrawableTest, EachShareGroupIsSetUpOnceAndAlone) {
  BgInstanceDescription fence;
  fence.shareName = "fence";
  fence.drawFlags = 0x02;
  const std::uint32_t fenceAt = AddRecord(fence);
  BgInstanceDescription lamp;
  lamp.shareName = "lamp";
  lamp.drawFlags = 0x02;
  const std::uint32_t lampAt = AddRecord(lamp);

  Instance instances[4] = {MakeInstance(2, "f0", fenceAt), MakeInstance(2, "f1", fenceAt),
                           MakeInstance(2, "l0", lampAt), MakeInstance(2, "l1", lampAt)};
  LayDefaultModelObject drawables[4] = {LayDefaultModelObject(host), LayDefaultModelObject(host),
                                        LayDefaultModelObject(host), LayDefaultModelObject(host)};
  for (int i = 0; i < 4; ++i) {
    instances[i].local = Translated(3.0f * i, 0, 0);
    ASSERT_TRUE(drawables[i].Setup(kModelNode, &instances[i], Identity()));
  }
  ASSERT_EQ(host.models.size(), 2u);
  RecordingModel* fenceModel = host.models[0];
  RecordingModel* lampModel = host.models[1];

  EXPECT_FALSE(groups.SetUpShareGroup("gate"));
  EXPECT_FALSE(groups.SetUpShareGroup(nullptr));
  EXPECT_TRUE(groups.SetUpShareGroup("lamp"));
  EXPECT_EQ(lampModel->slots.size(), 2u);
  EXPECT_TRUE(fenceModel->slots.empty());
  EXPECT_TRUE(drawables[2].GetOwnActor()->IsVisible());
  EXPECT_FALSE(drawables[0].GetOwnActor()->IsVisible());
  EXPECT_FALSE(groups.SetUpShareGroup("lamp"));
  ExpectNear(lampModel->slots[1], ToEigen(Translated(9, 0, 0)), 1e-6, "second lamp");

  groups.SetUpShareGroups();
  ASSERT_EQ(fenceModel->slots.size(), 2u);
  EXPECT_EQ(lampModel->slots.size(), 2u);
  ExpectNear(fenceModel->slots[1], ToEigen(Translated(3, 0, 0)), 1e-6, "second fence post");

  // The group's actor answers for the map, layout and block of its first
  // member; background actors carry no actor value, and neither does a
  // member without an own actor.
  BgModelActor* actor = drawables[0].GetOwnActor();
  EXPECT_EQ(&actor->GetMapActor(), static_cast<IBgCullingView*>(&view));
  EXPECT_EQ(actor->GetLayoutManager(), &layout);
  EXPECT_EQ(actor->GetBlock(), &groups);
  EXPECT_EQ(drawables[0].GetActorValue(), 0);
  EXPECT_EQ(drawables[1].GetActorValue(), 0);
  for (auto& drawable : drawables) drawable.Release();
  EXPECT_TRUE(host.actors.empty());
}

// A named part hides or shows its own slot alone; names outside the table,
// and placements beyond the instance array, are never written.
TEST_F(ModelDrawableTest, SetPartVisibleCollapsesOnlyTheNamedPlacement) {
  BgInstanceDescription placed;
  placed.placements = {{{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, "wheel"},
                       {{0, 2, 0}, {0.5f, 0, 0}, {2, 2, 2}, "sail"},
                       {{0, 0, 3}, {0, 0, 0}, {1, 1, 1}, "mast"}};
  Instance ship = MakeInstance(2, "ship", AddRecord(placed));
  LayDefaultModelObject drawable(host);
  ASSERT_TRUE(drawable.Setup(kModelNode, &ship, Identity()));
  RecordingModel* model = host.models[0];
  const std::vector<Matrix> shown = model->slots;

  drawable.SetPartVisible(false, "sail");
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(model->slots[1].m[r][c], 0.0f);
  EXPECT_EQ(model->slots[1].m[3][1], shown[1].m[3][1]);  // translation kept
  EXPECT_EQ(0, std::memcmp(&model->slots[0], &shown[0], sizeof(Matrix)));
  EXPECT_EQ(0, std::memcmp(&model->slots[2], &shown[2], sizeof(Matrix)));
  drawable.SetPartVisible(true, "sail");
  EXPECT_EQ(0, std::memcmp(&model->slots[1], &shown[1], sizeof(Matrix)));

  const std::vector<Matrix> before = model->slots;
  drawable.SetPartVisible(false, "keel");
  drawable.SetPartVisible(false, "wheelhouse");
  EXPECT_EQ(0, std::memcmp(model->slots.data(), before.data(), sizeof(Matrix) * before.size()));

  // A shorter instance array bounds the search: "mast" lies beyond it.
  model->slots.resize(2);
  drawable.SetPartVisible(false, "mast");
  EXPECT_EQ(model->slots.size(), 2u);
}

// The placement table is read through the image's checked view.
TEST_F(ModelDrawableTest, PlacementTablesThatLeaveTheImageAreEmpty) {
  BgInstanceDescription placed;
  placed.placements = {{{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, "a"}};
  placed.countOverride = 0x08000000;  // runs far past the image
  Instance broken = MakeInstance(2, "broken", AddRecord(placed));
  EXPECT_EQ(broken.GetRecord().GetPlacementCount(), 0u);
  LayDefaultModelObject drawable(host);
  ASSERT_TRUE(drawable.Setup(kModelNode, &broken, Translated(1, 2, 3)));
  EXPECT_TRUE(host.models[0]->slots.empty());
  ExpectNear(host.models[0]->world, ToEigen(Translated(1, 2, 3)), 0, "plain model");

  // A rotation pointer outside the image skips that entry.
  BgInstanceDescription good;
  good.placements = {{{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, "a"}, {{2, 0, 0}, {0, 0, 0}, {1, 1, 1}, "b"}};
  const std::uint32_t at = AddRecord(good);
  std::uint32_t table = 0;
  std::memcpy(&table, image.data() + at + 20, 4);
  const std::uint32_t outside = static_cast<std::uint32_t>(image.size()) + 64;
  std::memcpy(image.data() + table + 12, &outside, 4);
  Instance partly = MakeInstance(2, "partly", at);
  PartPlacement placement;
  EXPECT_FALSE(partly.GetRecord().GetPlacement(0, placement));
  ASSERT_TRUE(partly.GetRecord().GetPlacement(1, placement));
  EXPECT_STREQ(placement.name, "b");
}

struct LayerCase {
  const char* name;
  std::uint8_t category;
  std::int32_t layoutKind;
  const char* layer;
  std::int32_t subPriority;
  bool bgFlag;
};

TEST_F(ModelDrawableTest, CategoryByteSelectsLayerSubPriorityAndBgFlag) {
  const LayerCase cases[] = {
      {"first sky code", 2, 8192, "SKY", 3, false},    {"last sky code", 5, 8192, "SKY", 0, false},
      {"last low code", 9, 8192, "BGLOW", 0, false},   {"first low code", 6, 0, "BGLOW", 3, false},
      {"bg second code", 11, 8192, "BG", 2, true},     {"first water code", 14, 8192, "WATER", 3, true},
      {"last water code", 17, 8192, "WATER", 0, true}, {"other on low layout", 18, 4096, "BGLOW", 3, false},
      {"other on weather", 0, 0, "SKY", 3, false},     {"other on sky", 1, 1, "SKY", 3, false},
      {"other on field", 200, 8192, "BG", 3, true},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawLayerChoice choice = SelectDrawLayer(c.category, c.layoutKind);
    EXPECT_STREQ(choice.name, c.layer);
    EXPECT_EQ(choice.subPriority, c.subPriority);
    Instance instance = MakeInstance(1, "chip", 0);
    instance.category = c.category;
    layout.kind = c.layoutKind;
    LayDefaultModelObject drawable(host);
    ASSERT_TRUE(drawable.Setup(kModelNode, &instance, Identity()));
    EXPECT_EQ((drawable.GetFlags() & LayDefaultModelObject::kFlagBgLayer) != 0, c.bgFlag);
    EXPECT_EQ(host.models.back()->layer, host.layers.at(c.layer));
  }
  host.layers.erase("WATER");
  Instance water = MakeInstance(1, "pond", 0);
  water.category = 14;
  LayDefaultModelObject drawable(host);
  ASSERT_TRUE(drawable.Setup(kModelNode, &water, Identity()));
  EXPECT_EQ(host.models.back()->layer, 0);  // an unknown layer name uses layer 0
}

TEST_F(ModelDrawableTest, SetupRefusesAndDegradesAsTheSceneAllows) {
  Instance instance = MakeInstance(1, "rock", 0);
  LayDefaultModelObject drawable(host);
  EXPECT_FALSE(drawable.Setup(nullptr, &instance, Identity()));
  host.loadMode = Application::Scene::Interfaces::MapLoadMode::kCut;
  host.disabled.insert("layout/rock");
  EXPECT_FALSE(drawable.Setup(kModelNode, &instance, Identity()));
  host.loadMode = Application::Scene::Interfaces::MapLoadMode::kRegion;
  host.actorsAvailable = false;
  EXPECT_TRUE(drawable.Setup(kModelNode, &instance, Identity()));
  EXPECT_EQ(drawable.GetOwnActor(), nullptr);
  EXPECT_FALSE(drawable.IsVisible());
  host.actorsAvailable = true;
  host.modelsAvailable = false;
  EXPECT_FALSE(drawable.Setup(kModelNode, &instance, Identity()));
  EXPECT_EQ(host.dumps, 1);
  drawable.Release();
  EXPECT_TRUE(host.actors.empty());
}

TEST_F(ModelDrawableTest, HideCountedCountsAndMotionsFollowTheirRules) {
  Instance instance = MakeInstance(1, "tree", 0);
  LayDefaultModelObject drawable(host);
  ASSERT_TRUE(drawable.Setup(kModelNode, &instance, Identity()));
  RecordingModel* model = host.models[0];
  drawable.HideCounted(true);
  drawable.HideCounted(true);
  drawable.HideCounted(false);
  EXPECT_FALSE(model->updateEnabled);
  EXPECT_FALSE(model->motions.enabled);
  EXPECT_FALSE(drawable.GetOwnActor()->IsControllerEnabled());
  drawable.HideCounted(false);
  EXPECT_TRUE(model->updateEnabled);
  EXPECT_TRUE(model->motions.enabled);

  const std::int32_t index = drawable.AddMotion(kModelNode);
  EXPECT_EQ(drawable.GetMotionCount(), 1u);
  drawable.SetMotionFrame(index, -1.0f);
  EXPECT_EQ(drawable.GetMotionFrame(index), 90.0f);
  drawable.SetMotionFrame(index, 12.0f);
  EXPECT_EQ(drawable.GetMotionFrame(index), 12.0f);
  EXPECT_TRUE(drawable.RemoveMotion(index));
  EXPECT_EQ(drawable.GetMotionCount(), 0u);

  // Draw flags 1 to 4 are bits 2 to 5; flag 5 inverts into the model flag.
  drawable.SetDrawFlag(1, true);
  drawable.SetDrawFlag(4, true);
  EXPECT_EQ(model->drawFlags, 0x24u);
  drawable.SetDrawFlag(5, false);
  EXPECT_TRUE(model->modelFlag);
  drawable.SetOptionalMode(0x03);
  EXPECT_EQ(model->drawMode, 0);
  drawable.SetOptionalMode(0x82);
  EXPECT_EQ(model->drawMode, 2);
}

TEST(ResourceKeys, SixteenBytesDecide) {
  EXPECT_TRUE(IsSameResourceKey(KeyOfName("bg_rock_0123456789"), KeyOfName("bg_rock_01234567XX")));
  EXPECT_FALSE(IsSameResourceKey(KeyOfName("bg_rock_a"), KeyOfName("bg_rock_b")));
  EXPECT_TRUE(IsSameResourceKey(KeyOfName(""), KeyOfName(nullptr)));
}

// TransformAABB against the eight corners transformed in double precision.
TEST(TransformAABB, MatchesTheEightCornersTransformed) {
  struct Case {
    const char* name;
    float angles[3], scale[3], translation[3];
  };
  const Case cases[] = {{"identity", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
                        {"rotated", {0.4f, -1.2f, 2.5f}, {1, 1, 1}, {3, -4, 5}},
                        {"mirrored", {0.1f, 0.2f, 0.3f}, {-2, 0.5f, 3}, {-10, 0, 1}}};
  const AABB box{Vector{-1, -2, 0.5f, 1}, Vector{3, 1, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix m = PlacementMatrix(c.translation, c.angles, c.scale, Identity());
    const Mat4 e = ToEigen(m);
    Eigen::Vector3d lo = Eigen::Vector3d::Constant(1e300), hi = Eigen::Vector3d::Constant(-1e300);
    for (int k = 0; k < 8; ++k) {
      Eigen::RowVector4d p((k & 1) ? box.maximum.x : box.minimum.x, (k & 2) ? box.maximum.y : box.minimum.y,
                           (k & 4) ? box.maximum.z : box.minimum.z, 1.0);
      const Eigen::RowVector4d q = p * e;
      lo = lo.cwiseMin(q.head<3>().transpose());
      hi = hi.cwiseMax(q.head<3>().transpose());
    }
    AABB out{};
    TransformAABB(box, out, m);
    const AABB merged = AABB::Transform(box, m);
    const float got[2][3] = {{out.minimum.x, out.minimum.y, out.minimum.z},
                             {out.maximum.x, out.maximum.y, out.maximum.z}};
    const float viaMerge[2][3] = {{merged.minimum.x, merged.minimum.y, merged.minimum.z},
                                  {merged.maximum.x, merged.maximum.y, merged.maximum.z}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(got[0][i], lo(i), 1e-4);
      EXPECT_NEAR(got[1][i], hi(i), 1e-4);
      EXPECT_NEAR(viaMerge[0][i], lo(i), 1e-4);
      EXPECT_NEAR(viaMerge[1][i], hi(i), 1e-4);
    }
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Model

namespace Application::Scene::Actor::Map::Model {
namespace {

// The factory hands out drawables from the layout memory space that are
// deleted through the library's drawable interface.
TEST(ModelDrawableFactory, MakesMapDrawablesOfKindZero) {
  LayoutDoubles::LayoutMemoryScope memory;
  Model::TestDoubles::CullingView view;
  Model::TestDoubles::Host host(view);
  LayDefaultModelObjectFactory factory(host);
  EXPECT_EQ(factory.GetKind(), 0u);
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutDrawable* drawable = factory.CreateDrawable();
  ASSERT_NE(drawable, nullptr);
  auto* model = dynamic_cast<LayDefaultModelObject*>(drawable);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetFlags(), LayDefaultModelObject::kFlagVisible | LayDefaultModelObject::kFlagBgLayer);
  EXPECT_EQ(model->GetShareIndex(), -1);
  delete drawable;
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Model
