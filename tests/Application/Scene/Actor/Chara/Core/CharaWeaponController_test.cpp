// The character's weapon controller over real weapon actors of its
// container: the mode table loading and removing slot models, readiness,
// the alpha fades, sound and locator routing, the slot and locator edge
// cases, the attach table, and what each weapon is handed every frame.

#include "Application/Scene/Actor/Chara/Core/CharaWeaponController.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Cib/Ciba.h"
#include "Application/Scene/Actor/Chara/Core/CharaColorController.h"
#include "Application/Scene/Actor/Chara/Core/CharaHierarchyController.h"
#include "Application/Scene/Actor/Chara/Weapon/CharaWeaponAttach.h"
#include "Application/Scene/Actor/Chara/Weapon/WeaponActor.h"
#include "Application/Scene/Actor/Chara/Weapon/WeaponVisual.h"
#include "Application/Scene/Model/ActorModelSetters.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/Application/Scene/Model/SceneModelDoubles.h"
#include "tests/src/Dw/SceneGraph/FakeHandle.h"
#include "tests/support/FrameUnitSteps.h"
#include "tools/CharaData/CharaDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;
namespace ModelTest = Application::Scene::Model::ModelTest;

namespace Application::Scene::Actor::Chara::Core::chara_weapon_controller_test {

using namespace Application::Scene::Actor::Chara::CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaWeaponController;
using Matrix = YORB::Ulka::Engine::Math::Matrix;
namespace Cib = Chara::Cib;
namespace Files = CharaDataFiles;
namespace SceneGraph = YORB::Ulka::Engine::Dw::SceneGraph;

// Packed weapon ids: model number, equipment 1, colour 0.
constexpr std::uint32_t kSword = CharaWeaponController::MakePackedId(12, 1);
constexpr std::uint32_t kShield = CharaWeaponController::MakePackedId(40, 1);
constexpr std::uint32_t kSheath = CharaWeaponController::MakePackedId(77, 1);

struct WeaponHarness : Harness {
  explicit WeaponHarness(const Application::Scene::Actor::TalmereActorContainerSetup& setup = {})
      : Harness(kId, "pc", setup) {
    Chara::Weapon::RegisterWeaponActorCreator(container.GetFactory(), {});
  }
  // A record of the character's, bound by its next set-up.
  void GiveRecord(std::uint32_t type, Files::Bytes bytes) {
    const auto size = static_cast<std::uint32_t>(bytes.size());
    handles.push_back(std::make_unique<SceneGraphTest::FakeHandle>(std::move(bytes)));
    auto* node = new SceneGraph::Resource::DefaultResourceNode("c001", type, handles.back().get(), size);
    chara->GetResourceRoot()->AddChild(SceneGraph::Held<SceneGraph::DagNode>(node));
  }
  // The character's "ciba" record.
  void GiveAttachTable(const std::vector<Files::AttachRecord>& records) {
    GiveRecord(Cib::kTypeCiba, Files::WriteCiba(records));
  }
  // Frames until the owner is drawn.
  void RunUntilDrawn() {
    for (int frame = 0; frame < 60 && !chara->IsEnabled(); ++frame)
      chara->Update(TestSupport::FrameUnitStep(1.0f));
  }
  std::vector<std::unique_ptr<SceneGraphTest::FakeHandle>> handles;
  CharaWeaponController& Weapons() { return chara->GetWeapons(); }
  bool Holds(std::uint32_t slot, std::uint32_t id) {
    Chara::Weapon::WeaponActor* weapon = Weapons().GetWeaponActor(slot);
    return weapon != nullptr && weapon->GetVisual() != nullptr && weapon->GetVisual()->IsWeaponId(id);
  }
};

TEST(CharaWeaponController, ACharacterWithoutWeaponsIsReadyAndMakesNoWeaponActor) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  h.Weapons().SetWeaponMode(1);
  h.Weapons().Update();
  EXPECT_TRUE(h.Weapons().AreWeaponsReady());
  for (std::uint32_t slot = 0; slot < CharaWeaponController::kSlotCount; ++slot)
    EXPECT_EQ(h.Weapons().GetWeaponActor(slot), nullptr) << slot;
}

