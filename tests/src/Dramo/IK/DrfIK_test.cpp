#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Dramo/Data/DrfReader.h"
#include "src/Dramo/IK/IKInstance.h"
#include "src/Dramo/IK/IKInstanceFactory.h"
#include "src/Dramo/IK/LookAtIKObject.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tools/DrfData/DrfWriter.h"
#include "tools/DrfData/IKElements.h"

// IK entries written as physics data files from readable descriptions, in
// both byte orders, attached to a physics instance of a world whose IK
// factory is registered: the look-at turns the head the same way from either
// file, and a chain-joint entry shorter than the IK objects read is refused.

namespace YORB::Ulka::Engine::Dramo::Controller::IK::DrfTest {
namespace {

using Math::Matrix;
using Math::Vector;
using Testing::FakeSkeleton;

constexpr float kDt = 1.0f / 30.0f;
constexpr double kRadToDeg = 57.29577951308232;

struct Character {
  FakeSkeleton s;
  std::int32_t hips, spine, neck, head, thigh, knee, foot;
  std::vector<Vector> bind;
  Character() {
    hips = s.Add("hips", -1, {0, 1, 0, 1});
    spine = s.Add("spine", hips, {0, 0.3f, 0, 1});
    neck = s.Add("neck", spine, {0, 0.2f, 0, 1});
    head = s.Add("head", neck, {0, 0.1f, 0, 1});
    thigh = s.Add("thigh", hips, {0.1f, 0, 0, 1});
    knee = s.Add("knee", thigh, {0, -0.45f, 0, 1});
    foot = s.Add("foot", knee, {0, -0.4f, 0, 1});
    for (const auto& j : s.joints) bind.push_back(j.local.rotation);
  }
  void Animate() {
    for (std::size_t i = 0; i < bind.size(); ++i) s.joints[i].local.rotation = bind[i];
  }
  double HeadYawDegrees() const {
    const Matrix w = s.World(head);
    return std::atan2(w.m[2][0], w.m[2][2]) * kRadToDeg;
  }
};

DrfFiles::DrfDesc CharacterIK() {
  DrfFiles::IKLookAtDesc look;
  look.name = "look";
  look.anchor = "head";
  look.frame = "hips";
  const struct {
    const char* name;
    std::int32_t delay;
    float yaw;
  } chain[] = {{"spine", 5, 20}, {"neck", 2, 40}, {"head", 0, 60}};
  for (const auto& c : chain) {
    DrfFiles::IKChainJointDesc j;
    j.joint = c.name;
    j.last = c.delay;
    j.vectors[1] = {0, c.yaw, 0};   // left
    j.vectors[4] = {0, -c.yaw, 0};  // right
    j.vectors[6] = {-c.yaw / 2, 0, 0};
    j.vectors[7] = {c.yaw / 2, 0, 0};
    look.joints.push_back(j);
  }
  DrfFiles::EntryDesc entry;
  entry.type = 7;
  entry.name = "chara";
  entry.ikElements = {DrfFiles::LookAtElement(look),
                      DrfFiles::FootElement({"footfix", "thigh", "knee", "foot", {1, 0, 0}})};
  DrfFiles::DrfDesc desc;
  desc.entries = {entry};
  return desc;
}

struct Attached {
  Character c;
  WorldPhysics world;
  PhysicsInstance owner{&world};
  Misc::IKSubInstance* ik = nullptr;

  explicit Attached(std::vector<std::uint8_t>& image) {
    RegisterIKInstances(world);
    owner.SetJointProxy(&c.s);
    if (!AddDrfToInstance(&owner, image.data(), image.size(), nullptr, nullptr)) return;
    if (owner.GetEntryCount() != 1) return;
    ik = dynamic_cast<Misc::IKSubInstance*>(owner.GetSubInstance(0));
  }
  // The head's yaw after a second of looking 45 degrees to the left.
  double LookLeft() {
    const Vector target{3, 1.6f, 3, 1};
    ik->SetTargetPosition(target);
    ik->FadeIn(0.0f, Misc::kCurveLinear);
    for (int frame = 0; frame < 30; ++frame) {
      c.Animate();
      ik->Step(kDt);
    }
    return c.HeadYawDegrees();
  }
};

TEST(DrfIK, WrittenLookAtTurnsTheHeadAlikeFromEitherByteOrder) {
  double yaw[2] = {};
  for (const bool foreign : {false, true}) {
    std::vector<std::uint8_t> image = DrfFiles::WriteDrf(CharacterIK(), foreign);
    Attached a(image);
    ASSERT_NE(a.ik, nullptr) << (foreign ? "foreign" : "native");
    EXPECT_EQ(a.ik->FindIKObject("look"), 0);
    EXPECT_EQ(a.ik->FindIKObject("footfix"), 1);
    EXPECT_EQ(a.ik->FindLookAtJoint("neck"), 1);
    EXPECT_EQ(a.ik->FindLookAtJoint("head"), 2);
    yaw[foreign ? 1 : 0] = a.LookLeft();
  }
  EXPECT_GT(yaw[0], 20.0) << "the look-at turned the head towards the target";
  EXPECT_LT(yaw[0], 60.5);
  EXPECT_EQ(yaw[0], yaw[1]);
}

// The slot of the look-at's first chain-joint entry, found through the
// written image's own references.
std::size_t FirstChainJointSlot(const std::vector<std::uint8_t>& image) {
  const auto at = [&](std::size_t field) {
    std::int32_t v;
    std::memcpy(&v, image.data() + field, 4);
    return field + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(v));
  };
  const std::size_t entry = at(at(60));
  const std::size_t element = at(at(entry + 24));
  return at(element + 12);
}

// The slot pointed 48 bytes before the end, into the names: byte 8 there is a
// letter, no element kind, so only the entry's own extent shows it reaching
// past the image.
TEST(DrfIK, AChainJointEntryReachingPastTheImageIsRefused) {
  std::vector<std::uint8_t> image = DrfFiles::WriteDrf(CharacterIK());
  {
    std::vector<std::uint8_t> whole = image;
    Attached a(whole);
    EXPECT_NE(a.ik, nullptr) << "the untouched image attaches";
  }
  const std::size_t slot = FirstChainJointSlot(image);
  const std::int32_t moved = static_cast<std::int32_t>(image.size() - 48 - slot);
  std::memcpy(image.data() + slot, &moved, 4);
  Character c;
  WorldPhysics world;
  RegisterIKInstances(world);
  PhysicsInstance owner(&world);
  owner.SetJointProxy(&c.s);
  EXPECT_FALSE(AddDrfToInstance(&owner, image.data(), image.size(), nullptr, nullptr));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller::IK::DrfTest
