// The character's weapon controller over real weapon actors of its
// container: the mode table loading and removing slot models, readiness,
// the alpha fades, sound and locator routing, the slot and locator edge
// cases, the attach table, and what each weapon is handed every frame.

#include "Application/Scene/Actor/Chara/CharaWeaponController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "Application/Scene/Actor/Chara/CharaColorController.h"
#include "Application/Scene/Actor/Chara/CharaWeaponAttach.h"
#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Cib/Ciba.h"
#include "Application/Scene/Actor/Chara/WeaponActor.h"
#include "Application/Scene/Actor/Chara/WeaponVisual.h"
#include "Application/Scene/Model/ActorModelSetters.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/src/Dw/SceneGraph/FakeHandle.h"
#include "tools/CharaData/CharaDataFiles.h"

namespace chara_weapon_controller_test {

using namespace CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
using Chara::CharaWeaponController;
namespace Cib = Chara::Cib;
namespace Files = CharaDataFiles;
namespace SceneGraph = YORB::Ulka::Engine::Dw::SceneGraph;

// Packed weapon ids: model number, equipment 1, colour 0.
constexpr std::uint32_t kSword = CharaWeaponController::MakePackedId(12, 1);
constexpr std::uint32_t kShield = CharaWeaponController::MakePackedId(40, 1);
constexpr std::uint32_t kSheath = CharaWeaponController::MakePackedId(77, 1);

struct WeaponHarness : Harness {
  WeaponHarness() { Chara::RegisterWeaponActorCreator(container.GetFactory(), {}); }
  // The character's "ciba" record, bound by its next set-up.
  void GiveAttachTable(const std::vector<Files::AttachRecord>& records) {
    Files::Bytes bytes = Files::WriteCiba(records);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    handles.push_back(std::make_unique<SceneGraphTest::FakeHandle>(std::move(bytes)));
    auto* node =
        new SceneGraph::Resource::DefaultResourceNode("c001", Cib::kTypeCiba, handles.back().get(), size);
    chara->GetResourceRoot()->AddChild(SceneGraph::Held<SceneGraph::DagNode>(node));
  }
  // Frames until the owner is drawn.
  void RunUntilDrawn() {
    for (int frame = 0; frame < 60 && !chara->IsEnabled(); ++frame) chara->Update(1.0f);
  }
  std::vector<std::unique_ptr<SceneGraphTest::FakeHandle>> handles;
  CharaWeaponController& Weapons() { return chara->GetWeapons(); }
  bool Holds(std::uint32_t slot, std::uint32_t id) {
    Chara::WeaponActor* weapon = Weapons().GetWeaponActor(slot);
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
  for (int frame = 0; frame < 60 && !h.chara->IsEnabled(); ++frame) h.chara->Update(1.0f);
  ASSERT_TRUE(h.chara->IsEnabled());
  ASSERT_NE(weapons.GetWeaponActor(0), nullptr);
  ASSERT_TRUE(weapons.GetWeaponActor(0)->IsPrepared());
  float last = weapons.GetSlotAlpha(0);
  const float first = last;
  int frames = 0;
  while (last < 1.0f && frames < 30) {
    h.chara->Update(1.0f);
    ++frames;
    EXPECT_GT(weapons.GetSlotAlpha(0), last) << frames;
    last = weapons.GetSlotAlpha(0);
  }
  EXPECT_NEAR(static_cast<float>(frames), (1.0f - first) * 15.0f, 1.0f) << "a fifteenth per frame";
  // The weapon's fade is the owner's alpha (once its own fade-in has ended) times the slot's.
  for (int frame = 0; frame < 60; ++frame) h.chara->Update(1.0f);
  EXPECT_FLOAT_EQ(weapons.GetWeaponActor(0)->GetFadeValue(), h.chara->GetColor().GetAlpha());
  EXPECT_TRUE(weapons.GetWeaponActor(0)->IsVisible()) << "shown with the drawn owner";
  weapons.SetShowWithOwner(0, false);
  h.chara->Update(1.0f);
  EXPECT_FALSE(weapons.GetWeaponActor(0)->IsVisible());

  weapons.SetVisibilityMode(0, CharaWeaponController::kFadeOut);
  h.chara->Update(1.0f);
  EXPECT_NEAR(weapons.GetSlotAlpha(0), 14.0f / 15.0f, 1e-5f);
  weapons.SetVisibilityMode(0, CharaWeaponController::kHideAtOnce);
  h.chara->Update(1.0f);
  EXPECT_EQ(weapons.GetSlotAlpha(0), 0.0f);
}

TEST(CharaWeaponController, SoundsAndLocatorsGoToTheSlotsWeapon) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetWeaponMode(1);
  weapons.Update();
  Chara::WeaponActor* sword = weapons.GetWeaponActor(0);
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
    Chara::WeaponAttach out;
    ASSERT_EQ(Chara::FindWeaponAttach(table.Reader(), row.slot, row.variant, row.code, out), row.found);
    if (!row.found) continue;
    const int e = row.entry;
    EXPECT_STREQ(out.joint, Chara::kWeaponAttachJoints[static_cast<std::size_t>(e + 2)]);
    EXPECT_FLOAT_EQ(out.scale, static_cast<float>(500.0 * (e + 1) / 1000.0));
    EXPECT_FLOAT_EQ(out.position.x, static_cast<float>(-10.0 * (e + 1) / 1000.0));
    EXPECT_NEAR(out.rotation.y, 10.0 * e * std::numbers::pi / 180.0, 1e-6);
    EXPECT_EQ(out.rotation.x, 0.0f);
  }
  Chara::WeaponAttach out;
  EXPECT_FALSE(Chara::FindWeaponAttach(nullptr, 0, false, "swd", out)) << "a character without a table";
  EXPECT_STREQ(Chara::kWeaponAttachJoints[0], "n_buki_r");
  EXPECT_STREQ(Chara::kWeaponAttachJoints[14], "n_gen");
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
  h.chara->Update(1.0f);
  Chara::WeaponActor* sheath = weapons.GetWeaponActor(7);
  ASSERT_NE(sheath, nullptr);
  ASSERT_TRUE(sheath->IsPrepared());
  EXPECT_STREQ(weapons.GetAttachJoint(7), "n_buki_tate_r") << "class 0, variant 0: entry 0, index 2";
  EXPECT_TRUE(sheath->GetConstraint().IsAttached());
  EXPECT_STREQ(sheath->GetConstraint().GetJointName(), "n_buki_tate_r");
  EXPECT_FLOAT_EQ(weapons.GetAttachPosition(7).x, -0.01f);
  EXPECT_EQ(weapons.GetSlotFlags(7) & CharaWeaponController::kPlacementMask, 0u) << "done";

