// The layout draw manager: occluder ids over the renderer's occlusion culler,
// geometry instance groups and the draw-environment container it makes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Culling/CullingOcclusion.h"
#include "src/Lay/Default/External/Dw/LayDrawEnvWindManipulator.h"
#include "src/Lay/Default/External/Dw/LayDrawManager.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace {

namespace D = YORB::Ulka::Engine::Lay::Default::External::Dw;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace Math = YORB::Ulka::Engine::Math;

R::OcclusionCuller* culler = nullptr;
R::OcclusionCuller* TheCuller() {
  return culler;
}

class DrawManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    culler = &occlusion_;
    D::LayDrawManager reset(TheCuller);
    reset.ClearOccluders();  // the shared counter starts at 0
  }
  void TearDown() override { culler = nullptr; }

  LayoutTesting::LayoutMemoryScope memory_;
  R::OcclusionCuller occlusion_;
};

TEST_F(DrawManagerTest, OccluderIdsComeFromOneCounterAndDestroyAnswersWhetherOneWent) {
  D::LayDrawManager first(TheCuller);
  D::LayDrawManager second(TheCuller);
  EXPECT_EQ(first.CreateOccluder(2), D::LayDrawManager::kNoOccluder);
  EXPECT_EQ(first.CreateOccluder(-1), D::LayDrawManager::kNoOccluder);
  EXPECT_EQ(occlusion_.GetOccluderCount(), 0u);
  const std::int32_t a = first.CreateOccluder(0);
  const std::int32_t b = second.CreateOccluder(1);
  const std::int32_t c = first.CreateOccluder(1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(occlusion_.GetOccluderCount(), 3u);
  EXPECT_EQ(occlusion_.GetOccluders()[1]->kind, R::Occluder::kBox);
  // The matrix reaches the occluder, which rebuilds its box.
  Math::Matrix m;
  m.SetIdentity();
  m.SetTranslation({5.0f, 0.0f, 0.0f, 1.0f});
  first.SetOccluderMatrix(a, m);
  first.SetOccluderMatrix(b, m);  // another manager's id: ignored
  EXPECT_FLOAT_EQ(occlusion_.GetOccluders()[0]->centre.x, 5.0f);
  EXPECT_FLOAT_EQ(occlusion_.GetOccluders()[1]->centre.x, 0.0f);
  EXPECT_TRUE(first.DestroyOccluder(a));
  EXPECT_FALSE(first.DestroyOccluder(a));
  EXPECT_FALSE(first.DestroyOccluder(-1));
  EXPECT_FALSE(first.DestroyOccluder(b));
  EXPECT_EQ(occlusion_.GetOccluderCount(), 2u);
  first.ClearOccluders();
  EXPECT_EQ(first.GetOccluderCount(), 0u);
  EXPECT_EQ(D::LayDrawManager::PeekOccluderCounter(), 0);
  EXPECT_EQ(occlusion_.GetOccluderCount(), 1u) << "the other manager's occluder stays";
}

TEST_F(DrawManagerTest, WithoutACullerNothingIsCreated) {
  culler = nullptr;
  D::LayDrawManager manager(TheCuller);
  EXPECT_EQ(manager.CreateOccluder(0), D::LayDrawManager::kNoOccluder);
  D::LayDrawManager none;
  EXPECT_EQ(none.CreateOccluder(1), D::LayDrawManager::kNoOccluder);
}

TEST_F(DrawManagerTest, GeometryGroupsTakeTheFirstFreeIdAndGoAtTheirLastRelease) {
  D::LayDrawManager manager(TheCuller);
  const std::string longName(40, 'g');
  D::GeometryInstanceGroup* g0 = manager.CreateGeometryInstanceGroup(11, longName.c_str(), 22);
  ASSERT_NE(g0, nullptr);
  EXPECT_EQ(std::string(g0->name), longName.substr(0, 31));
  EXPECT_EQ(g0->valueA, 22u);
  EXPECT_EQ(g0->valueB, 11u);
  EXPECT_EQ(g0->referenceCount, 0);
  EXPECT_EQ(g0->id, 0);
  EXPECT_EQ(manager.CreateGeometryInstanceGroup(0, "one", 0)->id, 1);
  EXPECT_EQ(manager.CreateGeometryInstanceGroup(0, "two", 0)->id, 2);
  EXPECT_EQ(manager.FindGeometryInstanceGroupByName("two")->id, 2);
  EXPECT_EQ(manager.FindGeometryInstanceGroupByName("three"), nullptr);
  EXPECT_EQ(manager.CreateGeometryInstanceGroup(0, nullptr, 0), nullptr);

  // Release: a referenced group stays and is answered; the last release removes it.
  D::GeometryInstanceGroup* one = manager.FindGeometryInstanceGroup(1);
  one->referenceCount = 2;
  EXPECT_EQ(manager.ReleaseGeometryInstanceGroup(1), one);
  EXPECT_EQ(one->referenceCount, 1);
  EXPECT_EQ(manager.ReleaseGeometryInstanceGroup(1), nullptr) << "gone: no slot to answer";
  EXPECT_EQ(manager.FindGeometryInstanceGroup(1), nullptr);
  EXPECT_EQ(manager.GetGeometryInstanceGroupCount(), 2u);
  EXPECT_EQ(manager.FindGeometryInstanceGroup(2)->id, 2) << "the last record moved into the hole";
  EXPECT_EQ(manager.ReleaseGeometryInstanceGroup(9), nullptr);
  // Ids go on after the last one handed out, skipping taken ones.
  EXPECT_EQ(manager.CreateGeometryInstanceGroup(0, "three", 0)->id, 3);
  EXPECT_EQ(manager.ReleaseGeometryInstanceGroup(0), nullptr);
  EXPECT_EQ(manager.ReleaseGeometryInstanceGroup(2), nullptr);
  EXPECT_EQ(manager.ReleaseGeometryInstanceGroup(3), nullptr);
  EXPECT_EQ(manager.GetGeometryInstanceGroupCount(), 0u);
}

TEST_F(DrawManagerTest, MakesDrawEnvironmentContainersAndWindManipulatorsForItsCallers) {
  D::LayDrawManager manager(TheCuller);
  std::unique_ptr<YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvContainer> container(
      manager.CreateDrawEnvContainer());
  ASSERT_NE(container, nullptr);
  EXPECT_NE(container->CreateDrawEnvObject("a", nullptr), nullptr);
  EXPECT_EQ(container->GetCount(), 1u);
  std::unique_ptr<D::DrawEnv::LayDrawEnvWindManipulator> wind(manager.CreateWindManipulator());
  EXPECT_NE(wind, nullptr);
}

// The layout kinds reach the draw manager through their own face: the first
// occluder mode is a quad, the second a box; releasing -1 or a foreign id
// changes nothing; wind manipulators take slots 0-3 only and no null
// node; a layout that is no engine layout has no draw-environment objects.
TEST_F(DrawManagerTest, TheKindsFaceMakesOccludersAndWindManipulators) {
  D::LayDrawManager manager(TheCuller);
  YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindDrawManager& kinds = manager;
  const std::int32_t quad = kinds.CreateOccluder(true);
  const std::int32_t box = kinds.CreateOccluder(false);
  ASSERT_NE(quad, D::LayDrawManager::kNoOccluder);
  ASSERT_EQ(occlusion_.GetOccluderCount(), 2u);
  EXPECT_EQ(occlusion_.GetOccluders()[0]->kind, R::Occluder::kQuad);
  EXPECT_EQ(occlusion_.GetOccluders()[1]->kind, R::Occluder::kBox);
  Math::Matrix m;
  m.SetIdentity();
  m.SetTranslation({0.0f, 3.0f, 0.0f, 1.0f});
  kinds.SetOccluderMatrix(box, m);
  EXPECT_FLOAT_EQ(occlusion_.GetOccluders()[1]->centre.y, 3.0f);
  kinds.ReleaseOccluder(-1);
  kinds.ReleaseOccluder(box + 100);
  EXPECT_EQ(occlusion_.GetOccluderCount(), 2u);
  kinds.ReleaseOccluder(quad);
  EXPECT_EQ(occlusion_.GetOccluderCount(), 1u);

  std::unique_ptr<YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindWindManipulator> wind(
      kinds.CreateWindManipulator());
  ASSERT_NE(wind, nullptr);
  const std::uint8_t bytes[4] = {};
  EXPECT_FALSE(wind->CreateAnimation(4, bytes, sizeof bytes)) << "four slots";
  EXPECT_FALSE(wind->SetAnimation(0, nullptr));
  wind->Apply(nullptr, {1.0f, 0.0f, 0.0f, 0.0f});  // no object: nothing to write

  std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindDrawEnvObject*> objects;
  kinds.CollectDrawEnvObjects(nullptr, objects);
  EXPECT_TRUE(objects.empty());
  kinds.ReleaseOccluder(box);
}

}  // namespace
