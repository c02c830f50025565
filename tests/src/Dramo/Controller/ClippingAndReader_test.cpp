#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/ClippingInstance.h"
#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Fw/SceneObject/DefaultCompactionMemory.h"
#include "tests/src/Dramo/Controller/ControllerFixtures.h"

namespace YORB::Ulka::Engine::Dramo::Controller {
namespace {

using Clipping::ClippingInstance;
using Testing::BoxSkeleton;
using Testing::HairEntry;

DrfFiles::ShapeDesc Shape(std::uint32_t type, const std::string& bone, DrfFiles::Vec3 size,
                          DrfFiles::Vec3 position = {}, DrfFiles::Vec3 rotation = {}) {
  DrfFiles::ShapeDesc s;
  s.type = type;
  s.bone = bone;
  s.size = size;
  s.position = position;
  s.rotation = rotation;
  return s;
}

DrfFiles::EntryDesc ClipEntry(std::vector<DrfFiles::ShapeDesc> shapes, bool active) {
  DrfFiles::EntryDesc e;
  e.type = 8;
  e.name = "clip";
  e.activeAtStart = active ? 1 : 0;
  e.shapes = std::move(shapes);
  return e;
}

struct Clipped {
  explicit Clipped(const DrfFiles::EntryDesc& entry) {
    skeleton.Add("root", -1, {0, 0, 0, 1});
    skeleton.Add("neck", 0, {0, 1, 0, 1});
    skeleton.Add("arm", 1, {0.5f, 0, 0, 1}, {0, 0, 0.70710678f, 0.70710678f});  // 90 degrees about z
    DrfFiles::DrfDesc desc;
    desc.entries = {entry};
    image = DrfFiles::WriteDrf(desc);
    instance.SetJointProxy(&skeleton);
    attached = AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr);
  }
  BoxSkeleton skeleton;
  DrfFiles::Bytes image;
  PhysicsInstance instance{nullptr};
  bool attached = false;
};

// Boxes against corners computed in double precision from the joint and
// shape transforms written out.
TEST(ClippingInstance, BoxesTable) {
  const float e = ClippingInstance::kEmpty;
  struct Case {
    const char* name;
    DrfFiles::ShapeDesc shape;
    double lo[3], hi[3];
  } cases[] = {
      {"sphere on a joint at (0, 1, 0)", Shape(1, "neck", {0.1f, 0, 0}), {-0.1, 0.9, -0.1}, {0.1, 1.1, 0.1}},
      {"capsule at identity", Shape(3, "root", {0.05f, 0.4f, 0}), {-0.05, -0.25, -0.05}, {0.05, 0.25, 0.05}},
      {"capsule type 4 the same",
       Shape(4, "root", {0.05f, 0.4f, 0}),
       {-0.05, -0.25, -0.05},
       {0.05, 0.25, 0.05}},
      {"box offset on the neck",
       Shape(2, "neck", {0.1f, 0.2f, 0.3f}, {1, 0, 0}),
       {0.9, 0.8, -0.3},
       {1.1, 1.2, 0.3}},
      // The arm turns its x axis onto y: a point (1, 0, 0) of the arm lies at (0.5, 2, 0).
      {"sphere on a turned joint",
       Shape(1, "arm", {0.1f, 0, 0}, {1, 0, 0}),
       {0.4, 1.9, -0.1},
       {0.6, 2.1, 0.1}},
      // Half extents (0.1, 0.2, 0.3) turned 90 degrees about z by the shape: x and y swap.
      {"box turned by its own angles",
       Shape(2, "root", {0.1f, 0.2f, 0.3f}, {}, {0, 0, 1.5707963f}),
       {-0.2, -0.1, -0.3},
       {0.2, 0.1, 0.3}},
      {"unknown shape type leaves the box empty", Shape(9, "root", {1, 1, 1}), {e, e, e}, {-e, -e, -e}},
      {"unknown bone: the model's own frame",
       Shape(1, "nobody", {0.5f, 0, 0}),
       {-0.5, -0.5, -0.5},
       {0.5, 0.5, 0.5}},
  };
  for (const Case& k : cases) {
    Clipped c(ClipEntry({k.shape}, true));
    ASSERT_TRUE(c.attached) << k.name;
    c.instance.Step(1.0f / 60.0f);
    const auto& box = c.skeleton.box;
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], k.lo[a], 1e-5 * std::max(1.0, std::fabs(k.lo[a]))) << k.name << " axis " << a;
      EXPECT_NEAR(hi[a], k.hi[a], 1e-5 * std::max(1.0, std::fabs(k.hi[a]))) << k.name << " axis " << a;
    }
  }
}