// Mode 1 shows slots 0 and 1 and removes 7; mode 3 removes slot 1 (which
// keeps its request for a later mode) and loads slot 7.
TEST(CharaWeaponController, TheModeTableLoadsAndRemovesTheSlotsModels) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetRequestedModel(1, kShield);
  weapons.SetRequestedModel(7, kSheath);
  ASSERT_TRUE(weapons.SetWeaponMode(1));
  weapons.Update();
  EXPECT_EQ(weapons.GetWeaponMode(), 1u);
  EXPECT_TRUE(h.Holds(0, kSword));
  EXPECT_TRUE(h.Holds(1, kShield));
  EXPECT_EQ(weapons.GetAppliedModel(7), 0u);
  EXPECT_EQ(weapons.GetWeaponActor(7), nullptr) << "a removed slot makes no actor";
  EXPECT_NE(weapons.GetWeaponActor(0), weapons.GetWeaponActor(1));
  EXPECT_STREQ(weapons.GetWeaponActor(0)->GetName(), (std::string("W") + h.chara->GetName()).c_str());
  // Without files the weapons' phases complete at once: they are ready.
  EXPECT_TRUE(weapons.AreWeaponsReady());

  ASSERT_TRUE(weapons.SetWeaponMode(3));
  weapons.Update();
  EXPECT_EQ(weapons.GetAppliedModel(1), 0u);
  EXPECT_EQ(weapons.GetRequestedModel(1), kShield) << "kept for a later mode";
  EXPECT_FALSE(h.Holds(1, kShield));
  EXPECT_TRUE(h.Holds(7, kSheath));
  EXPECT_TRUE(h.Holds(0, kSword)) << "unchanged";
  EXPECT_FALSE(weapons.SetWeaponMode(5));
  EXPECT_EQ(weapons.GetRequestedWeaponMode(), 3u);
}

// A ready owner chooses the visibility of new models (fade in while drawn):
// alpha rises by a fifteenth per frame; mode 0 hides at once, mode 3 fades out.
TEST(CharaWeaponController, WeaponsFadeInOverFifteenFramesAndModeZeroHidesAtOnce) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  h.SetUp();
  ASSERT_TRUE(h.chara->IsCharaReady());
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetWeaponMode(1);
  // The character's frames run the controller; the owner is drawn once its
  // visible controller shows it.
  for (int frame = 0; frame < 60 && !h.chara->IsEnabled(); ++frame)
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  ASSERT_TRUE(h.chara->IsEnabled());
  ASSERT_NE(weapons.GetWeaponActor(0), nullptr);
  ASSERT_TRUE(weapons.GetWeaponActor(0)->IsPrepared());
  float last = weapons.GetSlotAlpha(0);
  const float first = last;
  int frames = 0;
  while (last < 1.0f && frames < 30) {
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
    ++frames;
    EXPECT_GT(weapons.GetSlotAlpha(0), last) << frames;
    last = weapons.GetSlotAlpha(0);
  }
  EXPECT_NEAR(static_cast<float>(frames), (1.0f - first) * 15.0f, 1.0f) << "a fifteenth per frame";
  // The weapon's fade is the owner's alpha (once its own fade-in has ended) times the slot's.
  for (int frame = 0; frame < 60; ++frame) h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_FLOAT_EQ(weapons.GetWeaponActor(0)->GetFadeValue(), h.chara->GetColor().GetAlpha());
  EXPECT_TRUE(weapons.GetWeaponActor(0)->IsVisible()) << "shown with the drawn owner";
  weapons.SetShowWithOwner(0, false);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_FALSE(weapons.GetWeaponActor(0)->IsVisible());

  weapons.SetVisibilityMode(0, CharaWeaponController::kFadeOut);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_NEAR(weapons.GetSlotAlpha(0), 14.0f / 15.0f, 1e-5f);
  weapons.SetVisibilityMode(0, CharaWeaponController::kHideAtOnce);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(weapons.GetSlotAlpha(0), 0.0f);
}