  // Variant 1 of the same class: entry 1.
  weapons.UseVisualOffsets(7, 1);
  h.chara->Update(1.0f);
  EXPECT_FLOAT_EQ(weapons.GetAttachPosition(7).x, -0.02f);
  EXPECT_NEAR(weapons.GetAttachRotation(7).y, 10.0 * std::numbers::pi / 180.0, 1e-6);

  // From 1 to entry 0's scale 0.5 over four frames, then held (the value
  // after each frame is the one the next frame hands the weapon).
  weapons.UseVisualOffsets(7, 0);
  weapons.StartVisualScaleFade(7, 4);
  std::vector<float> seen;
  for (int frame = 0; frame < 6; ++frame) {
    h.chara->Update(1.0f);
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
  h.chara->Update(1.0f);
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
  Chara::WeaponActor* sword = weapons.GetWeaponActor(0);
  Chara::WeaponActor* shield = weapons.GetWeaponActor(1);
  ASSERT_NE(sword, nullptr);
  ASSERT_NE(shield, nullptr);
  EXPECT_EQ(sword->GetHandOverValues(), 0u) << "nothing handed before a value is set";

  weapons.SetHandOverValueA(0, 1);
  weapons.SetHandOverValueB(0, 2);
  weapons.SetEffectRequest(0, "an_effect_name_longer_than_15", 4, -5);
  weapons.StartScaleFade(0, {1.0f, 1.0f, 1.0f, 1.0f}, 0, true);
  h.chara->Update(1.0f);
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
  h.chara->GetColor().SetChannelFade(Chara::CharaColorController::kShadeFade, {}, {0.25f, 0.5f, 0.75f, 1.0f},
                                     7, 0);
  for (int frame = 0; frame < 10; ++frame) h.chara->Update(1.0f);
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

}  // namespace chara_weapon_controller_test