TEST(ClippingInstance, EnabledFollowsTheJointsDisabledOnlyGrows) {
  Clipped on(ClipEntry({Shape(1, "neck", {0.1f, 0, 0})}, true));
  on.instance.Step(1.0f / 60.0f);
  on.skeleton.joints[1].local.translation = {0, 2, 0, 1};
  on.instance.Step(1.0f / 60.0f);
  EXPECT_NEAR(on.skeleton.box.min.y, 1.9f, 1e-5f) << "emptied each frame, so it follows the joint";

  Clipped off(ClipEntry({Shape(1, "neck", {0.1f, 0, 0})}, false));
  EXPECT_FALSE(off.instance.GetSubInstance(0)->IsEnabled());
  off.instance.Step(1.0f / 60.0f);
  off.skeleton.joints[1].local.translation = {0, 2, 0, 1};
  off.instance.Step(1.0f / 60.0f);
  EXPECT_NEAR(off.skeleton.box.min.y, 0.0f, 1e-5f) << "added to the model's box, which only grows";
  EXPECT_NEAR(off.skeleton.box.max.y, 2.1f, 1e-5f);
  // Blends change nothing; fades switch.
  off.instance.BlendIn(0, 0.0f, 1);
  EXPECT_FALSE(off.instance.GetSubInstance(0)->IsEnabled());
  off.instance.FadeIn(0, 0.0f, 1);
  EXPECT_TRUE(off.instance.GetSubInstance(0)->IsEnabled());
}

TEST(ClippingInstance, EnabledWithoutShapesLeavesTheEmptyBox) {
  Clipped c(ClipEntry({}, true));
  c.instance.Step(1.0f / 60.0f);
  EXPECT_EQ(c.skeleton.box.min.x, ClippingInstance::kEmpty);
  EXPECT_EQ(c.skeleton.box.max.x, -ClippingInstance::kEmpty);
}

TEST(DrfInstanceReader, DamagedImagesAreRefusedAndAttachNothing) {
  DrfFiles::DrfDesc desc;
  desc.entries = {HairEntry("hair", true), ClipEntry({Shape(1, "neck", {0.1f, 0, 0})}, true)};
  const DrfFiles::Bytes good = DrfFiles::WriteDrf(desc);
  struct Case {
    const char* name;
    DrfFiles::Bytes image;
  } cases[] = {
      {"truncated",
       DrfFiles::Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"version 279",
       [&] {
         DrfFiles::DrfDesc d = desc;
         d.version = 279;
         return DrfFiles::WriteDrf(d);
       }()},
      {"entry table pointing outside",
       [&] {
         DrfFiles::Bytes b = good;
         const std::int32_t far = 0x7fff0000;
         std::memcpy(b.data() + 60, &far, 4);
         return b;
       }()},
      {"empty", {}},
  };
  for (Case& k : cases) {
    PhysicsInstance instance(nullptr);
    Testing::FakeSkeleton skeleton;
    instance.SetJointProxy(&skeleton);
    EXPECT_FALSE(AddDrfToInstance(&instance, k.image.data(), k.image.size(), nullptr, nullptr)) << k.name;
    EXPECT_EQ(instance.GetEntryCount(), 0) << k.name;
  }
  // The same image in the foreign byte order is converted and attached.
  DrfFiles::Bytes foreign = DrfFiles::WriteDrf(desc, true);
  PhysicsInstance instance(nullptr);
  Testing::FakeSkeleton skeleton;
  Testing::AddHairSkeleton(skeleton);
  instance.SetJointProxy(&skeleton);
  ASSERT_TRUE(AddDrfToInstance(&instance, foreign.data(), foreign.size(), nullptr, nullptr));
  EXPECT_EQ(instance.GetEntryKind(0), 4u);
  EXPECT_EQ(instance.GetEntryKind(1), 8u);
  EXPECT_EQ(static_cast<Misc::ChainInstance*>(instance.GetSubInstance(0))->GetChainCount(), 1u);
}

TEST(DrfInstanceReader, KindsActiveFlagsAndIKHook) {
  DrfFiles::DrfDesc desc;
  for (std::uint32_t type : {1u, 2u, 3u, 5u, 6u, 7u, 9u}) {
    DrfFiles::EntryDesc e;
    e.type = type;
    e.name = "e" + std::to_string(type);
    e.activeAtStart = static_cast<std::uint8_t>(type % 2);
    desc.entries.push_back(e);
  }
  DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);
  PhysicsInstance instance(nullptr);
  ASSERT_TRUE(AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr));
  ASSERT_EQ(instance.GetEntryCount(), 7);
  // Weight-only for 1, 2, 3, 6, 9; nothing for 5; 7 has no IK maker here.
  const bool hasSub[7] = {true, true, true, false, true, false, true};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(instance.GetSubInstance(i) != nullptr, hasSub[i]) << i;
    EXPECT_EQ(instance.GetEntryKind(i), 0u) << i;
  }
  EXPECT_EQ(instance.GetSubInstance(0)->GetWeight(), 1.0f) << "active at start";
  EXPECT_EQ(instance.GetSubInstance(1)->GetWeight(), 0.0f);
  std::vector<std::uint32_t> kinds;
  ASSERT_TRUE(instance.GetEntryKinds(image.data(), static_cast<std::uint32_t>(image.size()), kinds));
  EXPECT_EQ(kinds, (std::vector<std::uint32_t>{1, 2, 3, 5, 6, 7, 9}));
}