TEST(CharaWeaponController, SoundsAndLocatorsGoToTheSlotsWeapon) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetWeaponMode(1);
  weapons.Update();
  Chara::Weapon::WeaponActor* sword = weapons.GetWeaponActor(0);
  ASSERT_NE(sword, nullptr);
  EXPECT_FALSE(weapons.PlayWeaponSound(0, 0)) << "no table: nothing played";
  sword->GetSounds().SetTable({0x2710});
  EXPECT_TRUE(weapons.PlayWeaponSound(0, 0));
  EXPECT_FALSE(weapons.PlayWeaponSound(1, 0)) << "no weapon in slot 1";
  EXPECT_FALSE(weapons.PlayWeaponSound(9, 0));
  h.chara->SetVisible(false);
  EXPECT_FALSE(weapons.PlayWeaponSound(0, 0)) << "the owner is not drawn";
  // The weapon's model has no joints here: nothing is found, and the
  // character's own (missing) locator answers.
  EXPECT_EQ(weapons.FindLocator("n_buki_r", CharaWeaponController::kAllSlots), -1);
  EXPECT_EQ(h.chara->GetHierarchy().ResolveLocator("n_buki_r", 9), -1);
}

TEST(CharaWeaponController, SlotsAboveEightAndLocatorMarks) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(9, kSword);
  EXPECT_EQ(weapons.GetRequestedModel(9), 0u);
  EXPECT_EQ(weapons.GetWeaponDistance(9, 1), -1.0f);
  EXPECT_EQ(weapons.GetWeaponDistance(0, 1), -1.0f) << "no weapon actor";
  EXPECT_EQ(weapons.GetWeaponCode(9), "");
  EXPECT_EQ(weapons.GetSlotFlags(9), 0u);
  EXPECT_EQ(CharaWeaponController::MakePackedId(689, 1), (689u << 20) | (1u << 10));
  struct Row {
    const char* name;
    std::int32_t id;
    bool weapon;
    std::uint32_t slot;
  };
  const Row rows[] = {
      {"slot 0, locator 5", 0x8000 | 5, true, 0},
      {"slot 8, locator 3", (1 << 23) | 3, true, 8},
      {"two marks: the lowest", 0x10000 | 0x8000 | 2, true, 0},
      {"bits 24-31 kept, no mark", 0x01000007, false, CharaWeaponController::kNoSlot},
      {"a model locator", 5, false, CharaWeaponController::kNoSlot},
      {"missing", -1, false, CharaWeaponController::kNoSlot},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CharaWeaponController::IsWeaponLocator(row.id), row.weapon);
    EXPECT_EQ(CharaWeaponController::SlotOfLocator(row.id), row.slot);
  }
  // A marked id of a slot without a weapon gives a zero matrix.
  YORB::Ulka::Engine::Math::Matrix m;
  m.SetIdentity();
  weapons.GetLocatorWorldMatrix(m, 0x8000 | 1);
  EXPECT_EQ(m.m[0][0], 0.0f);
  EXPECT_EQ(m.m[3][3], 0.0f);
}

// A loaded "ciba" record over exactly the written bytes.
class AttachTable {
 public:
  explicit AttachTable(const std::vector<Files::AttachRecord>& records) : bytes_(Files::WriteCiba(records)) {
    const auto size = static_cast<std::uint32_t>(bytes_.size());
    handle_ = std::make_unique<SceneGraphTest::FakeHandle>(bytes_);
    node_ = std::make_unique<SceneGraph::Resource::DefaultResourceNode>("c001", Cib::kTypeCiba, handle_.get(),
                                                                        size);
    reader_ = std::make_unique<Cib::Ciba>(node_.get());
  }
  const Cib::Ciba* Reader() const { return reader_.get(); }

 private:
  Files::Bytes bytes_;
  std::unique_ptr<SceneGraphTest::FakeHandle> handle_;
  std::unique_ptr<SceneGraph::Resource::DefaultResourceNode> node_;
  std::unique_ptr<Cib::Ciba> reader_;
};

// Entry e of a record: index e + 2, scale (e + 1) / 2, position x e + 1
// centimetres, rotation y 10 e degrees; entry 7 names no joint (index 40).
Files::AttachRecord NumberedRecord(const char* name) {
  Files::AttachRecord record{name, {}};
  for (int e = 0; e < 8; ++e) {
    Files::AttachEntry& entry = record.entries[static_cast<std::size_t>(e)];
    entry.index = static_cast<std::uint16_t>(e == 7 ? 40 : e + 2);
    entry.scale = static_cast<std::int16_t>(500 * (e + 1));
    entry.position[0] = static_cast<std::int16_t>(-10 * (e + 1));
    entry.rotation[1] = static_cast<std::int16_t>(1000 * e);
  }
  return record;
}

// The slot class picks the entry pair, the variant the entry in it; the
// values against double-precision conversions of the stored units.
TEST(CharaWeaponAttach, TheSlotClassAndVariantPickTheEntryAndItsJoint) {
  const AttachTable table({NumberedRecord("swd"), NumberedRecord("bow")});
  struct Row {
    const char* name;
    std::uint32_t slot;
    bool variant;
    const char* code;
    bool found;
    int entry;
  };
  const Row rows[] = {
      {"slot 0: class 0", 0, false, "swd", true, 0},
      {"slot 0, variant", 0, true, "swd", true, 1},
      {"slot 1: class 1", 1, false, "swd", true, 2},
      {"slot 6: class 1", 6, true, "bow", true, 3},
      {"slot 8: class 1", 8, false, "BOW", true, 2},
      {"slot 2: class 2", 2, false, "swd", true, 4},
      {"slot 3: class 3", 3, false, "swd", true, 6},
      {"slot 7: class 0", 7, false, "swd", true, 0},
      {"an index past the joints", 3, true, "swd", false, 7},
      {"a code the table lacks", 0, false, "axe", false, 0},
      {"no code", 0, false, nullptr, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Chara::Weapon::WeaponAttach out;
    ASSERT_EQ(Chara::Weapon::FindWeaponAttach(table.Reader(), row.slot, row.variant, row.code, out),
              row.found);
    if (!row.found) continue;
    const int e = row.entry;
    EXPECT_STREQ(out.joint, Chara::Weapon::kWeaponAttachJoints[static_cast<std::size_t>(e + 2)]);
    EXPECT_FLOAT_EQ(out.scale, static_cast<float>(500.0 * (e + 1) / 1000.0));
    EXPECT_FLOAT_EQ(out.position.x, static_cast<float>(-10.0 * (e + 1) / 1000.0));
    EXPECT_NEAR(out.rotation.y, 10.0 * e * std::numbers::pi / 180.0, 1e-6);
    EXPECT_EQ(out.rotation.x, 0.0f);
  }
  Chara::Weapon::WeaponAttach out;
  EXPECT_FALSE(Chara::Weapon::FindWeaponAttach(nullptr, 0, false, "swd", out))
      << "a character without a table";
  EXPECT_STREQ(Chara::Weapon::kWeaponAttachJoints[0], "n_buki_r");
  EXPECT_STREQ(Chara::Weapon::kWeaponAttachJoints[14], "n_gen");
}

// A sheath (slot 7) asks the attach table for its joint: the code before
// any 'cibp' record is "emp". The visual scale fade goes to the entry's
// scale over its frames.
TEST(CharaWeaponController, ASheathAttachesWhereTheTableSaysAndScalesToItsValue) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  h.GiveAttachTable({NumberedRecord("emp")});
  h.SetUp();
  ASSERT_NE(h.chara->GetCiba(), nullptr);
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(7, kSheath);
  weapons.SetWeaponMode(3);
  h.RunUntilDrawn();
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  Chara::Weapon::WeaponActor* sheath = weapons.GetWeaponActor(7);
  ASSERT_NE(sheath, nullptr);
  ASSERT_TRUE(sheath->IsPrepared());
  EXPECT_STREQ(weapons.GetAttachJoint(7), "n_buki_tate_r") << "class 0, variant 0: entry 0, index 2";
  EXPECT_TRUE(sheath->GetConstraint().IsAttached());
  EXPECT_STREQ(sheath->GetConstraint().GetJointName(), "n_buki_tate_r");
  EXPECT_FLOAT_EQ(weapons.GetAttachPosition(7).x, -0.01f);
  EXPECT_EQ(weapons.GetSlotFlags(7) & CharaWeaponController::kPlacementMask, 0u) << "done";

  // Variant 1 of the same class: entry 1.
  weapons.UseVisualOffsets(7, 1);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_FLOAT_EQ(weapons.GetAttachPosition(7).x, -0.02f);
  EXPECT_NEAR(weapons.GetAttachRotation(7).y, 10.0 * std::numbers::pi / 180.0, 1e-6);

  // From 1 to entry 0's scale 0.5 over four frames, then held (the value
  // after each frame is the one the next frame hands the weapon).
  weapons.UseVisualOffsets(7, 0);
  weapons.StartVisualScaleFade(7, 4);
  std::vector<float> seen;
  for (int frame = 0; frame < 6; ++frame) {
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
    seen.push_back(weapons.GetSlotScale(7).x);
  }
  const float expected[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.5f, 0.5f};
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], expected[i]) << i;
  weapons.StartVisualScaleFade(9, 4);  // ignored
  weapons.StartScaleFade(7, {2.0f, 2.0f, 2.0f, 1.0f}, 0, false);
  EXPECT_FLOAT_EQ(weapons.GetSlotScale(7).x, 1.0f) << "both fades multiply";
}

// Without a table the slot keeps the joint a clip stored, and the visual
// scale fade keeps its target.
TEST(CharaWeaponController, WithoutATableTheStoredJointAndScaleStay) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  h.SetUp();
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetWeaponMode(1);
  h.RunUntilDrawn();
  weapons.SetAttach(0, "j_ude_b_r", {0.5f, 0.0f, 0.0f, 1.0f}, {}, {1.0f, 1.0f, 1.0f, 1.0f}, 0, false);
  weapons.UseVisualOffsets(0, 0);
  weapons.StartVisualScaleFade(0, 0);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_STREQ(weapons.GetAttachJoint(0), "j_ude_b_r");
  EXPECT_FLOAT_EQ(weapons.GetAttachPosition(0).x, 0.5f);
  EXPECT_FLOAT_EQ(weapons.GetSlotScale(0).x, 1.0f);
  ASSERT_NE(weapons.GetWeaponActor(0), nullptr);
  EXPECT_STREQ(weapons.GetWeaponActor(0)->GetConstraint().GetJointName(), "j_ude_b_r");
}

// What a loaded weapon is handed in the frame: the two 2-bit values once,
// the effect request once, the passed bits, the sort depth of Refresh, and
// the owner's colour, tints and alpha on its model.
TEST(CharaWeaponController, EachWeaponIsHandedItsValuesEffectDepthAndTheOwnersLooks) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  h.SetUp();
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetRequestedModel(1, kShield);
  weapons.SetWeaponMode(1);
  h.RunUntilDrawn();
  Chara::Weapon::WeaponActor* sword = weapons.GetWeaponActor(0);
  Chara::Weapon::WeaponActor* shield = weapons.GetWeaponActor(1);
  ASSERT_NE(sword, nullptr);
  ASSERT_NE(shield, nullptr);
  EXPECT_EQ(sword->GetHandOverValues(), 0u) << "nothing handed before a value is set";

  weapons.SetHandOverValueA(0, 1);
  weapons.SetHandOverValueB(0, 2);
  weapons.SetEffectRequest(0, "an_effect_name_longer_than_15", 4, -5);
  weapons.StartScaleFade(0, {1.0f, 1.0f, 1.0f, 1.0f}, 0, true);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(sword->GetHandOverValues(), 0x9u);
  EXPECT_EQ(weapons.GetSlotFlags(0) & CharaWeaponController::kHandOver, 0u);
  EXPECT_STREQ(sword->GetEffectRequest().name.data(), "_longer_than_15") << "the last 15 characters";
  EXPECT_EQ(sword->GetEffectRequest().a, 4);
  EXPECT_EQ(sword->GetEffectRequest().b, -5);
  EXPECT_NE(sword->GetSlotBits() & CharaWeaponController::kPassedBit, 0u);
  EXPECT_EQ(shield->GetHandOverValues(), 0u) << "another slot's values are its own";
  EXPECT_EQ(shield->GetEffectRequest().name[0], '\0');

  h.chara->SetSortDepth(10.0f);
  weapons.Refresh();
  EXPECT_FLOAT_EQ(sword->GetSortDepth(), 10.0f);
  EXPECT_FLOAT_EQ(shield->GetSortDepth(), 11.0f) << "the owner's depth plus the slot";

  // A shade of the owner's own that differs from white: its first tint.
  h.chara->GetColor().SetChannelFade(Chara::Core::CharaColorController::kShadeFade, {},
                                     {0.25f, 0.5f, 0.75f, 1.0f}, 7, 0);
  for (int frame = 0; frame < 10; ++frame) h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  // The weapons take the colours as they stand when the controller runs.
  weapons.Update();
  const auto& colour = h.chara->GetColor();
  ASSERT_NE(colour.GetTint(0).x, colour.GetTint(0).z) << "the case needs a shaded owner";
  ASSERT_NE(sword->GetModelObject(), nullptr);
  const auto tint = Application::Scene::Model::GetModelTint1(sword);
  EXPECT_FLOAT_EQ(tint.x, colour.GetTint(0).x);
  EXPECT_FLOAT_EQ(tint.y, colour.GetTint(0).y);
  EXPECT_FLOAT_EQ(tint.z, colour.GetTint(0).z);
  EXPECT_FLOAT_EQ(Application::Scene::Model::GetModelTint1(shield).z, colour.GetTint(0).z);
  EXPECT_FLOAT_EQ(sword->GetFadeValue(), colour.GetAlpha() * weapons.GetSlotAlpha(0));
}

// The container's passes as the world runs them: the top-level actors,
// each followed by its children.
void RunFrame(WeaponHarness& h) {
  h.container.RunUpdate(TestSupport::FrameUnitStep(1.0f));
  h.container.RunResetPhysics();
}

Vector PositionOf(const Chara::Weapon::WeaponActor& weapon) {
  Vector at{};
  weapon.GetPosition(at);
  return at;
}

// A weapon is made under its owner: it runs in the owner's passes, its
// placement follows the owner's moves and turns in the same frame, and it
// is released with the owner.
TEST(CharaWeaponController, AWeaponRunsUnderItsOwnerAndFollowsItsTransform) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  h.SetUp();
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetWeaponMode(1);
  for (int frame = 0; frame < 60 && !h.chara->IsEnabled(); ++frame) RunFrame(h);
  Chara::Weapon::WeaponActor* sword = weapons.GetWeaponActor(0);
  ASSERT_NE(sword, nullptr);
  ASSERT_TRUE(sword->IsPrepared());
  EXPECT_EQ(sword->GetParent(), h.chara);
  EXPECT_TRUE(sword->IsDescendantOf(h.chara));
  // Half a unit forward along the owner's x and one up, at a joint the
  // owner's (missing) model lacks: the owner's placement carries it.
  const Vector offset{0.5f, 1.0f, 0.0f, 1.0f};
  weapons.SetAttach(0, "n_buki_r", offset, {}, {1.0f, 1.0f, 1.0f, 1.0f}, -1, false);
  struct Pose {
    const char* name;
    Vector position;
    float heading;
  };
  const float pi = std::numbers::pi_v<float>;
  const Pose poses[] = {
      {"in place", {0, 0, 0, 1}, 0.0f},
      {"moved", {3, 0, -2, 1}, 0.0f},
      {"turned a quarter", {3, 0, -2, 1}, pi / 2},
      {"moved and turned about", {-4, 1, 6, 1}, pi},
  };
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.name);
    h.chara->SetPosition(pose.position);
    h.chara->SetHeading(pose.heading);
    RunFrame(h);
    Vector owner{};
    h.chara->GetPosition(owner);
    ASSERT_NEAR(owner.x, pose.position.x, 1e-5f) << "the owner stays where it was put";
    const Vector at = PositionOf(*sword);
    // The offset turns with the heading about the vertical: its length
    // across and its height stay, its direction follows the turn.
    const float dx = at.x - owner.x;
    const float dz = at.z - owner.z;
    EXPECT_NEAR(at.y - owner.y, offset.y, 1e-4f);
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), offset.x, 1e-4f);
    EXPECT_NEAR(dx, offset.x * std::cos(pose.heading), 1e-4f);
  }
  // Released with its owner; deleting both leaves nothing behind.
  h.container.ReleaseActor(h.chara);
  EXPECT_TRUE(sword->IsReleased());
  h.container.FlushReleasedActors();
  h.chara = nullptr;
}

// A weapon model with a two-joint skeleton ("n_root" at the origin,
// "n_grip" above it), built as the renderer builds one from its file.
class GripSkeleton {
 public:
  GripSkeleton() {
    SceneGraphFiles::SkeletonFileWriter writer;
    SceneGraphFiles::SkeletonRecord root;
    root.name = "n_root";
    root.parent = -1;
    writer.Add(root);
    SceneGraphFiles::SkeletonRecord grip;
    grip.name = "n_grip";
    grip.parent = 0;
    grip.parentName = "n_root";
    grip.translation[1] = 0.25f;
    writer.Add(grip);
    file_ = writer.Build();
    namespace RL = YORB::Ulka::Engine::Dw::ResourceLoader;
    RL::IHierarchyData* sources[] = {&data_};
    built_ = RL::ReadSkeletonData(file_.data(), file_.size(), &data_) && skeleton_.Build(1, sources);
    if (built_) skeleton_.UpdateAll();
  }
  bool IsBuilt() const { return built_; }
  SceneGraph::Skeleton* Get() { return &skeleton_; }

 private:
  SceneGraphFiles::Bytes file_;
  YORB::Ulka::Engine::Dw::ResourceLoader::HierarchyDataContainer data_;
  SceneGraph::Skeleton skeleton_;
  bool built_ = false;
};

Matrix Translated(float x, float y, float z) {
  Matrix m;
  m.SetIdentity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

float TranslationY(const Matrix& m) {
  return m.m[3][1];
}

// Locators found in a weapon carry its slot's mark; the character's
// locator setters hand a marked id to that weapon (the mark cleared), and
// the weapon's joint then answers what was set.
TEST(CharaWeaponController, LocatorSettersGiveAMarkedIdToItsWeapon) {
  GripSkeleton skeleton;
  ASSERT_TRUE(skeleton.IsBuilt());
  ModelTest::InstanceCreator creator;
  Application::Scene::Actor::TalmereActorContainerSetup setup;
  setup.modelCreator = &creator;
  WeaponHarness h(setup);
  ASSERT_NE(h.chara, nullptr);
  h.SetUp();
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetWeaponMode(1);
  h.RunUntilDrawn();
  Chara::Weapon::WeaponActor* sword = weapons.GetWeaponActor(0);
  ASSERT_NE(sword, nullptr);
  YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* none = nullptr;
  ASSERT_TRUE(sword->GetModelObject()->CreateModel(&none, 1, false, 0, true));
  ASSERT_NE(creator.last, nullptr);
  creator.last->skeleton = skeleton.Get();

  auto& hierarchy = h.chara->GetHierarchy();
  const std::int32_t grip = sword->FindJoint("n_grip");
  ASSERT_GE(grip, 0);
  const std::int32_t id =
      hierarchy.ResolveLocator("n_grip", Chara::Core::CharaHierarchyController::kAllSlots);
  ASSERT_EQ(id, grip | (1 << CharaWeaponController::kSlotMarkShift)) << "slot 0's mark";
  Matrix out;
  EXPECT_FLOAT_EQ(TranslationY(weapons.GetLocatorWorldMatrix(out, id)), 0.25f);

  hierarchy.SetLocatorMatrix(id, Translated(0, 4, 0));
  EXPECT_FLOAT_EQ(TranslationY(weapons.GetLocatorWorldMatrix(out, id)), 4.0f) << "set on the weapon";
  // The weapon's root stands at the origin: the world matrix is the model's.
  hierarchy.SetLocatorWorldMatrix(id, Translated(0, 7, 0));
  EXPECT_FLOAT_EQ(TranslationY(weapons.GetLocatorWorldMatrix(out, id)), 7.0f);

  // A mark of a slot without a weapon, and the same index unmarked (the
  // character's own joint), leave the weapon alone.
  const std::int32_t otherSlot = grip | (1 << (CharaWeaponController::kSlotMarkShift + 3));
  hierarchy.SetLocatorMatrix(otherSlot, Translated(0, 1, 0));
  hierarchy.SetLocatorWorldMatrix(otherSlot, Translated(0, 1, 0));
  hierarchy.SetLocatorMatrix(grip, Translated(0, 1, 0));
  hierarchy.SetLocatorWorldMatrix(grip, Translated(0, 1, 0));
  EXPECT_FLOAT_EQ(TranslationY(weapons.GetLocatorWorldMatrix(out, id)), 7.0f);
  creator.last->skeleton = nullptr;
}

// A sheath (slot 7) loaded by the mode table is told to the character's
// visual: its appearance value and its part codes from the 'cibp' record,
// whose code A then picks the sheath's entry in the attach table.
TEST(CharaWeaponController, ASheathIsToldToTheVisualAndAttachesByItsOwnCode) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  std::vector<std::string> palette(256, "emp");
  palette[5] = "shd";
  palette[6] = "bbb";
  std::vector<std::array<std::uint8_t, 4>> words(1000, {0, 0, 0, 0});
  words[77] = {5, 6, 6, 6};
  h.GiveRecord(Cib::kTypeCibp, Files::WriteCibp(palette, words));
  h.GiveAttachTable({NumberedRecord("shd")});
  h.SetUp();
  CharaWeaponController& weapons = h.Weapons();
  EXPECT_EQ(weapons.GetWeaponCode(7), "emp") << "no sheath yet";
  weapons.SetRequestedModel(7, kSheath);
  weapons.SetWeaponMode(3);
  h.RunUntilDrawn();
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(h.chara->GetVisual().GetAppearanceValue(1, 7), kSheath);
  EXPECT_EQ(weapons.GetWeaponCode(7), "shd");
  EXPECT_EQ(weapons.GetWeaponCode(8), "emp") << "slot 8 untouched";
  ASSERT_NE(weapons.GetWeaponActor(7), nullptr);
  EXPECT_STREQ(weapons.GetAttachJoint(7), "n_buki_tate_r") << "the entry of the sheath's own code";
}

}  // namespace Application::Scene::Actor::Chara::Core::chara_weapon_controller_test