// The framework's path: kinds, work sizes, one serving arena, AddEntries.
TEST(DrfInstanceReader, FrameworkFacePlacesSubInstancesInTheArena) {
  DrfFiles::DrfDesc desc;
  desc.entries = {HairEntry("hair", true), ClipEntry({Shape(1, "head", {0.1f, 0, 0})}, true)};
  DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);
  BoxSkeleton skeleton;
  Testing::AddHairSkeleton(skeleton);
  PhysicsInstance instance(nullptr);
  Fw::SceneObject::Controllers::IPhysicsInstance& face = instance;
  face.SetJointProxy(&skeleton);
  std::vector<std::uint32_t> kinds;
  ASSERT_TRUE(face.GetEntryKinds(image.data(), static_cast<std::uint32_t>(image.size()), kinds));
  std::size_t total = 0;
  for (std::uint32_t k : kinds)
    total += Fw::SceneObject::Controllers::SetupArena::Round(face.GetEntryWorkSize(k));
  EXPECT_EQ(face.GetEntryWorkSize(4), sizeof(Misc::ChainInstance));
  EXPECT_EQ(face.GetEntryWorkSize(8), sizeof(ClippingInstance));
  EXPECT_EQ(face.GetEntryWorkSize(1), 0u);
  alignas(16) static std::byte block[4096];
  ASSERT_LE(total, sizeof block);
  // An arena one chain short: the chain fits, the clipping instance does not
  // and comes from the allocator instead of overrunning the block.
  Fw::SceneObject::Controllers::SetupArena arena(block, total - 16);
  ASSERT_TRUE(face.AddEntries(image.data(), static_cast<std::uint32_t>(image.size()),
                              &Fw::SceneObject::Controllers::DefaultCompactionMemory::Instance(), arena));
  EXPECT_TRUE(instance.GetSubInstance(0)->IsArenaAllocated());
  EXPECT_FALSE(instance.GetSubInstance(1)->IsArenaAllocated());
  EXPECT_LE(arena.GetUsed(), total - 16);
  EXPECT_EQ(face.FindEntry("hair"), 0);
  face.SetStepCount(1.0f);
  for (int f = 0; f < 10; ++f) face.Step(1.0f / 60.0f);
  EXPECT_EQ(static_cast<Misc::ChainInstance*>(instance.GetSubInstance(0))->GetGroupStepCount(), 10u);
  face.ReleaseEntries();
  EXPECT_EQ(face.GetEntryCount(), 0);
}

TEST(DrfInstanceReader, CutFaceDrivesEntriesByIndex) {
  DrfFiles::DrfDesc desc;
  desc.entries = {HairEntry("hair", false)};
  DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);
  Testing::FakeSkeleton skeleton;
  Testing::AddHairSkeleton(skeleton);
  PhysicsInstance instance(nullptr);
  instance.SetJointProxy(&skeleton);
  ASSERT_TRUE(AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr));
  Cut::Listeners::IPhysicsInstance& cut = instance.GetCutFace();
  EXPECT_EQ(cut.GetEntryCount(), 1);
  EXPECT_STREQ(cut.GetEntryName(0), "hair");
  EXPECT_EQ(cut.GetEntryKind(0), 4);
  cut.FadeIn(0, 0.0f, 1);
  EXPECT_TRUE(instance.GetSubInstance(0)->IsEnabled());
  cut.Pause(0);
  EXPECT_TRUE(instance.GetSubInstance(0)->IsPaused());
  cut.Resume(0);
  EXPECT_FALSE(instance.GetSubInstance(0)->IsPaused());
  EXPECT_EQ(cut.FindLimit(0, "anything"), -1) << "no IK entry";
  cut.ResetEntry(0, 1.0f / 30.0f);
  EXPECT_EQ(static_cast<Misc::ChainInstance*>(instance.GetSubInstance(0))->GetGroupStepCount(), 1u);
  // Indices outside the table do nothing.
  cut.FadeIn(5, 0.0f, 1);
  cut.FadeOut(-1, 0.0f, 1);
  EXPECT_EQ(cut.GetEntryName(7), std::string());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller
